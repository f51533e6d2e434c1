#pragma once
// Support of the main program's tests: a per-user tree in a temporary folder for each test.

#include "FrmMain.h"
#include "MainFrame.h"
#include "modEnvironment.h"
#include "modGlobals.h"

#include "TestSplash.h"
#include "TestSupport.h"
#include "zylauth.h"
#include "zylcbars.h"
#include "zylcomm2.h"
#include "zylconn2.h"
#include "zyldlgs.h"
#include "zylhttp.h"
#include "zylmetadata2.h"
#include "zylpref.h"
#include "zylrequest.h"
#include "zylres.h"
#include "zylStore.h"
#include "zylviewtype.h"

#include <QDir>
#include <QTemporaryDir>

namespace zyltests {

// The per-user tree of a test, with the folders the tests use.
class ProgramTree {
public:
    ProgramTree() : m_appData(m_dir.path(), modEnvironment::ResetCache) {
        for (const char* key : {"CONFIG_DIR", "DOWNLOAD_DIR", "TEMP_DIR", "CONNECTIONS_DIR"}) QDir().mkpath(folder(key));
    }
    static QString folder(const char* key) { return modEnvironment::GetFolderPath(QString::fromLatin1(key)); }
    QString root() const { return m_dir.path(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    zyltest::AppDataScope m_appData;
};

// The components a started main program creates: connection, communication, HTTP, dialogs,
// metadata, requests, preferences, authorization, resources, store, command bars, view types
// and the test splash.
inline void registerProgramComponents() {
    registerZylConn2Component();
    registerZylComm2Component();
    registerZylHttpComponent();
    registerZylDlgsComponent();
    registerZylMetadata2Component();
    registerZylRequestComponent();
    registerZylPrefComponent();
    registerZylAuthComponent();
    registerZylResComponent();
    registerZylStoreComponent();
    registerZylCbarsComponent();
    registerZylViewTypeComponent();
    TestSplash::registerForTest();
}

// Ends a main program a test started: leaves no connection behind, closes its main window,
// deletes the controller and clears the process-wide state the start-up set, so the next test
// starts from nothing.
inline void endStartedProgram(MainFrame* frame) {
    if (frame) {
        if (modGlobals::WorkspacesMgr()) frame->Disconnect();
        if (frame->mainWindow()) {
            frame->mainWindow()->setClosingByController(true);
            delete frame->mainWindow();
        }
        frame->releaseWorkspacesMgr();
        delete frame;
    }
    modGlobals::Session() = {};
    modGlobals::SetSharedRes(nullptr);
    modGlobals::SetClientPrefs(nullptr);
}

}  // namespace zyltests
