// The workspace control opened as the workspace manager opens it, against the PDM server on
// loopback (the shared host, logged in as anna in P100): loading from a workspace-info
// document with its refusals, the tree of the root loaded by loadData, the server's refusals
// of the tree, saving under a name and as a template, the caption, the workspace event and the
// clean-up.

#include "cKeysValues.h"
#include "clsSpaceXmlConfiguration.h"
#include "clsWorkspaceSplitter.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsCommWrapper2.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "Comm2.h"
#include "IAuthorization.h"
#include "ModGeneral.h"
#include "clsDate.h"
#include "clsStoreWrapper.h"
#include "modCache.h"
#include "modEnvironment.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"

#include "ExpectedCriticalError.h"
#include "LoopbackHttpServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>

namespace {

using zylsp::ctlWorkspace;

const char* const kWlItemRoot =
    "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='%1'/><ITEM.REVISION Value='%2'/></KEYS>"
    "<ITEM.STATUS Value='%3'/></ZYL_PDM_OBJECT>";

QString wlRoot(const QString& key, const QString& revision, const QString& status = QStringLiteral("UNDEFINED")) {
    return QString::fromLatin1(kWlItemRoot).arg(key, revision, status);
}

const QString kWlNewByUser = QStringLiteral("<NEW_BY_USER>1</NEW_BY_USER>");

QString wlInfo(const QString& mode, const QString& roots, const QString& extra = QString()) {
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>") + mode +
           QStringLiteral("</WORKSPACE_MODE>") + extra + QStringLiteral("<ROOT_OBJECTS>") + roots +
           QStringLiteral("</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>");
}

// The item keys of the tree's data rows, in row order.
QStringList wlRows(ctlWorkspace& ws) {
    const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
    QStringList rows;
    const int col = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        rows << (col < 0 ? QString() : g->TextMatrix(r, col));
    return rows;
}

// Answers the next modal dialog (the save dialogs of the workspace-dialogs component) with a
// name, or cancels it when the name is empty.
void wlAnswerSaveDialog(const QString& name, bool allProjects = false) {
    zyltest::whenModalShown([name, allProjects](QDialog* dialog) {
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("txtName"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        if (allProjects) {
            auto* check = dialog->findChild<QAbstractButton*>(QStringLiteral("chkAllProjects"));
            ASSERT_NE(check, nullptr);
            check->setChecked(true);
        }
        dialog->accept();
    });
}

class WorkspaceLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        modGlobals::SetAddinManager(&m_addins);
    }
    void TearDown() override {
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
    }

    // A control with its key, Host and type set, as the workspace manager sets them.
    std::unique_ptr<ctlWorkspace> control(const QString& key = QStringLiteral("1")) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(800, 500);
        ws->setKEY(key);
        ws->setHost(m_host.get());
        ws->setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
        m_events = std::make_unique<QSignalSpy>(ws.get(), &ctlWorkspace::WorkspaceEvent);
        return ws;
    }
    QStringList events() const {
        QStringList texts;
        for (const QList<QVariant>& e : *m_events) texts << e.at(0).toString();
        return texts;
    }
    // A workspace of P-1000 B in work-in-progress, loaded with its tree.
    // A workspace the user made in the new-workspace dialog.
    std::unique_ptr<ctlWorkspace> opened(const QString& key = QStringLiteral("1")) {
        auto ws = control(key);
        EXPECT_TRUE(ws->Load(wlInfo(QStringLiteral("Work-in-progress"), wlRoot("P-1000", "B"), kWlNewByUser)));
        EXPECT_TRUE(ws->loadData());
        return ws;
    }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    QString res(const QString& key) const { return m_host ? zyl::vbText(zyl::CallByName(zyl::GetProperty(m_host.get(), "objSharedRes"), "strResString", {key})) : QString(); }

    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
    std::unique_ptr<QSignalSpy> m_events;
};

}  // namespace

TEST_F(WorkspaceLoadTest, InfoDocumentsThatAreRefused) {
    struct Case {
        const char* info;
        const char* message;  // the one box shown; "" none
    };
    const Case cases[] = {
        {"<OTHER><TYPE>ITEM_STRUCTURE</TYPE></OTHER>", "Not a ZYL workspace xml file"},
        {"<ZYL_WORKSPACE_INFO><WORKSPACE_MODE>Released</WORKSPACE_MODE></ZYL_WORKSPACE_INFO>", "Missing Workspace type"},
        {"<ZYL_WORKSPACE_INFO><TYPE></TYPE></ZYL_WORKSPACE_INFO>", "Missing Workspace type"},
        {"this is <no xml", ""},
        // A type without an add-in has no default template.
        {"<ZYL_WORKSPACE_INFO><TYPE>NO_SUCH_SPACE</TYPE></ZYL_WORKSPACE_INFO>", ""},
    };
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        auto ws = control();
        EXPECT_FALSE(ws->Load(QString::fromLatin1(c.info))) << c.info;
        if (*c.message) {
            ASSERT_EQ(boxes().size(), 1) << c.info;
            EXPECT_EQ(boxes().at(0).text, QString::fromLatin1(c.message)) << c.info;
        } else {
            EXPECT_TRUE(boxes().isEmpty()) << c.info << " " << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
        }
        EXPECT_TRUE(events().isEmpty()) << c.info;
    }
}

TEST_F(WorkspaceLoadTest, ANewItemStructureShowsTheTreeOfItsRootAndItsCaption) {
    auto ws = control(QStringLiteral("3"));
    // The root element's case does not matter; the copy of the request is written whole.
    const QString info = wlInfo(QStringLiteral("Work-in-progress"), wlRoot("P-1000", "B"), kWlNewByUser)
                             .replace("ZYL_WORKSPACE_INFO", "zyl_workspace_info");
    ASSERT_TRUE(ws->Load(info));
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    QFile copy(modEnvironment::GetFolderPath("TEMP_DIR") + "xmlWorkspaceInfo.xml");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(copy.readAll()), info);

    EXPECT_TRUE(ws->NewSpace());
    EXPECT_EQ(ws->FileName(), "Item structure.zylitmst");
    EXPECT_EQ(ws->SpaceObject(), "ITEM");
    EXPECT_EQ(ws->MainType(), "STRUCTURE");
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "effMode")), "CALCULATED_DATE_MODE");
    EXPECT_TRUE(ws->IsDirty());
    ASSERT_EQ(ws->keysValuesList()->Count(), 1);
    EXPECT_TRUE(ws->enableWorkSpace());

    ASSERT_TRUE(zyl::CBool(zyl::CallByName(ws.get(), "loaddata")));
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    EXPECT_EQ(wlRows(*ws), (QStringList{"P-1000", "P-1100", "P-1110", "P-1111", "P-1112", "P-1120", "P-1200", "P-1210",
                                        "P-1211", "P-1220", "P-1300", "P-1400"}));
    // The root row is current after the first load.
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    EXPECT_EQ(g->Row(), g->FixedRows());
    EXPECT_EQ(ws->fullSpaceCaption(), res("ITEM_STRUCTURE") + "3 (" + res("LBL_WORK_IN_PROGRESS") + " " + res("LBL_MODE") +
                                          " - " + clsDate().ToDisplayDate(QDate::currentDate().toString("MM/dd/yyyy")) + ")");
    EXPECT_TRUE(events().contains("<XML><KEY></KEY><ACTION>UPDATE_TITLE_SPACE</ACTION></XML>"));

    // Refresh without restore answers False; with restore it puts the user back on the row.
    EXPECT_FALSE(ws->mainPane()->Refresh(false));
    ws->mainPane()->TreeExplorer()->model()->setRow(10);
    EXPECT_TRUE(ws->mainPane()->Refresh(true));
    EXPECT_EQ(wlRows(*ws).value(g->Row() - g->FixedRows()), "P-1220");
}

TEST_F(WorkspaceLoadTest, TheSameRootTwiceIsOneRootAndObjectsOfAnotherTypeAreRefused) {
    auto ws = control();
    ASSERT_TRUE(ws->Load(wlInfo(QStringLiteral("Work-in-progress"), wlRoot("P-1000", "B") + wlRoot("P-1000", "B"))));
    EXPECT_EQ(ws->keysValuesList()->Count(), 1);
    EXPECT_TRUE(ws->AddObjectToMain(wlRoot("P-1000", "B")));
    EXPECT_EQ(ws->keysValuesList()->Count(), 1);
    // An object whose first key value is empty is not added.
    EXPECT_TRUE(ws->AddObjectToMain(wlRoot("", "B")));
    EXPECT_EQ(ws->keysValuesList()->Count(), 1);
    EXPECT_TRUE(boxes().isEmpty());

    const QString doc = "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='DOC'/><KEYS><DOC.DOC_ID Value='D-100'/>"
                        "<DOC.REVISION Value='A'/></KEYS></ZYL_PDM_OBJECT>";
    EXPECT_FALSE(ws->AddObjectToMain(doc));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, res("MSG_MOWS_DIFF_TEMPLATE"));
    EXPECT_EQ(boxes().at(0).title, res("MSG_MOWS_TITLE"));
    EXPECT_EQ(ws->keysValuesList()->Count(), 1);

    // A root that cannot be added ends the load with CLOSE.
    zyltest::scriptedDialogs().clear();
    auto refused = control(QStringLiteral("2"));
    EXPECT_FALSE(refused->Load(wlInfo(QStringLiteral("Work-in-progress"), doc)));
    EXPECT_EQ(events(), QStringList{"<XML><KEY>2</KEY><ACTION>CLOSE</ACTION></XML>"});
}

TEST_F(WorkspaceLoadTest, TheModeFollowsTheRootsStatus) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlWorkspace:SetModeByXmlRoot"));
    struct Case {
        const char* payload;
        const char* mode;  // the mode afterwards ("-" unchanged)
        bool event;
    };
    const Case cases[] = {
        {"<X><OBJECT_TYPE Value='FOLDER'/><FOLDER.STATUS Value='OBSOLETE'/></X>", "Released", true},
        {"<X><OBJECT_TYPE Value='ITEM'/><ITEM.STATUS Value='UNDER_CHANGE'/></X>", "Released", true},
        {"<X><OBJECT_TYPE Value='DOC'/><DOC.STATUS Value='UNDEFINED'/></X>", "Work-in-progress", true},
        {"<X><OBJECT_TYPE Value='ITEM'/><ITEM.STATUS Value=''/></X>", "Work-in-progress", true},
        {"<X><OBJECT_TYPE Value='EO'/><EO.STATUS Value='RELEASED'/></X>", "-", false},
    };
    for (const Case& c : cases) {
        auto ws = control();
        zyl::SetProperty(ws.get(), "SpaceMode", "before");
        ws->SetModeByXmlRoot(QString::fromLatin1(c.payload));
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")),
                  QString::fromLatin1(*c.mode == '-' ? "before" : c.mode)) << c.payload;
        EXPECT_EQ(events().size(), c.event ? 1 : 0) << c.payload;
        EXPECT_EQ(ws->GetModeByXmlRoot(QString::fromLatin1(c.payload)), QString::fromLatin1(*c.mode == '-' ? "" : c.mode));
    }
    EXPECT_TRUE(boxes().isEmpty());
    // Without the status element of its type: the critical-error report, nothing changed.
    auto ws = control();
    ws->SetModeByXmlRoot("<X><OBJECT_TYPE Value='ITEM'/></X>");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(WorkspaceLoadTest, EffectiveDatesAndValidCommandsOfTheInfo) {
    struct Case {
        const char* extra;
        const char* mode;
        const char* date;
    };
    const Case cases[] = {
        {"<EFFECTIVITY_DATE>no date</EFFECTIVITY_DATE><DATE>03/15/2024</DATE>", "FIXED_DATE_MODE", "03/15/2024"},
        {"<EFFECTIVITY_DATE>04/01/2024</EFFECTIVITY_DATE><DATE>03/15/2024</DATE>", "FIXED_DATE_MODE", "04/01/2024"},
        {"", "CALCULATED_DATE_MODE", ""},
        {"<LEVELS>x</LEVELS><DATE>abc</DATE>", "CALCULATED_DATE_MODE", ""},
    };
    // A calculated date is worked out when first asked for: the item structure shows its
    // property pane from the start, which asks for it while the workspace loads, and a workspace
    // without roots takes today's.
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    for (const Case& c : cases) {
        auto ws = control();
        ASSERT_TRUE(ws->Load(wlInfo(QString(), QString(), QString::fromLatin1(c.extra)))) << c.extra;
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "effMode")), c.mode) << c.extra;
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws->MainPane(), "WSEffectiveDate")), *c.date ? QString::fromLatin1(c.date) : today)
            << c.extra;
    }
    EXPECT_TRUE(boxes().isEmpty());

    auto ws = control();
    ASSERT_TRUE(ws->Load(wlInfo(QString(), QString(),
                                "<VALID_COMMANDS><MAIN>A;B</MAIN><PROPERTYPANEL>P</PROPERTYPANEL><MAIN>C</MAIN></VALID_COMMANDS>"
                                "<LEVELS>4</LEVELS><SPACE_TITLE>My title</SPACE_TITLE>")));
    EXPECT_EQ(ws->getValidCommand("MAIN"), "C");
    EXPECT_EQ(ws->getValidCommand("PROPERTYPANEL"), "P");
    EXPECT_EQ(ws->getValidCommand("TRACEPANEL"), "");
    EXPECT_EQ(ws->configuration()->getLevels(), 4);
    EXPECT_EQ(ws->fullSpaceCaption(), "My title");
    // Without roots the tree stays empty and loadData succeeds.
    EXPECT_TRUE(ws->loadData());
    EXPECT_TRUE(wlRows(*ws).isEmpty());
}

// A saved workspace: the shipped template with the roots and the connection it was saved under,
// as the main program opens a saved file (its text inside the request).
QString wlSaved(const QString& rootKey, const QString& project, const QString& database) {
    // (A collection: a structure with roots would first ask for its levels and date.)
    const QString space = QString::fromUtf8(zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR
                                                                             "/../../../data/KvoPLM/config/templates/Item collection.zylitmct")))
                              .replace("</COMPONENTS>", "</COMPONENTS><DATA><ENTITY ITEM.ITEM_KEY=\"" + rootKey +
                                                            "\" ITEM.REVISION=\"A\"/></DATA><CONNECTION_DETAILS USER_NAME=\"anna\" "
                                                            "PROJECT_ID=\"" + project + "\" DATABASEID=\"" + database + "\"/>");
    return "<ZYL_WORKSPACE_INFO><TYPE>ITEM_COLLECTION</TYPE><FILENAME>Saved.zylitmc</FILENAME><CONST_XML_FILE_STRING>" +
           space.mid(space.indexOf("<SPACE>")) + "</CONST_XML_FILE_STRING></ZYL_WORKSPACE_INFO>";
}

// Saved with another database: refused with its box. Saved under another project: it opens with
// what the current project shows; when that is nothing, one sentence says why, and it closes.
TEST_F(WorkspaceLoadTest, AWorkspaceSavedUnderAnotherProjectOpensWithWhatTheProjectShows) {
    {
        auto ws = control();
        ws->setSpaceType(QStringLiteral("ITEM_COLLECTION"));
        EXPECT_FALSE(ws->Load(wlSaved("P-1000", "P100", "other")));
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes().at(0).text.startsWith(res("MSG_SPACE_DIFF_CURRENT_PROJECT"))) << boxes().at(0).text.toStdString();
        EXPECT_EQ(events(), QStringList{"<XML><KEY>1</KEY><ACTION>CLOSE</ACTION></XML>"});
    }
    zyltest::scriptedDialogs().clear();
    {
        // Saved with the login's project left empty, opened under P100, which shows P-1000.
        auto ws = control();
        ws->setSpaceType(QStringLiteral("ITEM_COLLECTION"));
        ASSERT_TRUE(ws->Load(wlSaved("P-1000", "", "local")));
        EXPECT_TRUE(ws->loadData());
        EXPECT_EQ(wlRows(*ws).value(0), "P-1000");
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_TRUE(events().filter("CLOSE").isEmpty());
    }
    {
        // Saved under P200 with the valve stem of P200, which is authorised to P100.
        auto ws = control();
        ws->setSpaceType(QStringLiteral("ITEM_COLLECTION"));
        ASSERT_TRUE(ws->Load(wlSaved("P-3100", "P200", "local")));
        EXPECT_TRUE(ws->loadData());
        EXPECT_EQ(wlRows(*ws).value(0), "P-3100");
        EXPECT_TRUE(boxes().isEmpty());
    }
    {
        // Saved under P200 with an item P100 does not show (here: none of that key at all).
        auto ws = control();
        ws->setSpaceType(QStringLiteral("ITEM_COLLECTION"));
        ASSERT_TRUE(ws->Load(wlSaved("P-9100", "P200", "local")));
        EXPECT_FALSE(ws->loadData());
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes().at(0).text, "This workspace was saved under the project P200, and the project P100 shows none of its "
                                      "objects: choose P200 with File > Change Project... to open it.");
        EXPECT_EQ(events().filter("CLOSE").size(), 1);
        zyltest::scriptedDialogs().clear();
    }
}

TEST_F(WorkspaceLoadTest, TheServersRefusalsOfTheTree) {
    // A root in another mode than the space's: the question names both modes as the server took
    // them (a space without a mode was asked for in work); No closes the workspace, Yes loads the
    // tree in the other mode.
    struct Case {
        const char* mode;
        const char* revision;
        const char* asked;  // the mode named in the question
        const char* other;  // the mode offered
        int answer;
    };
    const Case cases[] = {
        {"Released", "B", "Released", "Work-in-progress", zyl::vb::No},
        {"Released", "B", "Released", "Work-in-progress", zyl::vb::Yes},
        {"", "A", "Work-in-progress", "Released", zyl::vb::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.revision);
        zyltest::scriptedDialogs().clear();
        auto ws = control();
        ASSERT_TRUE(ws->Load(wlInfo(QString::fromLatin1(c.mode), wlRoot("P-1000", QString::fromLatin1(c.revision)))));
        zyltest::scriptedDialogs().planButton(c.answer);
        ws->loadData();
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes().at(0).buttons(), zyl::vb::YesNo);
        EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Exclamation);
        EXPECT_EQ(boxes().at(0).text, QStringLiteral("P-1000 cannot be shown in this mode. Open it in the %1 mode instead of the %2 mode?")
                                          .arg(QString::fromLatin1(c.other), QString::fromLatin1(c.asked)));
        EXPECT_EQ(boxes().at(0).title, QStringLiteral("Cannot open the workspace in the %1 mode").arg(QString::fromLatin1(c.asked)));
        if (c.answer == zyl::vb::No) {
            EXPECT_TRUE(events().contains("<XML><KEY>1</KEY><ACTION>CLOSE</ACTION></XML>"));
            EXPECT_TRUE(wlRows(*ws).isEmpty());
        } else {
            EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), QString::fromLatin1(c.other));
            EXPECT_FALSE(wlRows(*ws).isEmpty());
        }
    }
    // A root the server does not know: the tree stays empty and the reason is shown.
    zyltest::scriptedDialogs().clear();
    auto ws = control(QStringLiteral("2"));
    ASSERT_TRUE(ws->Load(wlInfo(QStringLiteral("Work-in-progress"), wlRoot("P-9999", "A"))));
    ws->loadData();
    EXPECT_TRUE(wlRows(*ws).isEmpty());
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_TRUE(boxes().at(0).text.contains("P-9999")) << boxes().at(0).text.toStdString();
}

// A tree whose reply is refused by the client: one that never arrives whole (larger than the
// client's reply limit, as every level of a structure of a million rows is larger than its
// default), or one that is no reply document (a NUL byte in it). Each is a failure with its
// reason in a box, and the workspace, which has nothing to show, closes: it had stayed open as an
// empty tree beside a property pane of empty rows without headers.
TEST_F(WorkspaceLoadTest, ATreeWhoseReplyIsRefusedIsSaidAndTheWorkspaceCloses) {
    // The workspace's communication, its replies limited to 1 KB.
    struct LimitedWrapper : clsCommWrapper2 {
        bool limit(qint64 bytes) {
            const auto comm = std::dynamic_pointer_cast<zylcomm2::Comm2>(component());
            if (comm) comm->http().setReplyLimit(bytes);
            return comm != nullptr;
        }
    } limited;
    ASSERT_TRUE(limited.limit(1024));
    // A server whose reply holds a NUL byte.
    zyltest::LoopbackHttpServer spoiling;
    spoiling.setReply(zyltest::LoopbackHttpServer::Reply::xml(
        QByteArray("<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses><MethodResponse>"
                   "<MethodID>1</MethodID><ResultCode>OK\0</ResultCode></MethodResponse></MethodResponses></Response>",
                   140)));
    clsCommWrapper2 unreadable;
    ASSERT_TRUE(unreadable.Init(spoiling.host(), spoiling.port(), QStringLiteral("/pdm/servlet"), clsCommWrapper2::commProgId()));
    struct Case {
        const char* what;
        clsCommWrapper2* comm;
        QString told;  // found in the box
    };
    const Case cases[] = {
        {"a reply past the reply limit", &limited, QStringLiteral("reply limit")},
        {"a reply with a NUL byte", &unreadable,
         QStringLiteral("The structure of P-1000 could not be read: the server's reply could not be read.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zyltest::scriptedDialogs().clear();
        auto ws = control();
        ASSERT_TRUE(ws->Load(wlInfo(QStringLiteral("Work-in-progress"), wlRoot("P-1000", "B"))));
        ws->setZYLCommWrapper(c.comm);
        EXPECT_FALSE(ws->loadData());
        EXPECT_TRUE(wlRows(*ws).isEmpty());
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Exclamation);
        EXPECT_TRUE(boxes().at(0).text.contains(c.told)) << boxes().at(0).text.toStdString();
        EXPECT_FALSE(boxes().at(0).text.contains(QStringLiteral("<Response>"))) << boxes().at(0).text.toStdString();
        EXPECT_TRUE(events().contains("<XML><KEY>1</KEY><ACTION>CLOSE</ACTION></XML>")) << events().join('\n').toStdString();
        EXPECT_FALSE(ws->IsDirty()) << "closed without a save question";

        // With its own communication again, the same workspace shows the tree, with no box.
        zyltest::scriptedDialogs().clear();
        ws->setZYLCommWrapper(nullptr);
        EXPECT_TRUE(ws->loadData());
        EXPECT_EQ(wlRows(*ws).size(), 12);
        EXPECT_TRUE(boxes().isEmpty()) << boxes().at(0).text.toStdString();
    }
}

// A workspace counts as changed when it opens only when the user made it in the new-workspace
// dialog; one opened for him with roots (from a row, a query result, a task), an empty one
// and a saved one are unchanged until he changes them.
TEST_F(WorkspaceLoadTest, OnlyAWorkspaceTheUserMadeCountsAsChangedWhenItOpens) {
    const struct {
        const char* what;
        QString info;
        bool dirty;
    } cases[] = {
        {"made in the new-workspace dialog", wlInfo(QStringLiteral("Work-in-progress"), wlRoot("P-1000", "B"), kWlNewByUser), true},
        {"opened from a row", wlInfo(QStringLiteral("Work-in-progress"), wlRoot("P-1000", "B")), false},
        {"an empty collection", QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>ITEM_COLLECTION</TYPE><NEW_BY_USER>1</NEW_BY_USER>"
                                               "</ZYL_WORKSPACE_INFO>"),
         false},
    };
    for (const auto& c : cases) {
        auto ws = control(QStringLiteral("5"));
        ASSERT_TRUE(ws->Load(c.info)) << c.what;
        ASSERT_TRUE(ws->loadData()) << c.what;
        EXPECT_EQ(ws->IsDirty(), c.dirty) << c.what;
        ws->RefreshWorkSpace();
        EXPECT_EQ(ws->IsDirty(), c.dirty) << c.what << " (refreshed)";
    }
}

TEST_F(WorkspaceLoadTest, SavingANewWorkspaceAsksForANameAndStoresItsRoots) {
    auto ws = opened();
    const QString name = QStringLiteral("Pumps %1.zylitms").arg(QDateTime::currentMSecsSinceEpoch());
    // Cancelled: nothing changes and nothing is raised.
    m_events->clear();
    wlAnswerSaveDialog(QString());
    zyl::CallByName(ws.get(), "save");
    EXPECT_TRUE(ws->IsDirty());
    EXPECT_TRUE(ws->NewSpace());
    EXPECT_TRUE(events().isEmpty());

    wlAnswerSaveDialog(name);
    ws->Save();
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    EXPECT_FALSE(ws->IsDirty());
    EXPECT_FALSE(ws->NewSpace());
    EXPECT_EQ(ws->FileFullPath(), name);
    EXPECT_EQ(events(), QStringList{"<XML><KEY>1</KEY><ACTION>SAVE</ACTION></XML>"});
    EXPECT_EQ(ws->SpaceCaption(), name.left(name.size() - 8));

    clsStoreWrapper store;
    const QVariant stored = store.IGetWorkSpaceFile(name);
    ASSERT_TRUE(zyl::IsArray(stored));
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(zyl::vbText(zyl::toArray(stored).at(0, 2))));
    EXPECT_FALSE(doc.selectSingleNode("//DATA/*[@*='P-1000']").isNull()) << doc.xml().toStdString();
    const zyl::XmlNode connection = doc.selectSingleNode("//CONNECTION_DETAILS");
    ASSERT_FALSE(connection.isNull());
    EXPECT_EQ(doc.selectSingleNode("//WORKSPACE_MODE").text(), "Work-in-progress");
    EXPECT_EQ(doc.selectSingleNode("//COMPONENTS/MAIN/LEVELS").text(), "0");

    // A later save stores without a dialog; the saved workspace opens with the same tree.
    ws->setIsDirty(true);
    m_events->clear();
    ws->Save();
    EXPECT_FALSE(ws->IsDirty());
    EXPECT_EQ(events(), QStringList{"<XML><KEY>1</KEY><ACTION>SAVE</ACTION></XML>"});
    auto again = control(QStringLiteral("2"));
    ASSERT_TRUE(again->Load("<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><FILENAME>" + name +
                            "</FILENAME></ZYL_WORKSPACE_INFO>"));
    ASSERT_TRUE(again->loadData());
    EXPECT_EQ(wlRows(*again), wlRows(*ws));
    EXPECT_FALSE(again->IsDirty());
    EXPECT_EQ(again->fullSpaceCaption().left(name.size() - 8), name.left(name.size() - 8));
}

TEST_F(WorkspaceLoadTest, AFailedStoreLeavesTheWorkspaceDirtyAndRaisesNothing) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlWorkspace:SaveWorkSpaceAs"));
    auto ws = opened();
    m_events->clear();
    // A name the store refuses (a path).
    wlAnswerSaveDialog(QStringLiteral("../outside.zylitms"));
    ws->Save();
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_TRUE(ws->IsDirty());
    EXPECT_TRUE(ws->NewSpace());
    EXPECT_TRUE(events().isEmpty());
    EXPECT_EQ(ws->FileFullPath(), "Item structure.zylitmst");
}

TEST_F(WorkspaceLoadTest, ATemplateCarriesNoRootsAndTheWorkspaceKeepsThem) {
    auto ws = opened();
    const QString name = QStringLiteral("Pump template %1.zylitmst").arg(QDateTime::currentMSecsSinceEpoch());
    m_events->clear();
    wlAnswerSaveDialog(name, true);
    ws->SaveAsTemplate();
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    EXPECT_EQ(events(), QStringList{"<XML><KEY>1</KEY><ACTION>SAVE</ACTION></XML>"});
    EXPECT_TRUE(ws->IsDirty());
    EXPECT_TRUE(ws->NewSpace());
    EXPECT_EQ(ws->FileFullPath(), "Item structure.zylitmst");
    clsStoreWrapper store;
    const QVariant general = store.IGetGeneralTemplateFile(name, true);
    ASSERT_TRUE(zyl::IsArray(general));
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(zyl::vbText(zyl::toArray(general).at(0, 2))));
    EXPECT_TRUE(doc.selectSingleNode("//DATA").isNull());
    EXPECT_TRUE(doc.selectSingleNode("//CONNECTION_DETAILS").isNull());
    EXPECT_EQ(ws->keysValuesList()->Count(), 1);
}

TEST_F(WorkspaceLoadTest, TheWorkspaceEventAndTheInfoWriterEscapeOnce) {
    EXPECT_EQ(ctlWorkspace::workspaceEventText("W3", "SAVE"), "<XML><KEY>W3</KEY><ACTION>SAVE</ACTION></XML>");
    EXPECT_EQ(ctlWorkspace::workspaceEventText("a&b", "<X>"), "<XML><KEY>a&amp;b</KEY><ACTION>&lt;X&gt;</ACTION></XML>");
    auto ws = control();
    EXPECT_EQ(ws->buildWorkspaceInfoXml("ITEM_STRUCTURE", "<A/>", "", "", "", ""),
              "<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE></WORKSPACE_MODE><EFFECTIVITY_DATE>"
              "</EFFECTIVITY_DATE><EFFECTIVITY_FROM></EFFECTIVITY_FROM><EFFECTIVITY_THRU></EFFECTIVITY_THRU><ROOT_OBJECTS><A/>"
              "</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>");
    // A type holding markup stays one type.
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(ws->buildWorkspaceInfoXml("X</TYPE><TYPE>Y", "", "R&D", "", "", "")));
    EXPECT_EQ(doc.selectNodes("//TYPE").length(), 1);
    EXPECT_EQ(doc.selectSingleNode("//TYPE").text(), "X</TYPE><TYPE>Y");
    EXPECT_EQ(doc.selectSingleNode("//WORKSPACE_MODE").text(), "R&D");
}

TEST_F(WorkspaceLoadTest, CaptionsByKindAndMode) {
    auto ws = opened(QStringLiteral("4"));
    const QString caption = ws->SpaceCaption();
    const QString date = clsDate().ToDisplayDate(ws->mainPane()->getEffectivityDate());
    struct Case {
        const char* mode;
        const char* title;
        QString expected;
    };
    const Case cases[] = {
        {"Released", "", caption + " (" + res("LBL_WORK_IN_RELEASED") + " " + res("LBL_MODE") + " - " + date + ")"},
        {"Other", "", caption + " ( " + res("LBL_MODE") + " - " + date + ")"},
        {"", "", caption + " ( " + date + " )"},
        {"Released", "Static", "Static"},
    };
    for (const Case& c : cases) {
        zyl::SetProperty(ws.get(), "SpaceMode", QString::fromLatin1(c.mode));
        zyl::SetProperty(ws.get(), "StaticTitle", QString::fromLatin1(c.title));
        EXPECT_EQ(ws->fullSpaceCaption(), c.expected) << c.mode;
    }
}

TEST_F(WorkspaceLoadTest, CleanUpLeavesNoReferenceBehind) {
    auto ws = opened();
    QPointer<QObject> pane = ws->MainPane();
    ws->CleanUp();
    EXPECT_EQ(ws->Host(), nullptr);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(pane.data(), "Workspace")), nullptr);
    EXPECT_FALSE(pane->property("visible").toBool());
    EXPECT_TRUE(boxes().isEmpty());
    // A second clean-up finds nothing left and stops on nothing.
    ws->CleanUp();
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(WorkspaceLoadTest, ClearingTheMainPaneForgetsTheRootsAndEnablesItsWindowAgain) {
    QWidget holder;
    auto ws = opened();
    ws->setParent(&holder);
    ASSERT_EQ(wlRows(*ws).size(), 12);
    m_events->clear();
    ws->ClearMainPane();
    EXPECT_TRUE(wlRows(*ws).isEmpty());
    EXPECT_EQ(ws->keysValuesList()->Count(), 0);
    EXPECT_TRUE(holder.isEnabled());
    EXPECT_EQ(zyl::mousePointer(), 0);
    EXPECT_EQ(events(), QStringList{"<XML><KEY></KEY><ACTION>UPDATE_TITLE_SPACE</ACTION></XML>"});
    // A structure without roots loads nothing and answers True.
    EXPECT_TRUE(ws->mainPane()->Refresh(true));
    EXPECT_TRUE(boxes().isEmpty());
    ws->setParent(nullptr);
}

// Loading shows the panes in the template's layout (main pane left of the column of viewer
// and property pane) with the template's visibility: the property pane beside the main pane,
// the viewer and the trace strip hidden.
TEST_F(WorkspaceLoadTest, LoadingPlacesThePanesAsTheTemplateSays) {
    auto ws = opened();
    ws->show();
    QCoreApplication::processEvents();
    zylsp::clsWorkspaceSplitter* splitter = ws->splitter();
    ASSERT_EQ(splitter->Count(), 4);
    EXPECT_EQ(ws->mainPane()->parentWidget(), splitter->pane(QStringLiteral("MainPane")));
    EXPECT_TRUE(ws->mainPane()->isVisible());
    EXPECT_GT(splitter->pane(QStringLiteral("Pane A"))->Width(), 0);
    EXPECT_EQ(splitter->pane(QStringLiteral("ViewerPane"))->Height(), 0) << "the viewer, below the pane, hidden";
    EXPECT_EQ(splitter->pane(QStringLiteral("Pane B"))->Height(), 0);
    EXPECT_TRUE(splitter->pane(QStringLiteral("Pane B"))->LockHeight());
    EXPECT_LT(ws->mainPane()->width(), ws->width() - 20);
    EXPECT_GE(ws->mainPane()->width(), ws->width() / 3) << "the main pane keeps the larger part";
    EXPECT_TRUE(ws->propertyVisible());
    EXPECT_FALSE(ws->viewerVisible());
    // The shipped template's SPLITTER_WIDTH gives every bar its width.
    EXPECT_EQ(ws->SplitterWidth(), 4);
    for (const QSplitter* bars : splitter->findChildren<QSplitter*>()) EXPECT_EQ(bars->handleWidth(), 4);
    // The commands disabled for objects of no project are the authorization's for the type.
    auto* auth = qobject_cast<IAuthorization*>(zyl::toObject(zyl::GetProperty(m_host.get(), "Auth")));
    ASSERT_NE(auth, nullptr);
    EXPECT_EQ(ws->disableNoneProject(), auth->IAuthorization_getActionsNoneProject(QStringLiteral("ITEM")));
    EXPECT_TRUE(ws->isEnabled());
    EXPECT_TRUE(boxes().isEmpty());
}
