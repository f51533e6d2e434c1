/*
 * Hosts one workspace control in a child window and carries messages both ways: tool-bar events go
 * down to the control, and the control's WorkspaceEvent documents become calls on the manager.
 * CreateWorkspace has to attach the control first; until then the forwarders do nothing and the
 * window closes without a question. A close runs through closeEvent: queryUnload asks, saves and
 * has the manager forget the workspace, and only then does unloadControl clean up and delete the
 * control. m_unloadMode tells that query whether code or the user is closing the window.
 */
#include "frmSpace.h"

#include "clsWorkspaceMgr.h"
#include "ctlToolbar.h"
#include "frmMsgResponse.h"

#include "ModGeneral.h"

#include "Automation.h"
#include "IWorkspaceControl.h"

#include "Dispatch.h"
#include "HostedControl.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>

namespace {

// The workspace types whose changes are dropped without a question when the window closes.
bool isUnaskedSpaceType(const QString& type) {
    // Matched with case and as whole strings.
    static const QStringList types = {"CPC_ITEM_STRUCTURE", "CPC_ITEM_COLLECTION", "CPC_DOC_STRUCTURE",
                                      "CPC_DOC_COLLECTION", "CPC_FOLDER_STRUCTURE", "CPC_FOLDER_COLLECTION"};
    return types.contains(type);
}

}  // namespace

// Defined here so that the manager's public test and the unload query share one list.
bool clsWorkspaceMgr::isUnaskedType(const QString& spaceType) { return isUnaskedSpaceType(spaceType); }

frmSpace::frmSpace(clsWorkspaceMgr* manager, QWidget* parent) : QMdiSubWindow(parent), m_manager(manager) {
    // Qt deletes the window after an accepted close, so a bare pointer to it must not be relied on
    // past close().
    setAttribute(Qt::WA_DeleteOnClose);
    m_client = new QWidget(this);
    setWidget(m_client);
    for (int index = 0; index < 6; ++index) {
        m_toolbars[index] = new ctlToolbar(m_client);
        m_toolbars[index]->setObjectName(QStringLiteral("ctlToolbar1(%1)").arg(index));
        // Each host starts at the bottom of the one before it. Hosts 1 to 5 get a geometry too,
        // although only host 0 starts visible.
        const int top = index == 0 ? 0 : m_toolbars[index - 1]->y() + m_toolbars[index - 1]->height();
        m_toolbars[index]->setGeometry(0, top, m_client->width(), m_toolbars[index]->sizeHint().height());
        m_toolbars[index]->setVisible(index == 0);
        connect(m_toolbars[index], &ctlToolbar::ToolClick, this, &frmSpace::forwardToolClick);
        // Bars the control builds later move the control down to host 0's new bottom.
        connect(m_toolbars[index], &ctlToolbar::BarsResized, this, &frmSpace::myResize, Qt::QueuedConnection);
        connect(m_toolbars[index], &ctlToolbar::ToolDropDown, this, &frmSpace::forwardToolDropDown);
        connect(m_toolbars[index], &ctlToolbar::ComboCloseUp, this,
                [this, index](QObject* tool) { forwardComboCloseUp(index, tool); });
    }
    m_lblMsg = new QLabel(QStringLiteral("Loading . . ."), m_client);
    m_lblMsg->setObjectName(QStringLiteral("lblMsg"));
    m_lblMsg->adjustSize();
    // The signal also comes for changes such as maximizing, so only the step from inactive to
    // active counts as an activation.
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive)) onActivated();
    });
}

// Covers a window destroyed without a close; after a normal close the control is already gone and
// the call does nothing.
frmSpace::~frmSpace() { unloadControl(); }

ctlToolbar* frmSpace::ctlToolbar1(int index) const { return index >= 0 && index < 6 ? m_toolbars[index] : nullptr; }

zyl::HostedControl* frmSpace::wscontrol() const { return m_wscontrol.data(); }

QObject* frmSpace::control() const { return m_wscontrol ? m_wscontrol->object() : nullptr; }

QString frmSpace::controlKey() const {
    QObject* object = control();
    return object ? zyl::workspaceControl(object).KEY() : QString();
}

void frmSpace::CreateWorkspace(const QString& strProgID, bool& bOK) {
    try {
        m_wscontrol = zyl::HostedControl::add(strProgID, QStringLiteral("Workspace1"), m_client);
    } catch (const zyl::VbError& error) {
        // The first error's description is kept and the identifier added, so that the report names
        // the component that failed.
        ModGeneral::ShowCriticalError(
            zyl::VbError(zyl::err::UserError,
                         error.description() + QStringLiteral("\r\nThe workspace control could not be added: ") + strProgID),
            QStringLiteral("frmSpace:CreateWorkspace"));
        return;
    }
    // Connected before the hosts are handed over, so that an event raised while the control takes
    // them is not lost.
    connect(m_wscontrol.data(), &zyl::HostedControl::ObjectEvent, this, &frmSpace::onObjectEvent);
    zyl::VbArray hosts = zyl::VbArray::make1(0, 5);
    for (int index = 0; index < 6; ++index) hosts.set(index, zyl::vbObject(m_toolbars[index]));
    try {
        zyl::workspaceControl(m_wscontrol->object()).setSSActiveToolBars1(QVariant::fromValue(hosts));
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("frmSpace:CreateWorkspace"));
        // The control stays attached here although bOK is left unchanged; closing or destroying
        // the window cleans it up.
        return;
    }
    bOK = true;
}

// Only host 0 pushes the control down. With host 0 at 40 pixels in a client area of 300, the
// control starts at 40 and is 260 high; a bar taller than the client area gives height 0, not a
// negative one. Hosts 1 to 5 are stacked from the same line on, so one made visible would share
// that space with the control.
void frmSpace::myResize() {
    // Drawing is held while the control moves (in place of LockWindowUpdate); errors of the
    // layout are skipped, as the window's layout steps are.
    m_client->setUpdatesEnabled(false);
    int top = 0;
    for (ctlToolbar* host : m_toolbars) {
        host->setGeometry(0, top, m_client->width(), host->sizeHint().height());
        top += host->height();
    }
    const int h = m_toolbars[0]->height();
    if (m_wscontrol) m_wscontrol->setGeometry(0, h, m_client->width(), std::max(0, m_client->height() - h));
    m_client->setUpdatesEnabled(true);
}

void frmSpace::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    myResize();
}

void frmSpace::RefreshCaption() {
    if (QObject* object = control())
        setWindowTitle(zyl::workspaceControl(object).fullSpaceCaption());
}

void frmSpace::onActivated() {
    try {
        m_lblMsg->setText(clsWorkspaceMgr::resText(QStringLiteral("LBL_LOADING")));
        m_lblMsg->adjustSize();
        m_lblMsg->move((m_client->width() - m_lblMsg->width()) / 2, (m_client->height() - m_lblMsg->height()) / 2);
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "frmSpace:Form_Activate", QStringLiteral("the loading label"), error);
    }
    // Lets the label paint, but other pending events run too and may take the control or the
    // manager away. Both are therefore tested after this call, through pointers that turn null on
    // deletion.
    QCoreApplication::processEvents();
    if (!m_wscontrol || !m_manager) return;
    try {
        m_manager->getfocus(controlKey());
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "frmSpace:Form_Activate", QStringLiteral("reporting the focus"), error);
    }
}

// The forwarders hold the control while it handles the event: a tool that closes the
// workspace closes this window (and deletes the extender) from inside the control's call.
void frmSpace::forwardToolClick(QObject* tool) {
    if (QObject* object = control()) {
        const zyl::ComponentGuard keepControl(m_wscontrol->reference());
        try {
            zyl::workspaceControl(object).SSActiveToolBars1_ToolClick(tool);
        } catch (const zyl::VbError& error) {
            zyl::logSkippedStep(zyl::lcCore(), "frmSpace:ctlToolbar1_ToolClick", QStringLiteral("the control's tool click"), error);
        }
    }
}

void frmSpace::forwardToolDropDown(QObject* tool, float x, float y) {
    if (QObject* object = control()) {
        const zyl::ComponentGuard keepControl(m_wscontrol->reference());
        try {
            zyl::workspaceControl(object).SSActiveToolBars1_ToolDropDown(tool, x, y);
        } catch (const zyl::VbError& error) {
            // An event handler lets no error into the event loop.
            zyl::logSkippedStep(zyl::lcCore(), "frmSpace:ctlToolbar1_ToolDropDown", QStringLiteral("the control's drop-down"), error);
        }
    }
}

// Unlike the other two events, this one tells the control which host raised it; the index was
// captured when the host was connected.
void frmSpace::forwardComboCloseUp(int index, QObject* tool) {
    if (QObject* object = control()) {
        const zyl::ComponentGuard keepControl(m_wscontrol->reference());
        try {
            zyl::workspaceControl(object).SSActiveToolBars1_ComboCloseUp(qint16(index), tool);
        } catch (const zyl::VbError& error) {
            zyl::logSkippedStep(zyl::lcCore(), "frmSpace:ctlToolbar1_ComboCloseUp", QStringLiteral("the control's combo"), error);
        }
    }
}

// The first argument is an XML text. One with KEY 2 and ACTION CLOSE ends in CloseWorkSpace("2").
// Other event names, texts that do not parse and unknown actions are dropped silently.
void frmSpace::onObjectEvent(const QString& name, QVariantList* args) {
    if (name.compare(QLatin1String("WorkspaceEvent"), Qt::CaseInsensitive) != 0 || !args || args->isEmpty()) return;
    zyl::XmlDocument document;
    if (!document.loadXML(zyl::vbText(args->at(0)))) return;
    // A missing node gives an empty string, so a document without ACTION matches no branch below.
    const auto textOf = [&document](const char* xpath) {
        const zyl::XmlNode node = document.selectSingleNode(QString::fromLatin1(xpath));
        return node.isNull() ? QString() : node.text();
    };
    const QString key = textOf("//KEY");
    const QString action = textOf("//ACTION");
    if (!m_manager) return;
    try {
        // Actions are compared with their case: "save" is no action.
        if (action == QLatin1String("SAVE")) {
            m_manager->OnWorkspaceSaved(key);
        } else if (action == QLatin1String("GOT_FOCUS")) {
            m_manager->getfocus(key);
        } else if (action == QLatin1String("CLOSE")) {
            m_manager->CloseWorkSpace(key);
        } else if (action == QLatin1String("UPDATE_TITLE_SPACE")) {
            // Needs no key: the event came from this window's own control.
            RefreshCaption();
        } else if (action == QLatin1String("TASKS_CHANGED")) {
            m_manager->TasksChanged();
        } else if (action == QLatin1String("OBJECTS_CHANGED")) {
            m_manager->ObjectsChanged(key);
        }
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("frmSpace:wscontrol_ObjectEvent"));
    }
}

bool frmSpace::unloadFromCode() {
    m_unloadMode = 1;
    // The close may delete this window, so the mode is reset only if the window still exists.
    // After a refused close the reset matters: a later close by the user must count as mode 0
    // again.
    const QPointer<frmSpace> self(this);
    const bool closed = close();
    if (self) m_unloadMode = 0;
    return closed;
}

void frmSpace::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window and its control as they are, and close() then returns
    // false to unloadFromCode.
    if (!queryUnload(m_unloadMode)) {
        event->ignore();
        return;
    }
    // Runs only once the query has agreed, because the query itself still calls the control.
    unloadControl();
    QMdiSubWindow::closeEvent(event);
}

// The unload query. The original ignored every error here and went on, so a question, an
// IsDirty or a Save that failed ended in closing the workspace unsaved; here an error in any
// of them counts as Cancel: the window stays open and nothing is lost.
bool frmSpace::queryUnload(int unloadMode) {
    QObject* object = control();
    if (!object || !m_manager) {
        // A window whose control could not be added holds nothing to save or to forget.
        return true;
    }
    // Read up front, as the trace entry, the manager's call and the error log below need it.
    const QString key = controlKey();
    qint32 answer = 0;
    try {
        // A close by the user must not reuse an answer left from an earlier close-all pass; with
        // mode 1 the answer is kept for the whole pass.
        if (unloadMode != 1) m_manager->setSaveAllAnswer(0);
        const qint32 remembered = m_manager->SaveAllAnswer();
        IWorkspaceControl& workspace = zyl::workspaceControl(object);
        const bool dirty = workspace.IsDirty();
        const QString type = workspace.SpaceType();
        // 0 and 3 are not reusable answers and lead on to the question. A remembered 4 saves
        // without asking, and a remembered 2 or 5 closes even a modified workspace without asking.
        if (remembered == 1 || remembered == 2 || remembered == 4 || remembered == 5) {
            answer = remembered;
        } else {
            // An unmodified workspace keeps answer 0 and is closed by the default branch without a
            // save.
            if (dirty) {
                if (!isUnaskedSpaceType(type)) {
                    const QString caption = workspace.SpaceCaption();
                    frmMsgResponse box(this);
                    // Shown without the answers to all, the box returns 1, 2 or 3; a 4 or 5 in the
                    // switch below comes from SaveAllAnswer.
                    answer = box.ShowDialog(clsWorkspaceMgr::resText(QStringLiteral("MSG_SAVE_SPACE")),
                                            clsWorkspaceMgr::resText(QStringLiteral("LBL_SAVE_SPACE_QUESTION"), {caption}),
                                            false, QStringLiteral("VBEXCLAMATION"));
                    update();
                }
            }
        }
        // The six "CPC_" types are dropped unsaved without a question, as designed; each drop
        // is written to the trace log so that it can be told afterwards.
        if (dirty && isUnaskedSpaceType(type) && answer != 1 && answer != 4) m_manager->traceDroppedWorkspace(key, type);
        bool cancel = false;
        // A remembered 1 or 4 applies to the "CPC_" types as well: they are then saved, not
        // dropped.
        switch (answer) {
        case 1:
        case 4:
            // No result is taken from Save, so IsDirty is asked again: a workspace still modified
            // counts as not saved.
            workspace.Save();
            if (workspace.IsDirty()) {
                // The save did not happen: keep the window, and let a close-all pass ask
                // again at the next dirty workspace.
                m_manager->setSaveAllAnswer(3);
                return false;
            }
            // Having both the mode and cancel, this form makes the manager forget the workspace
            // instead of closing the window again. If it sets cancel, the window stays open even
            // though the save is done.
            m_manager->CloseWorkSpace(key, unloadMode, cancel);
            return !cancel;
        // Returns before the manager is called, so the workspace stays registered under its key.
        case 3:
            return false;
        // Reached with 0, 2 and 5: nothing is saved and the manager forgets the workspace.
        default:
            m_manager->CloseWorkSpace(key, unloadMode, cancel);
            return !cancel;
        }
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "frmSpace:Form_QueryUnload", QStringLiteral("closing the workspace ") + key, error);
        return false;
    }
}

// A CleanUp that raises a VbError is logged and does not stop the deletion.
void frmSpace::unloadControl() {
    if (!m_wscontrol) return;
    if (QObject* object = m_wscontrol->object()) {
        try {
            zyl::workspaceControl(object).CleanUp();
        } catch (const zyl::VbError& error) {
            zyl::logSkippedStep(zyl::lcCore(), "frmSpace:Form_Unload", QStringLiteral("the control's CleanUp"), error);
        }
    }
    // Deleting the extender turns the QPointer null, so the second call, from the destructor,
    // returns at the first test.
    delete m_wscontrol.data();
}
