/*
 * ShowModifications makes sure the project's modification file is in the store, asks the server
 * for the modification identifiers and opens both as a workspace in a new window. The file and the
 * identifiers reach the workspace as one XML text built by workspaceInfo. The window is held
 * through a guarded pointer and deletes itself on closing, so m_window turns null by itself and
 * the next call builds a new window. Errors on the way end in the critical-error box and do not
 * reach the caller.
 */
#include "clsModSpace.h"
#include "IHostServices.h"
#include "ObjectAs.h"
#include "IRequest.h"

#include "ctlWorkspace.h"
#include "frmModSpace.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsStoreWrapper.h"
#include "clsXmlWrapper.h"

#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlText.h"

namespace zylsp {

namespace {

const char* const kModTemplate = "Modifications.zylmodst";

}  // namespace

clsModSpace::clsModSpace(QObject* parent) : QObject(parent) {}

clsModSpace::~clsModSpace() {
    closeAddin();
}

frmModSpace* clsModSpace::window() const {
    return m_window.data();
}

qint64 clsModSpace::hWnd() const {
    // A hidden window counts as closed here and gives 0, although m_window still points to it.
    return m_window && m_window->isVisible() ? qint64(m_window->winId()) : 0;
}

// Project identifiers are plain names; anything that is not a letter, a digit, "-" or "_"
// becomes "_", so the name never leads out of the store's folder.
QString clsModSpace::modificationFileName(const QString& projectId) {
    // The project "P 1/A" gives "Modifications_P_1_A.zylmod", and an empty identifier gives
    // "Modifications_ALL.zylmod".
    QString safe;
    for (const QChar c : projectId)
        safe += (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) ? c : QLatin1Char('_');
    return QStringLiteral("Modifications_") + (safe.isEmpty() ? QStringLiteral("ALL") : safe) + QStringLiteral(".zylmod");
}

QString clsModSpace::workspaceInfo(const QString& fileName, const QStringList& modifications) {
    QString roots;
    // Each identifier is encoded before it enters the markup, as one holding "&" or a quote would
    // otherwise break the document that Load has to parse.
    for (const QString& id : modifications)
        roots += QStringLiteral("<ZYL_PDM_OBJECT><OBJECT_TYPE Value=\"MODIFICATION\"/><KEYS>"
                                "<MODIFICATION.MODIFICATION_ID Value=\"") +
                 zyl::xmlEncode(id) + QStringLiteral("\"/></KEYS></ZYL_PDM_OBJECT>");
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>MODIF_MANAGER</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE>"
                          "<FILENAME>") +
           zyl::xmlEncode(fileName) + QStringLiteral("</FILENAME><ROOT_OBJECTS>") + roots +
           QStringLiteral("</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>");
}

// "SelkoQuery" of every modification's identifier (the identifier is not empty).
QStringList clsModSpace::queryModifications() {
    QObject* request = zyl::hostRequest(m_host.data());
    const QString idField = QStringLiteral("MODIFICATION.MODIFICATION_ID");
    // One row and one column: a single field is selected, and the same field serves as the key of
    // the condition below.
    zyl::VbArray fields = zyl::VbArray::make2(0, 0, 0, 0);  // the select fields: one row per field
    fields.set(0, 0, idField);
    const QVariant key = zyl::vbArray(zyl::VbArray::fromStrings({idField}));
    const QString objects = zyl::vbText(zyl::CallByName(
        request, QStringLiteral("getObjectsXmlForQueryByKeysAndConditions"),
        {QStringLiteral("MODIFICATION"), zyl::vbArray(fields), key, zyl::vbArray(zyl::VbArray::fromStrings({QString()})),
         zyl::vbArray(zyl::VbArray::fromStrings({QStringLiteral("NEQ")}))}));
    IclsRequest* builder = zyl::objectAs<IclsRequest>(request);
    builder->setobjects(objects);
    builder->setparams(QStringLiteral("<PARAMS></PARAMS>"));
    const QString text = builder->buildrequest(QStringLiteral("SelkoQuery"));
    clsCommWrapper2 comm;
    QString code;
    QVariant messages;
    const QString reply = comm.SendRequest(text, code, messages);
    // A failing reply code raises, with the server's description where there is one. A successful
    // reply that cannot be parsed gives an empty list instead, and the window then opens without
    // root objects.
    if (!clsCommWrapper2::IsSuccessCode(code)) {
        const QString failure = comm.FailureDescription();
        zyl::vbRaise(zyl::err::UserError, failure.isEmpty() ? QStringLiteral("The modifications could not be read.") : failure);
    }
    clsXmlWrapper doc;
    QString error;
    QStringList ids;
    if (!doc.loadXml(reply, error))
        return ids;
    for (const zyl::XmlNode& row : doc.selectNodes(QStringLiteral("//z:row"))) {
        const QString id = row.getAttribute(QStringLiteral("MODIFICATION.MODIFICATION_ID"));
        // Rows without an identifier are skipped and repeated ones dropped, so a modification
        // becomes a root once, in the order of the reply.
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    return ids;
}

void clsModSpace::ShowModifications() {
    try {
        if (m_window) {
            m_window->show();
            m_window->raise();
            m_window->activateWindow();
            return;
        }
        if (!m_host)
            zyl::vbRaise(zyl::err::ObjectVariableNotSet,
                         QStringLiteral("Object variable or With block variable not set (no Host)"));
        const QString projectId = zyl::hostProjectID(m_host.data());
        const QString fileName = modificationFileName(projectId);
        clsStoreWrapper store;
        // The template is copied only when the store has no file under this name, so a file the
        // user already has is not overwritten. The text to copy stands in row 0, column 2 of the
        // array the store returns.
        if (!zyl::IsArray(store.IGetModificationFile(fileName, true))) {
            const QVariant space = store.IGetTemplateFile(QString::fromLatin1(kModTemplate), true);
            if (!zyl::IsArray(space))
                zyl::vbRaise(zyl::err::FileNotFound, QStringLiteral("The template %1 is not stored.").arg(QString::fromLatin1(kModTemplate)));
            store.IPutModificationFile(fileName, zyl::vbText(zyl::toArray(space).at(0, 2)));
        }
        // Asked before a window is made, so a failing query leaves no half-built window behind.
        const QStringList modifications = queryModifications();
        auto* window = new frmModSpace;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* workspace = new ctlWorkspace;
        workspace->setKEY(QStringLiteral("MODIFICATIONS"));
        workspace->setHost(m_host.data());
        workspace->setSpaceType(QStringLiteral("MODIF_MANAGER"));
        window->setWorkspace(workspace);
        m_window = window;
        if (!workspace->Load(workspaceInfo(fileName, modifications))) {
            // Load refused: the pointer is cleared and the workspace taken out before the window
            // is deleted, so the next call starts again instead of raising this window.
            m_window.clear();
            window->setWorkspace(nullptr);
            delete window;
            return;
        }
        window->setWindowTitle(workspace->fullSpaceCaption());
        const QVariant icon = workspace->SpaceIcon();
        if (icon.canConvert<QPixmap>() && !icon.value<QPixmap>().isNull())
            window->setWindowIcon(icon.value<QPixmap>());
        // The window is shown before the data is loaded, so the user sees it while loadData runs.
        window->show();
        workspace->loadData();
        window->activateWindow();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsModSpace:ShowModifications"));
    }
}

void clsModSpace::closeAddin() {
    if (m_window)
        m_window->close();
}

}  // namespace zylsp
