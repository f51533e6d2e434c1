// The help commands of the main menu: the help file of the help folder, the address or web
// help that "zylhelp.xml" chooses. The technical-support box lives with the about box.

#include "MainFrame.h"

#include "FrmMain.h"
#include "modGlobals.h"
#include "modWinHelp32.h"

#include "ModGeneral.h"
#include "clsSharedRes.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Dialogs.h"
#include "VbError.h"

#include <QFileInfo>

void MainFrame::LoadSettings() {
    m_settings = std::make_unique<clsXmlWrapper>();
    QString errText;
    m_settings->loadFile(settingsFilePath(), errText);
}

// The help file's name as "zyl.xml" holds it ("//HELP_FILE"), as loaded at start-up. Before the
// start-up has loaded the settings there is no document, which fails as VB's unset object does.
QString MainFrame::helpFileName() const {
    if (!m_settings)
        throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
    const zyl::XmlNode node = m_settings->selectSingleNode(QStringLiteral("//HELP_FILE"));
    return node.text();  // no element: error 91, reported by the caller
}

// A help file that is missing (or is a folder, as with an empty name) is told to the user; it
// is tested as a file, where the original's directory listing took a folder's first entry.
void MainFrame::LaunchHelpFile() {
    try {
        const QString name = helpFileName();
        const QString path = modEnvironment::GetFolderPath(QStringLiteral("HELP_DIR")) + name;
        if (QFileInfo(path).isFile()) {
            modWinHelp32::ShowHelpFile(m_mainWindow, path);
        } else {
            clsSharedRes* res = modGlobals::SharedRes();
            if (!res)
                throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                                   QStringLiteral("Object variable or With block variable not set"));
            zyl::MsgBox(res->strResString(QStringLiteral("MSG_HELP_FILE_NAME_NOT_FOUND")) + QLatin1Char(' ') + name,
                        zyl::vb::OKOnly | zyl::vb::Information);
        }
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:LaunchHelpFile"));
    }
}

void MainFrame::CloseHelpFile() {
    try {
        const QString path = modEnvironment::GetFolderPath(QStringLiteral("HELP_DIR")) + helpFileName();
        modWinHelp32::CloseHelpFile(m_mainWindow, path);
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:CloseHelpFile"));
    }
}

// The routines called deal with their own errors; nothing leaves this command.
void MainFrame::LaunchWebHelp(const QString& strTopic) {
    const QString type = modWinHelp32::GetHelpType();
    if (type == QLatin1String("XML_HELP"))
        modWinHelp32::ShowHelpURL(QStringLiteral("CLIENT_HELP"));
    else if (type == QLatin1String("WEB_HELP"))
        modWinHelp32::ShowWebHelp(QStringLiteral("client/"), strTopic);
}
