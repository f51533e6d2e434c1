// ctlSimpleLinks: viewing and editing the current row's file through the file component
// "zylfile2.iclsfile", the integration tool kit "zylfunctoolkit.iclsfunctoolkit" or the
// workspace; a local file the file component reports ready is opened with the desktop's
// program for it, after the checks below.
#include "ctlSimpleLinks.h"
#include "IHostServices.h"
#include "IHostedComponent.h"

#include "modSimpleLinks.h"

#include "ModGeneral.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "IEditedFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char* const kFileProgId = "zylfile2.iclsfile";
const char* const kToolKitProgId = "zylfunctoolkit.iclsfunctoolkit";

bool simpleLinksEmptyList(const QVariant& list) { return !zyl::IsArray(list) || zyl::toArray(list).count() <= 0; }

// A list lengthened by one value at its end.
QVariant simpleLinksAppended(const QVariant& list, const QVariant& value) {
    QVariantList values = zyl::IsArray(list) ? zyl::toArray(list).values().toList() : QVariantList();
    values << value;
    return zyl::vbArray(zyl::VbArray::fromList(values));
}

// Types that run something when opened: never handed to the desktop's program.
bool simpleLinksRunnableType(const QString& suffix) {
    static const QStringList runnable{
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("msi"),
        QStringLiteral("scr"), QStringLiteral("pif"), QStringLiteral("vbs"), QStringLiteral("vbe"), QStringLiteral("js"),
        QStringLiteral("jse"), QStringLiteral("wsf"), QStringLiteral("wsh"), QStringLiteral("ps1"), QStringLiteral("sh"),
        QStringLiteral("bash"), QStringLiteral("csh"), QStringLiteral("zsh"), QStringLiteral("py"), QStringLiteral("pl"),
        QStringLiteral("rb"), QStringLiteral("jar"), QStringLiteral("desktop"), QStringLiteral("run"), QStringLiteral("bin"),
        QStringLiteral("appimage"), QStringLiteral("deb"), QStringLiteral("rpm"), QStringLiteral("lnk"), QStringLiteral("url")};
    return runnable.contains(suffix.toLower());
}

bool simpleLinksInside(const QString& path, const QString& folder) {
    if (folder.isEmpty()) return false;
    const QString root = QDir(folder).canonicalPath();
    return !root.isEmpty() && (path == root || path.startsWith(root + QLatin1Char('/')));
}

// The component of that identifier; a failure names it in the error's description, so the
// report says which component is missing.
std::shared_ptr<QObject> simpleLinksCreate(const char* progId) {
    try {
        return zyl::CreateObject(QString::fromLatin1(progId));
    } catch (const zyl::VbError& error) {
        zyl::vbRaise(error.number(), error.description() + QStringLiteral(": ") + QString::fromLatin1(progId),
                     error.source());
    }
}

}  // namespace

// The current row's keys; both lists empty when the grid has no current row (nothing is
// handed on then, rather than reading a row that is not there).
void ctlSimpleLinks::currentRowKeys(QVariant& keyNames, QVariant& keyValues) {
    keyNames = QVariant();
    keyValues = QVariant();
    if (!m_fg || m_fg->Row() < 0 || m_fg->Row() >= m_fg->Rows()) return;
    getRowValues(keyNames, keyValues, m_fg->Row());
}

void ctlSimpleLinks::ShowViewFileDlg() { RaiseHostMethod(QStringLiteral("ShowLinksViewFileDlg"), getKeysXml()); }

std::shared_ptr<QObject> ctlSimpleLinks::newFileComponent() {
    const std::shared_ptr<QObject> file = simpleLinksCreate(kFileProgId);
    zyl::handHostAndComm(file.get(), Host(), Comm());
    return file;
}

bool ctlSimpleLinks::isEditedFile(const QString& fileId) {
    try {
        const QVariant edited = zyl::vbObject(zyl::hostEditedFiles(requiredHost()));
        return zyl::toObject(edited) && zyl::editedFilesOf(edited).Exists(fileId);
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:isEditedFile", QStringLiteral("edited files"));
        return false;
    }
}

// After the file was taken out the tab lists the files again, so that the row shows the
// lock and the commands that follow it (complete the edit, unlock) are offered.
void ctlSimpleLinks::ShowEditFileDlg() {
    try {
        const std::shared_ptr<QObject> file = newFileComponent();
        QVariant keyNames, keyValues;
        currentRowKeys(keyNames, keyValues);
        if (simpleLinksEmptyList(keyNames) || simpleLinksEmptyList(keyValues)) return;
        if (!zyl::CBool(zyl::CallByName(file.get(), QStringLiteral("Edit"),
                                        QVariantList{keyNames, keyValues, zyl::vbMissing(), m_objectType})))
            return;
        const QString fileId = zyl::vbText(
            zyl::CallByName(file.get(), QStringLiteral("GetAttributeValue"), QVariantList{QStringLiteral("FILE.FILE_ID")}));
        IEditedFiles& edited = zyl::editedFilesOf(zyl::vbObject(zyl::hostEditedFiles(requiredHost())));
        if (!edited.Exists(fileId)) edited.Add(fileId);
        Refresh(false);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ShowEditFileDlg"));
    }
}

// The command the tool "Complete edit" runs. The tool is enabled only for a file this
// client took out (the host's EditedFiles) and that the user holds (its "FILE.LOCKED_BY").
void ctlSimpleLinks::CompleteEditFile() {
    try {
        zyl::setMousePointer(11);
        SetToolbarState(QStringLiteral("IN_PROCESS"));
        QVariant keyNames, keyValues;
        currentRowKeys(keyNames, keyValues);
        const QString fileId = currentCell(QStringLiteral("FILE.FILE_ID"));
        bool completed = false;
        if (!simpleLinksEmptyList(keyNames) && !simpleLinksEmptyList(keyValues)) {
            const std::shared_ptr<QObject> file = newFileComponent();
            completed = zyl::CBool(zyl::CallByName(file.get(), QStringLiteral("CompleteEdit"),
                                                   QVariantList{keyNames, keyValues, zyl::vbMissing(), m_objectType}));
        }
        if (completed) {
            if (isEditedFile(fileId))
                zyl::editedFilesOf(zyl::vbObject(zyl::hostEditedFiles(requiredHost()))).Remove(fileId);
            Refresh(false);
            RaiseHostMethod(QStringLiteral("SimpleLinkUpdate"), QString());
        } else {
            SetToolbarState(setSelectionState());
        }
        zyl::setMousePointer(0);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:CompleteEditFile"));
    }
}

bool ctlSimpleLinks::runToolKit(const QString& member, bool needRow) {
    zyl::setMousePointer(11);
    QVariant keyNames, keyValues;
    const bool hasRow = m_fg && m_fg->Row() >= 0;
    if (hasRow || needRow) {
        currentRowKeys(keyNames, keyValues);
        if (simpleLinksEmptyList(keyNames) || simpleLinksEmptyList(keyValues)) {
            zyl::setMousePointer(0);
            return false;
        }
        const QString app = getValueFromGridByKey(m_objectType + QStringLiteral(".ORIGINATING_APP"));
        keyNames = simpleLinksAppended(keyNames, QStringLiteral("DOC.ORIGINATING_APP"));
        keyValues = simpleLinksAppended(keyValues, app);
    } else {
        keyNames = zyl::vbArray(zyl::VbArray());
        keyValues = zyl::vbArray(zyl::VbArray());
    }
    const std::shared_ptr<QObject> kit = simpleLinksCreate(kToolKitProgId);
    zyl::handCallingClass(kit.get(), this);
    zyl::CallByName(kit.get(), member, QVariantList{m_objectType, keyNames, keyValues});
    zyl::setMousePointer(0);
    return true;
}

// After the kit was asked the tab lists its files again, so that a file it took out shows its
// lock (whether or not the desktop then opened the copy: the kit's answer says only that).
void ctlSimpleLinks::EditFileInIntegration() {
    try {
        if (runToolKit(QStringLiteral("Edit"), true)) Refresh(false);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("EditFileInIntegration"));
    }
}

void ctlSimpleLinks::ViewFileInIntegration() {
    try {
        runToolKit(QStringLiteral("View"), false);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ViewFileInIntegration"));
    }
}

// The component is given the tab's Host and Comm, as for the edit: it cannot ask the server
// for the file without them.
void ctlSimpleLinks::ViewFileForItemInBrowser() {
    try {
        zyl::setMousePointer(11);
        const std::shared_ptr<QObject> file = newFileComponent();
        QVariant keyNames, keyValues;
        currentRowKeys(keyNames, keyValues);
        if (!simpleLinksEmptyList(keyNames) && !simpleLinksEmptyList(keyValues))
            zyl::CallByName(file.get(), QStringLiteral("ViewInBrowser"),
                            QVariantList{keyNames, keyValues, zyl::vbMissing(), m_objectType});
        zyl::setMousePointer(0);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlsimplelinks.ViewFileForItemInBrowser"));
    }
}

// The component is given the tab's Host and Comm, as the edit's is: without them it cannot
// ask the server for the file, and both commands failed whatever the row.
void ctlSimpleLinks::runRedline(const QString& member, const char* place) {
    try {
        zyl::setMousePointer(11);
        m_objFile = newFileComponent();
        // By signature: the component may come from a library of its own.
        connect(m_objFile.get(), SIGNAL(ProgEvent(QString, QString, QString, QString)), this,
                SLOT(m_objFile_ProgEvent(QString, QString, QString, QString)));
        QVariant keyNames, keyValues;
        currentRowKeys(keyNames, keyValues);
        if (!simpleLinksEmptyList(keyNames) && !simpleLinksEmptyList(keyValues))
            zyl::CallByName(m_objFile.get(), member,
                            QVariantList{keyNames, keyValues, zyl::vbMissing(), m_objectType, QStringLiteral("DOC"),
                                         QStringLiteral("BP")});
        m_objFile.reset();
        zyl::setMousePointer(0);
    } catch (...) {
        m_objFile.reset();
        ModGeneral::ShowCriticalError(zyl::currentError(), QString::fromLatin1(place));
    }
}

void ctlSimpleLinks::ViewWithRedlineFile() {
    runRedline(QStringLiteral("ViewWithRedline"), "ctlsimplelinks.ViewWithRedlineFile");
}

void ctlSimpleLinks::RedlineFileInBrowser() {
    runRedline(QStringLiteral("RedlineInBrowser"), "ctlsimplelinks.RedlineFileInBrowser");
}

// A file the component reports ready is opened only when it is a local file that exists,
// lies inside the client's temporary or download folder, is no folder and nothing that runs
// (an executable permission, or a type that runs a program when opened); it is handed to the
// desktop's program for its type, never to a shell command line. Anything else is refused
// with a message: the path comes from outside (a file of the server), and opening whatever it
// names would run what the server sent.
void ctlSimpleLinks::m_objFile_ProgEvent(const QString& action, const QString&, const QString&, const QString& localPath) {
    if (action != QLatin1String("VIEW") && action != QLatin1String("REDLINE_MARKUP") &&
        action != QLatin1String("VIEW_REDLINE_MARKUP"))
        return;
    const QFileInfo info(localPath);
    const QString path = info.canonicalFilePath();
    const bool inside = simpleLinksInside(path, modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR"))) ||
                        simpleLinksInside(path, modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")));
    const bool safe = !localPath.isEmpty() && info.exists() && info.isFile() && inside && !info.isExecutable() &&
                      !simpleLinksRunnableType(info.suffix());
    if (!safe) {
        zyl::MsgBox(QStringLiteral("The file \"") + localPath +
                        QStringLiteral("\" was not opened: only a document in the client's temporary or download "
                                       "folder that runs no program is opened."),
                    zyl::vb::Exclamation | zyl::vb::OKOnly);
        return;
    }
    zyl::dialogs().openDocument(path);
}
