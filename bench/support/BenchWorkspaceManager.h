#pragma once
// The main program's workspace manager in a shown main window, in the benchmark's process (on
// the offscreen platform), for the benchmarks that open workspaces as the program opens them:
// started once the shared host of the tests has laid down the per-user tree and logged in as
// `user` in `project`. Workspaces open through `manager->AddWorkspace(info)`.

#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsSharedRes.h"
#include "clsWorkspaceMgr.h"
#include "frmSpace.h"
#include "modEnvironment.h"
#include "modGlobals.h"

#include "ModGeneral.h"

#include "zylcbars.h"
#include "zylconn2.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Variant.h"

#include "PdmTestServer.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSize>

#include <memory>

namespace benchsupport {

// The workspace-info document of an item structure of one root (revision A).
inline QString structureInfo(const QString& rootKey, int levels, const QString& mode = QStringLiteral("Released")) {
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>%3</WORKSPACE_MODE>"
                          "<LEVELS>%2</LEVELS><ROOT_OBJECTS><ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS>"
                          "<ITEM.ITEM_KEY Value='%1'/><ITEM.REVISION Value='A'/></KEYS></ZYL_PDM_OBJECT></ROOT_OBJECTS>"
                          "</ZYL_WORKSPACE_INFO>")
        .arg(rootKey)
        .arg(levels)
        .arg(mode);
}

// The tree request of an opening as the workspace builds its fragments (the main pane's fields),
// to be sent alone for the server's share of the opening.
inline QByteArray structureTreeRequest(zylsp::ctlWorkspace& ws, const QString& session, const QString& project,
                                       const QString& rootKey, int levels, const QString& mode, bool checkLastLevel) {
    QByteArray select = "<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">";
    const zyl::VbArray table = zyl::toArray(ws.getFieldsForRequest(QStringLiteral("MAIN")));
    for (int i = table.lbound(1); i <= table.ubound(1); ++i) {
        const QByteArray name = zyl::vbText(table.at(i, table.lbound(2))).toUtf8();
        select += "<" + name + "></" + name + ">";
    }
    select += "</SELECT_FIELDS>";
    return pdmtest::request(pdmtest::sessionInfo(session, project), QStringLiteral("SelkoQueryEffectiveTree"),
                            "<OBJECTS>" + select + "<IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>" + rootKey.toUtf8() +
                                "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT></OBJECTS>",
                            "<PARAMS><Mode>" + mode.toUtf8() + "</Mode><Date></Date><Levels>" + QByteArray::number(levels) +
                                "</Levels><CheckLastLevel>" + (checkLastLevel ? "Yes" : "No") +
                                "</CheckLastLevel><IsRoot>Yes</IsRoot><LINK_CRITERIA></LINK_CRITERIA></PARAMS>");
}

struct WorkspaceManagerWindow {
    clsAddinManager addins;
    QMainWindow main;
    QMdiArea* area = nullptr;
    std::unique_ptr<clsWorkspaceMgr> manager;

    void start(const QString& user, const QString& project, const QSize& size) {
        registerZylCbarsComponent();
        registerZylConn2Component();
        zyl::registerComponent(QStringLiteral("zylsp.ctlWorkspace"),
                               [] { return std::static_pointer_cast<QObject>(std::make_shared<zylsp::ctlWorkspace>()); });
        ModGeneral::SetSharedRes(nullptr);
        // The program's texts, read from the per-user tree before the add-ins as the program
        // reads them at its start: the add-ins' commands take their captions from them, and a
        // workspace window its loading label.
        auto texts = std::make_shared<clsSharedRes>();
        texts->LoadResFile(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml"));
        modGlobals::SetSharedRes(texts);
        modGlobals::Session() = {user, QStringLiteral("DESIGNER"), project, QStringLiteral("Bench"), QStringLiteral("local"),
                                 QStringLiteral("1")};
        addins.Load();
        main.setCentralWidget(area = new QMdiArea);
        main.resize(size);
        main.show();
        modGlobals::SetMainWindow(&main);
        manager = std::make_unique<clsWorkspaceMgr>();
        manager->setAddinManager(&addins);
        modGlobals::SetAddinManager(&addins);
        modGlobals::SetWorkspacesMgr(manager.get());
    }

    void stop() {
        closeAll();
        modGlobals::SetWorkspacesMgr(nullptr);
        modGlobals::SetAddinManager(nullptr);
        manager.reset();
        modGlobals::SetMainWindow(nullptr);
        modGlobals::Session() = {};
        modGlobals::SetSharedRes(nullptr);
        ModGeneral::SetSharedRes(nullptr);
    }

    // Every workspace window closed, its deletion done.
    void closeAll() {
        if (area)
            for (QMdiSubWindow* window : area->subWindowList()) delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The workspace window open in the main window (one at a time here).
    frmSpace* openWindow() const {
        for (QMdiSubWindow* sub : area->subWindowList()) {
            if (auto* space = qobject_cast<frmSpace*>(sub))
                return space;
            if (auto* space = qobject_cast<frmSpace*>(sub->widget()))
                return space;
        }
        return nullptr;
    }
};

}  // namespace benchsupport
