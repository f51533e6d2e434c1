// Sending the selected objects to the ERP component from a real workspace control with the
// main program's Host (anna in P100), each object read afresh from the loopback server, the
// shipped field list and send rules, and the real ERP component recording the send.

#include "ctlMainPane.h"
#include "ctlWorkspace.h"
#include "clsSpaceXmlConfiguration.h"

#include "HostEnvironment.h"

#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsUI_DefWrapper.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "rowset/Recordset.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTableWidget>

// Drives the workspace's send commands and checks what reaches the ERP component, what the user is
// told and what the server records. The fixture signs a session in, registers a recording
// component under the ERP component's name and builds workspaces whose tree rows stand for the
// objects to send. A test runs a command, then reads the recorder's static fields and the texts of
// the scripted message boxes. Both outlive a single send, so tests that run several sends clear
// what they check between them. The last test drops the recorder, lets the real component open its
// dialog, and reads the send back from the history on the server.
[[maybe_unused]] static auto* const workspaceErpHostEnvironment =
    ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);

namespace {

using zylsp::ctlWorkspace;

// The ERP component as the workspace calls it: records the mode and the collection.
class ErpRecorder : public QObject {
    Q_OBJECT
public:
    // These fields are static because the component is created through the registered factory and
    // the tests never hold the instance. They therefore keep their values after the instance is
    // gone, and from one test to the next until reset() runs.
    static inline int calls = 0;
    static inline qint32 mode = 0;
    static inline QVariant fields;
    static inline QString project, objectType;
    static inline QVariant withLogic;
    static void reset() {
        calls = 0;
        mode = 0;
        fields = QVariant();
        project.clear();
        objectType.clear();
        withLogic = QVariant();
    }
    // Invokable so that it can be reached by name through the meta-object. The count goes up
    // before the collection is read, so a call still counts if one of its entries cannot be
    // fetched.
    Q_INVOKABLE bool SendToERP(qint32 intMode, QVariant& colParams) {
        ++calls;
        mode = intMode;
        fields = zyl::CallByName(colParams, "Item", {"FIELDS"});
        project = zyl::vbText(zyl::CallByName(colParams, "Item", {"PROJECT_NAME"}));
        withLogic = zyl::CallByName(colParams, "Item", {"WITH_LOGIC"});
        objectType = zyl::vbText(zyl::CallByName(colParams, "Item", {"OBJECT_TYPE"}));
        return true;
    }
};

// The field table as rows of texts: one list per field, column 0 the name.
QList<QStringList> erpTableRows(const QVariant& table) {
    // Anything that is not an array gives an empty list, so a test that checks the row count first
    // fails there instead of indexing into nothing.
    QList<QStringList> rows;
    if (!zyl::IsArray(table))
        return rows;
    const zyl::VbArray a = zyl::toArray(table);
    // Dimension 1 runs over the fields and dimension 2 over the columns. Both loops use the
    // array's own bounds, upper bound included, so the result starts at 0 whatever the lower
    // bounds are.
    for (int f = a.lbound(1); f <= a.ubound(1); ++f) {
        QStringList row;
        for (int c = a.lbound(2); c <= a.ubound(2); ++c) row << zyl::vbText(a.at(f, c));
        rows << row;
    }
    return rows;
}

class WorkspaceErpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        ErpRecorder::reset();
        // The factory makes a new recorder for every creation, which is harmless because all its
        // state is static.
        zyl::registerComponent(QStringLiteral("zylerp.iclserp"), [] { return std::make_shared<ErpRecorder>(); });
        m_config = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylerp.xml");
        // The field list on disk is kept in memory because one test overwrites it. TearDown writes
        // these bytes back, which also covers a test that stops early on a failed ASSERT.
        m_shipped = zyltest::readFile(m_config);
    }
    void TearDown() override {
        zyltest::writeFile(m_config, m_shipped);
        zyl::unregisterComponent(QStringLiteral("zylerp.iclserp"));
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
    }

    // A collection workspace of the type whose tree holds the objects ("KEY|REV"), all selected
    // when told.
    std::unique_ptr<ctlWorkspace> workspace(const QString& type, const QStringList& objects, bool select = true) {
        // The workspace gets plain pointers to the fixture's host and UI definition, so it must
        // not outlive them. As a local of the test body it is destroyed before TearDown releases
        // the host.
        auto ws = std::make_unique<ctlWorkspace>();
        ws->setHost(m_host.get());
        ws->setObjUI_Def(&m_uiDef);
        ws->setMainType(QStringLiteral("COLLECTION"));
        ws->setSpaceType(type + QStringLiteral("_COLLECTION"));
        EXPECT_TRUE(ws->configuration()->loadXMLString(
            QStringLiteral("<SPACE><SPACE_TYPE>COLLECTION</SPACE_TYPE><SPACE_BASE_CLASS>%1</SPACE_BASE_CLASS><DATASOURCE/>"
                           "<COMPONENTS><MAIN><LEVELS>0</LEVELS><DATE/></MAIN></COMPONENTS></SPACE>")
                .arg(type),
            "erp.zylitms"));
        ws->setSpaceObject(type);
        zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
        const QVariant keys = ws->getKeysForObject(type);
        const zyl::VbArray k = zyl::toArray(keys);
        g->setCols(k.ubound() - k.lbound() + 1);
        // One column per key field, shifted to start at 0: key bounds of 1 to 2 would give columns
        // 0 and 1. The column key is the field's name.
        for (int i = k.lbound(); i <= k.ubound(); ++i) g->setColKey(i - k.lbound(), zyl::vbText(k.at(i)));
        g->setSelectionMode(3);  // list box: rows chosen one by one
        for (const QString& object : objects) {
            g->AddItem(QString());
            const QStringList values = object.split(QLatin1Char('|'));
            // The parts go into the columns in key order, so "P-1100|A" puts P-1100 in column 0
            // and A in column 1 of the row just added.
            for (int c = 0; c < values.size(); ++c) g->setTextMatrix(g->Rows() - 1, c, values[c]);
        }
        // With no objects there is no data row to make current, so the tree is left as it is.
        if (g->Rows() > g->FixedRows())
            g->setRow(g->FixedRows());
        // The flag is written for every data row, so select = false clears the selection
        // explicitly instead of relying on the grid's initial state.
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->setIsSelected(r, select);
        return ws;
    }

    // Each box becomes "title | text", which lets a test check the title with startsWith and the
    // wording with contains.
    static QStringList messages() {
        QStringList texts;
        for (const auto& record : zyltest::scriptedDialogs().records())
            texts << record.title + QStringLiteral(" | ") + record.text;
        return texts;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsUI_DefWrapper m_uiDef;
    QString m_config;
    QByteArray m_shipped;
};

}  // namespace

TEST_F(WorkspaceErpTest, ReleasedItemsReachTheComponentWithTheirConfiguredFields) {
    auto ws = workspace("ITEM", {"P-1100|A", "P-2000|A"});
    ws->SendToERP();
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    ASSERT_EQ(ErpRecorder::calls, 1);
    EXPECT_EQ(ErpRecorder::mode, 1);
    EXPECT_EQ(ErpRecorder::project, QString());
    EXPECT_EQ(ErpRecorder::objectType, QStringLiteral("ITEM"));
    // The type is checked apart from the value because toBool() would also accept a number or a
    // text.
    EXPECT_EQ(ErpRecorder::withLogic.typeId(), QMetaType::Bool);
    EXPECT_TRUE(ErpRecorder::withLogic.toBool());
    const QList<QStringList> rows = erpTableRows(ErpRecorder::fields);
    // An ASSERT, since the lines below index up to row 4. Each row holds the field name and then
    // one value per object, in the order of the tree.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0], (QStringList{"ITEM.ITEM_KEY", "P-1100", "P-2000"}));
    EXPECT_EQ(rows[3], (QStringList{"ITEM.STATUS", "RELEASED", "RELEASED"}));
    EXPECT_EQ(rows[4], (QStringList{"ITEM.ITEM_CLASS", "ASSEMBLY", "STD"}));
}

TEST_F(WorkspaceErpTest, ModesProjectsAndRefusals) {
    struct Case {
        const char* command;
        const char* type;
        QStringList objects;
        int calls;
        qint32 mode;
        const char* project;
        const char* message;  // "" none; else a text the one message box holds
    };
    // Among the rows that expect a call, only mode 2 expects a project name. One refused object
    // holds back the whole selection: P-1100 goes through in other rows, but together with P-1300
    // C the expected number of calls is 0.
    const Case cases[] = {
        {"SendToIndProjForSelWBS", "ITEM", {"W-02|A"}, 1, 2, "P100", ""},
        {"SendToIndProjForSelProjItem", "ITEM", {"P-1100|A"}, 1, 3, "", ""},
        {"SendGenericStructure", "ITEM", {"P-1100|A"}, 1, 4, "", ""},
        // The mode's rule refuses a standard item.
        {"SendToIndProjForSelWBS", "ITEM", {"P-2000|A"}, 0, 0, "", "Work-breakdown element"},
        // Not released: the box names the mode's caption, nothing reaches the component.
        {"SendToERP", "ITEM", {"P-1100|A", "P-1300|C"}, 0, 0, "", "Engineering standard tool"},
        {"SendToERP", "ITEM", {"P-1300|B"}, 0, 0, "", "Engineering standard tool"},
        // Obsolete is sent.
        {"SendToERP", "ITEM", {"P-1300|A"}, 1, 1, "", ""},
        // An object the server does not hold stops the send, named in the message.
        {"SendToERP", "ITEM", {"P-1100|A", "P-9999|A"}, 0, 0, "", "P-9999 A could not be read"},
        // A key holding a wildcard character is no pattern: only that very object is sent.
        {"SendToERP", "ITEM", {"P-1*|A"}, 0, 0, "", "P-1* A could not be read"},
        // Documents: no status or authorization test.
        {"SendToERP", "DOC", {"D-110|A", "D-100|A"}, 1, 1, "", ""},
        {"SendToTP", "ITEM", {"P-1100|A"}, 0, 0, "", ""},
        {"SendGenericItemAndSendToProduction", "ITEM", {"P-1100|A"}, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        ErpRecorder::reset();
        zyltest::scriptedDialogs().clear();
        auto ws = workspace(QString::fromLatin1(c.type), c.objects);
        // Called by name so that the command can be a column of the table.
        zyl::CallByName(ws.get(), QString::fromLatin1(c.command));
        const QString label = QString::fromLatin1(c.command) + " " + c.objects.join(",");
        EXPECT_EQ(ErpRecorder::calls, c.calls) << label.toStdString();
        // After a refusal the recorder holds only its reset values, so mode and project are
        // compared only where a call is expected.
        if (c.calls) {
            EXPECT_EQ(ErpRecorder::mode, c.mode) << label.toStdString();
            EXPECT_EQ(ErpRecorder::project, QString::fromLatin1(c.project)) << label.toStdString();
        }
        const QStringList shown = messages();
        if (*c.message) {
            // A failed ASSERT leaves the whole test, so the remaining cases are not run. It is
            // needed because shown[0] is read next.
            ASSERT_EQ(shown.size(), 1) << label.toStdString();
            EXPECT_TRUE(shown[0].contains(QString::fromLatin1(c.message))) << shown[0].toStdString();
            EXPECT_TRUE(shown[0].startsWith("Cannot send the objects | ")) << shown[0].toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << label.toStdString() << ": " << shown.join("\n").toStdString();
        }
    }
}

TEST_F(WorkspaceErpTest, NothingSelectedSendsNothing) {
    auto ws = workspace("ITEM", {"P-1100|A"}, false);
    // Clearing the flags still leaves the first row current, so the current row is taken away too.
    ws->mainPane()->TreeExplorer()->model()->setRow(-1);
    ws->SendToERP();
    EXPECT_EQ(ErpRecorder::calls, 0);
    EXPECT_TRUE(messages().isEmpty());
    // An empty tree neither.
    auto empty = workspace("ITEM", {});
    empty->SendToERP();
    EXPECT_EQ(ErpRecorder::calls, 0);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(WorkspaceErpTest, ABadFieldListIsToldNamingTheFile) {
    const char* const configs[] = {
        "<ZYL_ERP><OBJECT_FIELDS><DOC><DOC.DOC_KEY/></DOC></OBJECT_FIELDS></ZYL_ERP>",
        "<ZYL_ERP><OBJECT_FIELDS><ITEM><ITEM.ITEM_KEY/><ITEM.REVISION/><ITEM.STATUS/><ITEM.ITEM_CLASS/></ITEM>"
        "</OBJECT_FIELDS></ZYL_ERP>",
        "not xml",
    };
    for (const char* config : configs) {
        zyltest::scriptedDialogs().clear();
        // Written before the workspace is built, so both its creation and the send see the
        // replaced file.
        zyltest::writeFile(m_config, QByteArray(config));
        auto ws = workspace("ITEM", {"P-1100|A"});
        ws->SendToERP();
        EXPECT_EQ(ErpRecorder::calls, 0) << config;
        const QStringList shown = messages();
        ASSERT_EQ(shown.size(), 1) << config;
        EXPECT_TRUE(shown[0].contains(m_config)) << shown[0].toStdString();
    }
    // A configured field the server does not know is answered empty by the server and sent so.
    zyltest::scriptedDialogs().clear();
    zyltest::writeFile(m_config, QByteArray("<ZYL_ERP><OBJECT_FIELDS><DOC><DOC.DOC_KEY/><FILE.FILE_NAME/></DOC>"
                                            "</OBJECT_FIELDS></ZYL_ERP>"));
    auto ws = workspace("DOC", {"D-100|A"});
    ws->SendToERP();
    EXPECT_EQ(ErpRecorder::calls, 1);
}

TEST_F(WorkspaceErpTest, TheProjectComesFromTheConnectionRecord) {
    // An empty tree is enough here, because nothing is sent and only the lookups are called.
    auto ws = workspace("ITEM", {});
    EXPECT_EQ(ws->GetProjectName(), QStringLiteral("P100"));
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("conn.xml"));
    zyltest::writeFile(other, QByteArray("<Connection><ConnectInfo><PROJECT_ID>P&amp;2</PROJECT_ID></ConnectInfo></Connection>"));
    // The file holds P&amp;2 and the expected text is P&2, so the value must come back with its
    // XML entity decoded. A missing node and a missing file both give an empty text without a box.
    EXPECT_EQ(ws->GetNodeTextFromFile(other, "Connection/ConnectInfo/PROJECT_ID"), QStringLiteral("P&2"));
    EXPECT_EQ(ws->GetNodeTextFromFile(other, "Connection/ConnectInfo/NONE"), QString());
    EXPECT_EQ(ws->GetNodeTextFromFile(other + ".missing", "Connection"), QString());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(WorkspaceErpTest, TheErpComponentRecordsTheSendInTheObjectsHistory) {
    zyl::unregisterComponent(QStringLiteral("zylerp.iclserp"));  // the real component, from the plugin folder
    auto ws = workspace("ITEM", {"P-1100|A", "P-2000|A"});
    // Stays -1 if the dialog never appears or has no such grid, so the check after the send fails
    // in either case.
    int columns = -1;
    QString mode;
    // Has to be set up before SendToERP, which does not return while the modal dialog is open. The
    // callback notes what the dialog shows and then clicks OK to let the send go on.
    zyltest::whenModalShown([&](QDialog* dialog) {
        auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("grdFields"));
        if (grid)
            columns = grid->columnCount();
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lblMode")))
            mode = label->text();
        // A picture of the dialog as its user sees it, when asked for.
        if (!qEnvironmentVariable("ZYL_ERP_PNG").isEmpty())
            dialog->grab().save(qEnvironmentVariable("ZYL_ERP_PNG"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ws->SendToERP();
    // Two objects are sent, and 3 equals the width of the field table in the first test: the name,
    // P-1100 and P-2000.
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(mode, "Send as: Engineering standard tool") << "the send by the caption the user knows it by";
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();

    // The object's send history lists it.
    clsRequestWrapper request;
    // Asks for two history fields of one object, named by its full key: item key and revision.
    request.setobjects(QStringLiteral("<OBJECTS><SELECT_FIELDS><ERP_HISTORY.MODE>TRG</ERP_HISTORY.MODE>"
                                      "<ERP_HISTORY.USER_NAME>TRG</ERP_HISTORY.USER_NAME></SELECT_FIELDS>"
                                      "<IN_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1100</ITEM.ITEM_KEY>"
                                      "<ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT></OBJECTS>"));
    clsCommWrapper2 comm;
    QString code;
    QVariant messagesValue;
    const QString reply = comm.SendRequest(request.buildrequest("QuerySendToErpHistory"), code, messagesValue);
    ASSERT_EQ(code, QStringLiteral("OK"));
    auto records = zyl::Recordset::open(reply);
    // Guards the dereferences below when the reply cannot be opened as a recordset.
    ASSERT_TRUE(records);
    // At least one entry, not exactly one, so further entries for the same object do not fail the
    // test. Only the first record is compared.
    ASSERT_GE(records->RecordCount(), 1);
    records->MoveFirst();
    EXPECT_EQ(zyl::vbText(records->Fields().Item(QStringLiteral("ERP_HISTORY.MODE")).Value()), QStringLiteral("SEND2ERP"));
    EXPECT_EQ(zyl::vbText(records->Fields().Item(QStringLiteral("ERP_HISTORY.USER_NAME")).Value()), QStringLiteral("anna"));
}

#include "WorkspaceErpTest.moc"
