// The workspace file commands of the main menu: the new and open wizards of the workspace
// dialogs, the three save commands of the active workspace, and opening a saved workspace by
// its file name (the recent-files menu and the application bar).

#include "MainFrame.h"
#include "IHostServices.h"
#include "clsWorkspaceMgr.h"

#include "FrmMain.h"
#include "ModContainer.h"
#include "clsMRUFiles.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsStoreWrapper.h"
#include "modCache.h"
#include "modEnvironment.h"

#include "IWorkspaceDialogs.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"

#include <QFileInfo>

namespace {

[[noreturn]] void filesObjectNotSet(const char* what) {
    throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                       QStringLiteral("Object variable or With block variable not set (%1)").arg(QLatin1String(what)));
}

clsWorkspaceMgr* filesWorkspacesMgr() {
    clsWorkspaceMgr* manager = modGlobals::WorkspacesManagerOrNull();
    if (!manager) filesObjectNotSet("workspace manager");
    return manager;
}

QObject* filesActiveSpace() {
    QObject* space = filesWorkspacesMgr()->ActiveSpace();
    if (!space) filesObjectNotSet("active workspace");
    return space;
}

// The workspace type of a saved workspace file by its extension (the text after the last ".",
// compared in upper case); "" for any other file. A name without "." is no saved workspace,
// even one that spells an extension ("zylitms"), where taking the whole name as the extension
// would open it.
QString filesWorkspaceType(const QString& fileName) {
    if (!fileName.contains(QLatin1Char('.'))) return QString();
    static const QPair<const char*, const char*> kTypes[] = {
        {"ZYLITMS", "ITEM_STRUCTURE"},   {"ZYLDOCS", "DOC_STRUCTURE"},     {"ZYLITMC", "ITEM_COLLECTION"},
        {"ZYLDOCC", "DOC_COLLECTION"},   {"ZYLEOC", "EO_COLLECTION"},      {"ZYLEOS", "EO_STRUCTURE"},
        {"ZYLFLDS", "FOLDER_STRUCTURE"}, {"ZYLFLDC", "FOLDER_COLLECTION"}, {"ZYLGENS", "MULTI_OBJECT_TREE"},
        {"ZYLFRMC", "FORMULA_COLLECTION"}, {"ZYLMATC", "MATERIAL_COLLECTION"},
    };
    const QString extension = fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1).toUpper();
    for (const auto& [ext, type] : kTypes)
        if (extension == QLatin1String(ext)) return QString::fromLatin1(type);
    return QString();
}

}  // namespace

IWorkspaceDialogs& MainFrame::workspaceDialogs() const {
    QObject* hostObject = Host();
    if (!hostObject) filesObjectNotSet("Host");
    QObject* dialogs = zyl::objectAs<IProgramHost>(hostObject, QStringLiteral("the program's Host"))->Dialogs();
    if (!dialogs) filesObjectNotSet("Dialogs");
    return zyl::workspaceDialogs(dialogs);
}

void MainFrame::showNewWizard(bool multiObject, const QString& place) {
    try {
        ModGeneral::SetMousePointer(11);
        IWorkspaceDialogs& dialogs = workspaceDialogs();
        dialogs.setIsQueryOpen(IsQueryOpen());
        if (multiObject ? dialogs.ShowNewMultiObject() : dialogs.ShowNew()) {
            const QString info = dialogs.xmlResult();
            modGlobals::WorkspacesManager().AddWorkspace(info);
        }
        ModGeneral::SetMousePointer(0);
    } catch (const zyl::VbError& error) {
        ModGeneral::SetMousePointer(0);
        Report(QStringLiteral("STS_IDLE"));
        ModGeneral::ShowCriticalError(error, place);
    }
}

void MainFrame::ShowNewSpaceWizard() {
    showNewWizard(false, QStringLiteral("MainFrame:ShowNewSpaceWizard"));
}

void MainFrame::ShowNewMultiObjectSpace() {
    showNewWizard(true, QStringLiteral("MainFrame:ShowNewMultiObjectSpace"));
}

void MainFrame::ShowOpenSpaceWizard() {
    try {
        ModGeneral::SetMousePointer(11);
        IWorkspaceDialogs& dialogs = workspaceDialogs();
        if (dialogs.ShowOpen() && !dialogs.WorkspaceType().isEmpty()) {
            const QString info = dialogs.xmlResult();
            modGlobals::WorkspacesManager().AddWorkspace(info);
            // A result that names no file (a new workspace made in the wizard) adds no recent file.
            zyl::XmlDocument opened;
            if (opened.loadXML(info)) {
                const zyl::XmlNode fileName = opened.selectSingleNode(QStringLiteral("//FILENAME"));
                if (!fileName.isNull()) AddRecentFile(fileName.text());
            }
        }
        ModGeneral::SetMousePointer(0);
    } catch (const zyl::VbError& error) {
        ModGeneral::SetMousePointer(0);
        Report(QStringLiteral("STS_IDLE"));
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:ShowOpenSpaceWizard"));
    }
}

void MainFrame::saveActiveSpace(const QString& member, const QString& place) {
    try {
        ModGeneral::SetMousePointer(11);
        Report(QStringLiteral("STS_CLOSE_SPACE"));
        zyl::CallByName(filesActiveSpace(), member);
        ToggleMainState(4);
        Report(QStringLiteral("STS_IDLE"));
        ModGeneral::SetMousePointer(0);
    } catch (const zyl::VbError& error) {
        // The pointer goes back too: the hourglass must not outlive the command.
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(error, place);
    }
}

void MainFrame::ShowSaveTemplateSpaceWizard() {
    saveActiveSpace(QStringLiteral("SaveAsTemplate"), QStringLiteral("MainFrame:ShowSaveTemplateSpaceWizard"));
}

void MainFrame::ShowSaveAsSpaceWizard(bool) {
    saveActiveSpace(QStringLiteral("SaveAs"), QStringLiteral("MainFrame:ShowSaveAsSpaceWizard"));
}

void MainFrame::ShowSaveSpaceWizard(bool) {
    saveActiveSpace(QStringLiteral("Save"), QStringLiteral("MainFrame:ShowSaveSpaceWizard"));
}

// The recent files follow what the user saves and opens: the list of "zyl.xml" was once only
// read, so it never named a workspace of the user's (see clsMRUFiles::Add).
void MainFrame::AddRecentFile(const QString& strFileName) {
    if (filesWorkspaceType(strFileName).isEmpty()) return;
    if (strFileName.contains(QLatin1Char('/')) || strFileName.contains(QLatin1Char('\\'))) return;
    if (m_mainWindow && !m_mainWindow->MRUFiles()->Add(strFileName))
        qCWarning(zyl::lcCore()) << "MainFrame:AddRecentFile: the recent files of" << settingsFilePath() << "were not written";
}

// A saved workspace that is neither cached nor in the store (deleted, or saved under another
// name): the user is told so in one sentence, and a recent-files entry of it may be removed (Yes).
// Deviation: the workspace was opened without its document, and its window said that the
// template of the type "cannot be loaded from the store", which named neither the workspace nor
// what had become of it, and the entry stayed.
void MainFrame::workspaceFileGone(const QString& strFileName) {
    const QString shown = QFileInfo(strFileName).completeBaseName();
    const QString title = clsWorkspaceMgr::resText(QStringLiteral("TTL_WS_FILE_GONE"));
    clsMRUFiles* recent = m_mainWindow ? m_mainWindow->MRUFiles() : nullptr;
    bool listed = false;
    for (int i = 1; recent && i <= recent->MaxFiles(); ++i)
        listed = listed || recent->fileName(i).compare(strFileName, Qt::CaseInsensitive) == 0;
    if (!listed) {
        zyl::MsgBox(clsWorkspaceMgr::resText(QStringLiteral("MSG_WS_FILE_GONE"), {shown}), zyl::vb::OKOnly | zyl::vb::Exclamation,
                    title);
        return;
    }
    const int answer = zyl::MsgBox(clsWorkspaceMgr::resText(QStringLiteral("MSG_WS_FILE_GONE_REMOVE"), {shown}),
                                   zyl::vb::YesNo | zyl::vb::Exclamation, title);
    if (answer == zyl::vb::Yes && !recent->Remove(strFileName))
        qCWarning(zyl::lcCore()) << "MainFrame:OpenWorkspace: the recent files of" << settingsFilePath() << "were not written";
}

// The file name is a plain name of the cache folder and the store: a name with a folder part
// opens nothing, silently (both would refuse it anyway; refusing it here keeps a name from
// "zyl.xml" or a store list from reaching either with a path).
void MainFrame::OpenWorkspace(const QString& strFileName) {
    try {
        const QString type = filesWorkspaceType(strFileName);
        if (type.isEmpty()) return;
        if (strFileName.contains(QLatin1Char('/')) || strFileName.contains(QLatin1Char('\\'))) return;

        QString xml = modCache::LoadCachedXml(strFileName);
        if (xml.isEmpty()) {
            clsStoreWrapper store;
            store.LoadResFilePath(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml"));
            const QVariant answer = store.IGetWorkSpaceFile(strFileName);
            if (zyl::IsArray(answer)) xml = zyl::vbText(zyl::toArray(answer).at(0, 2));
        }
        if (xml.trimmed().isEmpty()) {
            workspaceFileGone(strFileName);
            return;
        }
        modCache::SaveCachedXml(xml, strFileName);
        modGlobals::WorkspacesManager().AddWorkspace(ModContainer::BuildWorkspaceInfo(type, strFileName, xml));
        AddRecentFile(strFileName);
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:OpenWorkspace"));
    }
}
