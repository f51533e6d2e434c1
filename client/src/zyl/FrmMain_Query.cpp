// The main window's opening of a saved query file.

#include "FrmMain.h"

#include "MainFrame.h"
#include "clsQueryWrapper.h"

#include "ModGeneral.h"

#include "VbError.h"

void FrmMain::OpenQuery(const QString& path) {
    try {
        ChangeMouse(11);
        // Upper-casing makes the test ignore case: "a.zylqTextSearch" becomes "A.ZYLQTEXTSEARCH"
        // and is skipped without a message.
        if (!path.toUpper().contains(QLatin1String(".ZYLQTEXTSEARCH")) && m_mainFrame) {
            m_mainFrame->ShowQueryManager();
            if (clsQueryWrapper* manager = m_mainFrame->QueryManager()) manager->OpenQuery(path);
        }
        ChangeMouse(0);
    } catch (...) {
        // A throw skips the reset above, so the hourglass is ended here, before the error box
        // opens.
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("StencilBar:OpenQuery"));
    }
}
