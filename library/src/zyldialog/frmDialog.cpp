#include "frmDialog.h"

#include "clsdialog.h"
#include "modDialog.h"

#include "ModGeneral.h"
#include "clsXmlWrapper.h"

#include "Dispatch.h"
#include "HostedControl.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QTimer>

namespace zyldialog {

namespace {

int px(double twips) { return zyl::HostedControl::toPixels(twips); }

// True when the object answers the member by name (methods and properties, any case).
bool offersMember(const QObject* object, const char* member) {
    const QMetaObject* mo = object->metaObject();
    const QByteArray wanted = QByteArray(member).toLower();
    for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
        const QMetaMethod method = mo->method(i);
        if (method.methodType() == QMetaMethod::Signal) continue;
        if (method.name().toLower() == wanted) return true;
    }
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i)
        if (QByteArray(mo->property(i).name()).toLower() == wanted) return true;
    return false;
}

QFrame* line(QWidget* parent, int thickness) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(thickness);
    return frame;
}

}  // namespace

frmDialog::frmDialog() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmDialog"));
    // A fixed tool window: no minimise or maximise button, not in the task bar.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(px(6795), px(5850));

    m_lblMsg = new QLabel(QStringLiteral("Loading . . ."), this);
    m_lblMsg->setObjectName(QStringLiteral("lblMsg"));
    QFont labelFont(QStringLiteral("Lucida Sans Unicode"));
    labelFont.setPointSizeF(9.75);
    m_lblMsg->setFont(labelFont);
    m_lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblMsg->adjustSize();

    m_commandsFrame = new QFrame(this);
    m_commandsFrame->setObjectName(QStringLiteral("CommandsFrame"));
    m_commandsFrame->setGeometry(0, px(5160), px(6735), px(645));

    m_cmdOK = new QPushButton(QStringLiteral("BTN_OK"), m_commandsFrame);
    m_cmdOK->setObjectName(QStringLiteral("CmdOK"));
    m_cmdOK->setGeometry(px(3960), px(225), px(1215), px(375));
    m_cmdCancel = new QPushButton(QStringLiteral("BTN_CANCEL"), m_commandsFrame);
    m_cmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    m_cmdCancel->setGeometry(px(5280), px(225), px(1215), px(375));
    // Neither button is the window's default button: Enter in the page stays the page's.
    for (QPushButton* button : {m_cmdOK, m_cmdCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    setTabOrder(m_cmdOK, m_cmdCancel);

    m_lnSeparator = line(m_commandsFrame, 1);
    m_lnSeparator->setObjectName(QStringLiteral("lnSeparator"));
    m_lnSeparator->setGeometry(px(120), px(105), px(6500 - 120), 1);
    m_lnThickSeparator = line(m_commandsFrame, 2);
    m_lnThickSeparator->setObjectName(QStringLiteral("lnThickSeparator"));
    m_lnThickSeparator->setGeometry(px(105), px(105), px(6485 - 105), 2);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmDialog::CmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmDialog::CmdCancel_Click);
}

frmDialog::~frmDialog() {
    if (!m_unloaded) {
        // The window goes without having been closed (its owner ends): unload the page all the same.
        m_unloaded = true;
        if (m_objOcxControl) {
            try {
                if (QObject* page = m_objOcxControl->object()) zyl::CallByName(page, QStringLiteral("CloseMe"));
            } catch (...) {
                zyl::logSkippedStep(lcDialog(), "frmDialog:Unload", QStringLiteral("the page's CloseMe"));
            }
            delete m_objOcxControl.data();
        }
    }
}

void frmDialog::ApplySectionLayout(int widthTwips, int heightTwips, const QString& caption) {
    m_outerSize = QSize(qMax(1, px(widthTwips)), qMax(1, px(heightTwips)));
    fitOuterSize();
    setWindowTitle(caption);
    if (m_dialog) {
        m_cmdOK->setText(m_dialog->resourceText(QStringLiteral("BTN_OK")));
        m_cmdCancel->setText(m_dialog->resourceText(QStringLiteral("BTN_CANCEL")));
    }
}

// FORM_WIDTH and FORM_HEIGHT are the outer size: the client area is what is left inside the
// frame. The frame is known once the window is shown (until then it counts as none), so the
// size is fitted again when the window shows and before the page is laid out.
void frmDialog::fitOuterSize() {
    if (!m_outerSize.isValid()) return;
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize client(qMax(1, m_outerSize.width() - frame.width()), qMax(1, m_outerSize.height() - frame.height()));
    if (client != size() || minimumSize() != client || maximumSize() != client) setFixedSize(client);
}

// Neither Enter nor Esc presses a button (neither is the default or the cancel button), and Esc
// does not close the window: QDialog would take Esc as Cancel and Enter as its default button.
// A key the page handles never gets here; the close box still closes the window.
void frmDialog::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (event->matches(QKeySequence::Cancel) || key == Qt::Key_Escape || key == Qt::Key_Enter || key == Qt::Key_Return)
        QWidget::keyPressEvent(event);
    else
        QDialog::keyPressEvent(event);
}

bool frmDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate) {
        FirstActivation();
        ModGeneral::SetMousePointer(0);
    }
    return handled;
}

void frmDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitOuterSize();
    // A platform that does not activate windows (or not at once) still loads the page.
    QPointer<frmDialog> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->FirstActivation();
    });
}

void frmDialog::FirstActivation() {
    if (m_activated || m_unloaded) return;
    // The flag is set before the pending events are processed (the original set it after), so
    // an activation delivered during that pass does not load the page a second time.
    m_activated = true;
    fitOuterSize();
    ModGeneral::SetMousePointer(11);
    m_lblMsg->setGeometry(rect());
    if (m_dialog) m_lblMsg->setText(m_dialog->resourceText(QStringLiteral("LBL_LOADING")));
    m_lblMsg->show();
    m_lblMsg->raise();
    setEnabled(false);
    QCoreApplication::processEvents();
    if (!m_unloaded) {
        m_loading = true;
        LoadHostedControl();
        m_loading = false;
        if (m_releasePending) ReleasePage();
    }
    QCoreApplication::processEvents();
    if (!m_unloaded) {
        setEnabled(true);
        m_lblMsg->hide();
    }
    ModGeneral::SetMousePointer(0);
}

bool frmDialog::AddHostedControl() {
    if (!m_dialog) return false;
    const QString progId = m_dialog->SectionXml().getNodeValue(QStringLiteral("//CONTROL_ID")).trimmed();
    if (progId.isEmpty()) {
        qCWarning(lcDialog) << "frmDialog:AddHostedControl: the section names no CONTROL_ID";
        return false;
    }
    zyl::HostedControl* extender = nullptr;
    try {
        extender = zyl::HostedControl::add(progId, QStringLiteral("xxx"), this);
    } catch (...) {
        zyl::logSkippedStep(lcDialog(), "frmDialog:AddHostedControl", QStringLiteral("the page ") + progId);
        return false;
    }
    // Only a page is hosted: an object that offers no PageInit is treated as one that cannot
    // be created (the identifier comes from an editable settings file).
    if (!offersMember(extender->object(), "PageInit")) {
        qCWarning(lcDialog) << "frmDialog:AddHostedControl:" << progId << "is not a dialog page (no PageInit)";
        delete extender;
        return false;
    }
    m_objOcxControl = extender;
    connect(extender, &zyl::HostedControl::ObjectEvent, this, &frmDialog::ObjectEvent);
    extender->setVisibleFlag(true);
    return true;
}

void frmDialog::LoadHostedControl() {
    if (AddHostedControl() && m_dialog) {
        QObject* page = m_objOcxControl->object();
        try {
            zyl::SetProperty(page, QStringLiteral("Host"), zyl::vbObject(m_dialog->Host()));
        } catch (...) {
            zyl::logSkippedStep(lcDialog(), "frmDialog:LoadHostedControl", QStringLiteral("the page's Host"));
        }
        // The page may have no Comm (the providers-list page has none): skipped without a word.
        if (offersMember(page, "Comm")) {
            try {
                zyl::SetProperty(page, QStringLiteral("Comm"), zyl::vbObject(m_dialog->Comm()));
            } catch (...) {
                zyl::logSkippedStep(lcDialog(), "frmDialog:LoadHostedControl", QStringLiteral("the page's Comm"));
            }
        }
        try {
            const zyl::Collection buffer = m_dialog->hasBuffer() ? m_dialog->Buffer() : zyl::Collection();
            if (m_objOcxControl) zyl::CallByName(page, QStringLiteral("PageInit"), QVariantList{QVariant::fromValue(buffer)});
        } catch (...) {
            zyl::logSkippedStep(lcDialog(), "frmDialog:LoadHostedControl", QStringLiteral("the page's PageInit"));
        }
    }
    LayoutHostedControl();
}

void frmDialog::LayoutHostedControl() {
    const int scaleWidth = width() * 15;
    const int scaleHeight = height() * 15;
    const int frameHeight = m_commandsFrame->height() * 15;
    const int frameTop = scaleHeight - frameHeight - 50;
    const int left = 50;
    const int top = 100;
    const int controlWidth = scaleWidth - 50 - left;
    // The page ends above the command strip (the original's rectangle, as high as the form
    // less 50, covered the strip and its buttons).
    const int controlHeight = qMax(0, frameTop - top);
    if (m_objOcxControl) m_objOcxControl->setGeometry(px(left), px(top), qMax(0, px(controlWidth)), px(controlHeight));
    m_commandsFrame->setGeometry(px(left), px(frameTop), qMax(0, px(controlWidth)), m_commandsFrame->height());
    const int frameWidth = m_commandsFrame->width() * 15;
    const int cancelLeft = frameWidth - m_cmdCancel->width() * 15 - 100;
    m_cmdCancel->move(px(cancelLeft), m_cmdCancel->y());
    m_cmdOK->move(px(cancelLeft - m_cmdOK->width() * 15 - 100), m_cmdOK->y());
    const int lineY = m_cmdCancel->y() * 15 - 100;
    for (QFrame* separator : {m_lnThickSeparator, m_lnSeparator})
        separator->setGeometry(px(50), px(lineY), qMax(0, px(scaleWidth - 150 - 50)), separator->height());
    m_commandsFrame->raise();
}

void frmDialog::CmdOK_Click() {
    if (!m_dialog) {
        Unload();
        return;
    }
    QPointer<frmDialog> self(this);
    QPointer<clsdialog> dialog(m_dialog);
    ModGeneral::SetMousePointer(11);
    setEnabled(false);
    m_onOkRaised = false;
    QObject* page = m_objOcxControl ? m_objOcxControl->object() : nullptr;
    if (!page || !offersMember(page, "DialogReady")) {
        // Nothing to ask (no page could be hosted): OK closes the dialog as Cancel does.
        dialog->UnloadDialog();
    } else {
        bool ready = false;
        try {
            ready = zyl::CBool(zyl::CallByName(page, QStringLiteral("DialogReady")));
        } catch (...) {
            zyl::logSkippedStep(lcDialog(), "frmDialog:CmdOK_Click", QStringLiteral("closing: DialogReady failed"));
        }
        if (ready && dialog) {
            dialog->setResult(true);
            // One confirmation, one OnOk: the page's own is relayed as it comes; the host raises
            // the buffer's steps only when the page raised none.
            if (self && !m_onOkRaised) dialog->RaiseOnOk(QString());
            if (dialog) dialog->UnloadDialog();
        }
    }
    if (self && !m_unloaded) setEnabled(true);
    // The pointer is set back on every path (the original left the hourglass when the page was
    // not ready).
    ModGeneral::SetMousePointer(0);
}

void frmDialog::CmdCancel_Click() {
    if (m_dialog)
        m_dialog->UnloadDialog();
    else
        Unload();
}

void frmDialog::ObjectEvent(const QString& name, QVariantList* args) {
    if (!m_dialog) return;
    if (name.compare(QLatin1String("OnOk"), Qt::CaseInsensitive) == 0) {
        m_onOkRaised = true;
        QString text;
        try {
            text = args->isEmpty() ? QString() : zyl::vbText(args->at(0));
        } catch (...) {
            zyl::logSkippedStep(lcDialog(), "frmDialog:ObjectEvent", QStringLiteral("the text of OnOk"));
        }
        m_dialog->RaiseOnOk(text);
    } else if (name.compare(QLatin1String("UnloadDialog"), Qt::CaseInsensitive) == 0) {
        bool flag = false;
        try {
            flag = !args->isEmpty() && zyl::CBool(args->at(0));
        } catch (...) {
            zyl::logSkippedStep(lcDialog(), "frmDialog:ObjectEvent", QStringLiteral("the flag of UnloadDialog"));
        }
        m_dialog->setResult(flag);
        // The state is closed once the page's event has returned: closing unloads the page,
        // which must not be deleted while it is still raising the event.
        QPointer<frmDialog> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self) return;
            if (self->m_dialog)
                self->m_dialog->UnloadDialog();
            else
                self->Unload();
        });
    }
}

void frmDialog::done(int /*result*/) { Unload(); }

void frmDialog::Unload() {
    if (m_unloaded) return;
    m_unloaded = true;
    // Closed while the page is still loading (its PageInit processed events): the page is
    // released when its loading has returned, never from under its own call.
    if (m_loading)
        m_releasePending = true;
    else
        ReleasePage();
    ModGeneral::SetMousePointer(0);
    QDialog::done(QDialog::Rejected);
}

void frmDialog::ReleasePage() {
    m_releasePending = false;
    if (m_objOcxControl) {
        try {
            if (QObject* page = m_objOcxControl->object())
                if (offersMember(page, "CloseMe")) zyl::CallByName(page, QStringLiteral("CloseMe"));
        } catch (...) {
            zyl::logSkippedStep(lcDialog(), "frmDialog:Unload", QStringLiteral("the page's CloseMe"));
        }
        delete m_objOcxControl.data();
    }
}

}  // namespace zyldialog
