// ctlWorkspace: viewing, red-lining and editing the files of the selected object. The file
// component "zylfile2.iclsfile" fetches and opens them and reports through its event ProgEvent,
// which this control answers by showing the file in the viewer pane or by recording an edited
// file with the host; the integration tool kit "zylfunctoolkit.iclsfunctoolkit" opens a file in
// the program it came from.

#include "ctlWorkspace.h"
#include "IHostServices.h"
#include "IHostedComponent.h"

#include "ctlViewerPane.h"

#include "ModGeneral.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "IEditedFiles.h"

#include <QCoreApplication>
#include <QMetaMethod>

namespace zylsp {

namespace {
// The viewer pane that a file command shows into; 91 when the control has none.
ctlViewerPane* requireViewer(ctlViewerPane* viewer) {
    if (!viewer)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet,
                     QStringLiteral("Object variable or With block variable not set (no viewer pane)"));
    return viewer;
}
}  // namespace

namespace {

const char* const kFileProgId = "zylfile2.iclsfile";
const char* const kToolkitProgId = "zylfunctoolkit.iclsfunctoolkit";

// The route of a file command: "FILE" for a document, "DOC" for any other type.
QString filesRouteFor(const QString& objectType) {
    return objectType == QLatin1String("DOC") ? QStringLiteral("FILE") : QStringLiteral("DOC");
}

QString filesNodeText(const zyl::XmlDocument& doc, const QString& xpath) {
    const zyl::XmlNode node = doc.selectSingleNode(xpath);
    return node.isNull() ? QString() : node.text();
}

// The component's event ProgEvent to the control's handler (when the component has it).
void filesConnectProgEvent(QObject* file, QObject* control) {
    const int signal = file->metaObject()->indexOfSignal("ProgEvent(QString,QString,QString,QString)");
    const int slot = control->metaObject()->indexOfMethod("fileProgEventSlot(QString,QString,QString,QString)");
    if (signal >= 0 && slot >= 0)
        QObject::connect(file, file->metaObject()->method(signal), control, control->metaObject()->method(slot));
}

}  // namespace

// The file component is held only while the command runs (its ProgEvent is received then) and
// released on every way out. The command ends silently on an error of the component (which
// shows the server's refusals itself); a component that cannot be created is reported once,
// with the creation routine's message.
void ctlWorkspace::runFileCommand(const QString& operation, const QString& route) {
    try {
        m_objFile = ModGeneral::CreateComponent(QString::fromLatin1(kFileProgId));
        if (m_objFile) {
            QObject* file = m_objFile.get();
            filesConnectProgEvent(file, this);
            zyl::handHostAndComm(file, Host(), ZYLCommWrapper());
            const QString type = SpaceObject();
            const QVariant done = zyl::CallByName(
                file, operation, QVariantList{selectedObjectKeys(), selectedObjectValues(), 0, type, route, QStringLiteral("BP")});
            // An edit the component did not do (a lock the server refused, a file changed meanwhile):
            // the property pane is refreshed, so it shows the file's state on the server now.
            if (operation == QLatin1String("EditFileDlg") && done.isValid() && !zyl::CBool(done))
                RefreshWorkSpace(PROPERTYPANE_REFRESH, rrObjectChanged, QString());
        }
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:file command", operation, e);
    }
    if (m_objFile)
        disconnect(m_objFile.get(), nullptr, this, nullptr);
    m_objFile.reset();
}

void ctlWorkspace::ShowViewFileDlg() {
    runFileCommand(QStringLiteral("ViewFileDlg"), filesRouteFor(SpaceObject()));
}

void ctlWorkspace::ShowViewFileInJvueDlg() {
    runFileCommand(QStringLiteral("ViewFileInJvueDlg"), filesRouteFor(SpaceObject()));
}

void ctlWorkspace::ShowRedlineFileDlg() {
    runFileCommand(QStringLiteral("RedlineFileDlg"), filesRouteFor(SpaceObject()));
}

void ctlWorkspace::ShowEditFileDlg() {
    runFileCommand(QStringLiteral("EditFileDlg"), filesRouteFor(SpaceObject()));
}

void ctlWorkspace::ViewFileForItem() {
    runFileCommand(QStringLiteral("ViewFileDlg"), QStringLiteral("ITEM"));
}

void ctlWorkspace::ViewFileForDoc() {
    runFileCommand(QStringLiteral("ViewFileDlg"), QStringLiteral("DOC"));
}

// A file named by a tab's event: the object type of "//OBJECT_TYPE" and the keys under "//KEYS".
// Nothing is created unless the type is not empty and there are keys.
void ctlWorkspace::linksFileCommand(const QString& strXml, const QString& operation) {
    zyl::XmlDocument doc;
    if (!doc.loadXML(strXml)) {
        m_objFile.reset();
        return;
    }
    QString type;
    QVariantList names, values;
    try {
        type = filesNodeText(doc, QStringLiteral("//OBJECT_TYPE"));
        const zyl::XmlNode keys = doc.selectSingleNode(QStringLiteral("//KEYS"));
        if (!keys.isNull()) {
            for (const zyl::XmlNode& key : keys.elementChildren()) {
                names << key.nodeName();
                values << filesNodeText(doc, QStringLiteral("//KEYS/") + key.nodeName());
            }
        }
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:file command", QStringLiteral("the event's keys"), e);
    }
    if (type.isEmpty() || names.isEmpty()) {
        m_objFile.reset();
        return;
    }
    try {
        m_objFile = ModGeneral::CreateComponent(QString::fromLatin1(kFileProgId));
        if (m_objFile) {
            QObject* file = m_objFile.get();
            filesConnectProgEvent(file, this);
            zyl::handHostAndComm(file, Host(), ZYLCommWrapper());
            zyl::CallByName(file, operation,
                            QVariantList{zyl::vbArray(zyl::VbArray::fromList(names)),
                                         zyl::vbArray(zyl::VbArray::fromList(values)), 0, type, filesRouteFor(type),
                                         QStringLiteral("BP")});
        }
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:file command", operation, e);
    }
    if (m_objFile)
        disconnect(m_objFile.get(), nullptr, this, nullptr);
    m_objFile.reset();
}

void ctlWorkspace::ShowLinksViewFileDlg(QString& strXml) {
    linksFileCommand(strXml, QStringLiteral("ViewFileDlg"));
}

void ctlWorkspace::ShowLinksEditFileDlg(QString& strXml) {
    linksFileCommand(strXml, QStringLiteral("EditFileDlg"));
}

// The key arrays handed to the kit end with SpaceObject + ".ORIGINATING_APP" and the current
// row's value of that column. The kit is a function plug-in: it is called through the one
// plug-in routine (which reports a component that cannot be created), without touching Buffer.
void ctlWorkspace::runIntegration(const QString& operation, const QString& place) {
    ModGeneral::SetMousePointer(11);
    try {
        const QVariant keys = selectedObjectKeys();
        const QVariant values = selectedObjectValues();
        const QString column = SpaceObject() + QStringLiteral(".ORIGINATING_APP");
        const QString origin = getValueFromMainTree(column);
        if (zyl::IsArray(keys) && zyl::IsArray(values)) {
            zyl::VbArray k = zyl::toArray(keys);
            zyl::VbArray v = zyl::toArray(values);
            k.redimPreserve(k.ubound() + 1);
            k.set(k.ubound(), column);
            v.redimPreserve(v.ubound() + 1);
            v.set(v.ubound(), origin);
            QVariantList args{zyl::vbArray(k), zyl::vbArray(v), SpaceObject()};
            callFunctionPlugin(QString::fromLatin1(kToolkitProgId), operation, args, false);
        }
    } catch (const zyl::VbError& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(e, place);
    }
    ModGeneral::SetMousePointer(0);
}

void ctlWorkspace::EditFileInIntegration() {
    runIntegration(QStringLiteral("Edit"), QStringLiteral("EditFileInIntegration"));
}

void ctlWorkspace::ViewFileInIntegration() {
    runIntegration(QStringLiteral("View"), QStringLiteral("ViewFileInIntegration"));
}

// A tab's "ViewFile" event: the tab fetched the file already.
void ctlWorkspace::showFileInViewer(const QString& strXml) {
    showFileEventInViewer(strXml, "ctlWorkspace:showFileInViewer", true,
                          strResString(QStringLiteral("LBL_VIEWER_TITLE")) + QStringLiteral(" - "));
}

// A tab's "RedlineFile" event: as a "ViewFile" event without clearing, titled with the name.
void ctlWorkspace::showRedlineFileInViewer(const QString& strXml) {
    showFileEventInViewer(strXml, "ctlWorkspace:showRedlineFileInViewer", false, QString());
}

// The file a tab's event names, in the viewer pane: cleared first when asked, titled with the
// prefix and the file's name, navigated to and shown; each failing step is skipped and logged.
void ctlWorkspace::showFileEventInViewer(const QString& strXml, const char* place, bool clear,
                                         const QString& titlePrefix) {
    zyl::XmlDocument doc;
    if (!doc.loadXML(strXml))
        return;
    const QString name = filesNodeText(doc, QStringLiteral("//KEYS/FILE.FILE_NAME"));
    const QString path = filesNodeText(doc, QStringLiteral("//KEYS/FILE.FILE_URL_PATH"));
    ctlViewerPane* viewer = viewerPane();
    const auto step = [place](const char* what, const std::function<void()>& body) {
        try {
            body();
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), place, QString::fromLatin1(what), e);
        }
    };
    if (clear)
        step("clearing", [&] {
            requireViewer(viewer)->ClearViewer();
            QCoreApplication::processEvents();
        });
    step("the title", [&] { requireViewer(viewer)->setViewerTitle(titlePrefix + name); });
    step("navigating", [&] { requireViewer(viewer)->Navigate(path); });
    step("showing", [&] { VisibleComponent(QStringLiteral("VIEWER"), true); });
}

void ctlWorkspace::m_objFile_ProgEvent(QString& strAction, QString& strFileId, QString& strFileName, QString& strPath) {
    ctlViewerPane* viewer = viewerPane();
    if (strAction == QLatin1String("VIEW")) {
        requireViewer(viewer)->ClearViewer();
        QCoreApplication::processEvents();
    }
    if (strAction == QLatin1String("VIEW") || strAction == QLatin1String("VIEW_REDLINE_MARKUP") ||
        strAction == QLatin1String("REDLINE")) {
        requireViewer(viewer)->setViewerTitle(strResString(QStringLiteral("LBL_VIEWER_TITLE")) + QStringLiteral(" - ") +
                                              strFileName);
        requireViewer(viewer)->Navigate(strPath);
        VisibleComponent(QStringLiteral("VIEWER"), true);
    } else if (strAction == QLatin1String("EDIT")) {
        IEditedFiles& edited = zyl::editedFilesOf(zyl::vbObject(zyl::hostEditedFiles(requiredHost())));
        if (!edited.Exists(strFileId)) edited.Add(strFileId);
        RefreshWorkSpace(PROPERTYPANE_REFRESH, rrObjectChanged, QString());
    }
}

// The file component's event arrives through a signal: no error leaves it into the component.
void ctlWorkspace::fileProgEventSlot(QString strAction, QString strFileId, QString strFileName, QString strPath) {
    try {
        m_objFile_ProgEvent(strAction, strFileId, strFileName, strPath);
    } catch (const zyl::VbError& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlWorkspace:m_objFile_ProgEvent"));
    }
}

}  // namespace zylsp
