// Saving through the attributes control against the server: the mandatory check before
// anything is sent, create and update with their outcome in LastActionResponse, the
// category row of the grid data, and the execute event.

#include "AttrsTestSupport.h"
#include "FakeAttrsControl.h"

#include "ctlAttributes.h"
#include "clsResponse.h"

#include "Dialogs.h"
#include "FlexGrid.h"
#include "PdmTestServer.h"
#include "Variant.h"
#include "VbError.h"
#include "clsSharedRes.h"

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

// Runs the save path without a window: load a type and state, write values through
// SetAttributeProperty, then call CreateObject or UpdateObject. Requests pass through a recording
// Comm, so a test can see what was sent and also that nothing was. Both save calls answer false
// even when they succeed, so success is read from the result code in LastActionResponse. The
// update tests call DisplayObject between loading and editing, which gives the control the values
// to compare with.
QVariant asList(const QStringList& values) { return zyl::vbArray(zyl::VbArray::fromStrings(values)); }

// One resource object serves all calls; expected messages are looked up by key, so the tests do
// not depend on their wording.
QString asText(const QString& key) {
    static clsSharedRes resource;
    return resource.strResString(key);
}

// Members are destroyed in reverse order, so the control goes before the recorder it was given by
// pointer.
class AttributesControlSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host().server()->control(QStringLiteral("reseed")));
        m_control.Init();
        // Without a container Init gives the control a Comm of its own, so the recorder is put in
        // after it.
        m_control.setComm(&m_comm);
    }
    // Without values an invalid QVariant is passed, as for an object that does not exist yet. This
    // only loads; a test that needs the server's values calls DisplayObject itself.
    void loadItem(int state, const QString& mode, const QStringList& values = {}) {
        ASSERT_TRUE(m_control.Load(QStringLiteral("ITEM"), state, QVariant(),
                                   values.isEmpty() ? QVariant() : asList(values), mode, false, true, false));
    }
    void set(const char* attr, const QString& value) {
        m_control.SetAttributeProperty(QString::fromLatin1(attr), QStringLiteral("VALUE"), value, false);
    }
    // Gives null when there is no response or it is of another type, so callers check it before
    // reading the result code.
    clsResponse* response() { return qobject_cast<clsResponse*>(zyl::toObject(m_control.LastActionResponse())); }

    zyltest::ScriptedDialogsScope m_dialogs;
    AttrsEnvironment m_env;
    RecordingAttrsComm m_comm;
    ctlAttributes m_control;
};

TEST_F(AttributesControlSaveTest, MissingMandatoryValuesRaiseTheListAndSendNothing) {
    loadItem(ctlAttributes::Create, QStringLiteral("UI_ENABLED_CREATE"));
    set("ITEM.ITEM_KEY", QString());
    try {
        m_control.CreateObject();
        // Reached only when CreateObject returns normally, which would mean the mandatory check
        // let the empty key through.
        FAIL() << "no error raised";
    } catch (const zyl::VbError& error) {
        EXPECT_EQ(error.number(), zyl::err::UserError);
        const QStringList parts = error.description().split(QLatin1Char('\n'));
        // The message is one opening line, the labels of the missing attributes and two closing
        // lines, so a single missing attribute already makes four lines.
        ASSERT_GE(parts.size(), 4);
        EXPECT_EQ(parts.first(), asText(QStringLiteral("MSG_MANDATORY_FIELDS_1")));
        EXPECT_EQ(parts.at(parts.size() - 2), asText(QStringLiteral("MSG_MANDATORY_FIELDS_2")));
        EXPECT_EQ(parts.last(), asText(QStringLiteral("MSG_MANDATORY_FIELDS_3")));
        EXPECT_TRUE(error.description().contains(cell(*m_control.fg()->model(), QStringLiteral("ITEM.ITEM_KEY"),
                                                      QStringLiteral("LABEL"))));
    }
    // The check comes before any traffic: no request was recorded, and no response exists that
    // could be taken for the outcome of a save.
    EXPECT_TRUE(m_comm.requests.isEmpty());
    EXPECT_FALSE(m_control.LastActionResponse().isValid());
}

TEST_F(AttributesControlSaveTest, CreateAnswersFalseAndTheNewObjectIsTheControlsObject) {
    loadItem(ctlAttributes::Create, QStringLiteral("UI_ENABLED_CREATE"));
    set("ITEM.ITEM_KEY", QStringLiteral("P-9000"));
    set("ITEM.REVISION", QStringLiteral("A"));
    set("ITEM.ITEM_NAME", QStringLiteral("Seal <ring> & cap"));
    QString missing;
    // The missing list is printed if this fails; otherwise CreateObject below would raise an error
    // whose cause is harder to see.
    ASSERT_TRUE(m_control.CheckMandatory(missing)) << missing.toStdString();
    EXPECT_FALSE(m_control.CreateObject());
    ASSERT_NE(response(), nullptr);
    EXPECT_EQ(response()->ResultCode(), "OK");
    // Saving takes exactly one request.
    EXPECT_EQ(m_comm.methods(), QStringList{"CreateObj"});
    // The control takes over the key of the object it created, so the DisplayObject call below can
    // fetch that object without another Load.
    EXPECT_EQ(zyl::toArray(m_control.ObjectValues()).toStringList().value(0), "P-9000");
    // Shown again from the server: the name came back unchanged.
    m_control.DisplayObject();
    EXPECT_EQ(m_control.GetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE")),
              "Seal <ring> & cap");
}

TEST_F(AttributesControlSaveTest, UpdateSendsTheChangedNameAndTheServerKeepsIt) {
    loadItem(ctlAttributes::Update, QStringLiteral("UI_ENABLED_UPDATE"), {"P-1000", "B"});
    // The server's values have to be in the grid before the edit, so that the new name counts as a
    // change.
    m_control.DisplayObject();
    set("ITEM.ITEM_NAME", QStringLiteral("Pump, revised"));
    EXPECT_FALSE(m_control.UpdateObject());
    ASSERT_NE(response(), nullptr);
    EXPECT_EQ(response()->ResultCode(), "OK");
    EXPECT_TRUE(m_control.isUpdated());
    // A second control that never saw the edit reads the object, so the new name can only come
    // from the server.
    ctlAttributes reader;
    reader.Init();
    ASSERT_TRUE(reader.Load(QStringLiteral("ITEM"), ctlAttributes::Display, QVariant(), asList({"P-1000", "B"}),
                            QStringLiteral("UI_ENABLED_UPDATE"), false, true, false));
    reader.DisplayObject();
    EXPECT_EQ(reader.GetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE")), "Pump, revised");
}

TEST_F(AttributesControlSaveTest, AnotherObjectShownIsComparedWithItsOwnValues) {
    loadItem(ctlAttributes::Update, QStringLiteral("UI_ENABLED_UPDATE"), {"P-1000", "B"});
    m_control.DisplayObject();
    // The same control set up for another object: nothing edited, nothing to send.
    loadItem(ctlAttributes::Update, QStringLiteral("UI_ENABLED_UPDATE"), {"P-1300", "C"});
    m_control.DisplayObject();
    // Showing the two objects sent queries of its own; they are dropped so that only what
    // UpdateObject sends is counted.
    m_comm.requests.clear();
    m_control.UpdateObject();
    // If the values of P-1000 B were still the basis for comparison, every differing attribute of
    // P-1300 C would look edited and be sent.
    EXPECT_FALSE(m_control.isUpdated());
    EXPECT_TRUE(m_comm.requests.isEmpty()) << m_comm.requests.join("\n").toStdString();
}

TEST_F(AttributesControlSaveTest, TheCategoryRowFollowsTheClassificationPreferences) {
    struct Case {
        const char* name;
        QString type;
        QString preference;
        QString value;
        bool extraRow;
    };
    // The extra row needs both the preference of the same type and the exact text "Yes": lower
    // case "yes" does not count, nor does the document's preference for an item.
    const Case cases[] = {
        {"document, Yes", "DOC", "AUTHOR_MUST_CLASSIFY_DOC", "Yes", true},
        {"document, yes in lower case", "DOC", "AUTHOR_MUST_CLASSIFY_DOC", "yes", false},
        {"item with the document's preference", "ITEM", "AUTHOR_MUST_CLASSIFY_DOC", "Yes", false},
        {"item, Yes", "ITEM", "AUTHOR_MUST_CLASSIFY_ITEM", "Yes", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AgCountingMetaData::preferences.clear();
        // All three preferences start at "No", so the one set next is the only one that can add a
        // row.
        for (const char* p : {"AUTHOR_MUST_CLASSIFY_ITEM", "AUTHOR_MUST_CLASSIFY_DOC", "AUTHOR_MUST_CLASSIFY_MATERIAL"})
            AgCountingMetaData::preferences.insert(QString::fromLatin1(p), QStringLiteral("No"));
        AgCountingMetaData::preferences.insert(c.preference, c.value);
        ASSERT_TRUE(m_control.Load(c.type, ctlAttributes::Create, QVariant(), QVariant(),
                                   QStringLiteral("UI_ENABLED_CREATE"), false, true, false));
        const QStringList rows = nameValueRows(m_control.arrGridData());
        // Counts the rows naming the type's category: one is the grid's own, so two or more mean
        // that the extra one was added.
        const int categoryRows = int(rows.filter(c.type + QStringLiteral(".CATEGORY_ID=")).size());
        // The grid holds its own category row; the classification appends one more at the end.
        EXPECT_EQ(rows.last().startsWith(c.type + QStringLiteral(".CATEGORY_ID=")), c.extraRow);
        EXPECT_EQ(categoryRows >= 2, c.extraRow);
    }
    // The preferences are static and outlive the fixture, so they would otherwise reach later
    // tests.
    AgCountingMetaData::preferences.clear();
}

TEST_F(AttributesControlSaveTest, UpdateAttributesAsksTheHostToSave) {
    QStringList events;
    // The lambda runs directly while the signal is emitted, so the list is filled by the time
    // UpdateAttributes returns.
    QObject::connect(&m_control, &ctlAttributes::ExecuteEvent, [&events](const QString& xml) { events << xml; });
    // Nothing is saved here: the call only raises the event and answers false.
    EXPECT_FALSE(m_control.UpdateAttributes());
    EXPECT_EQ(events, QStringList{"<XML><METHOD>UpdateObject</METHOD></XML>"});
}

TEST_F(AttributesControlSaveTest, DisplayWithoutKeysOrValuesDoesNothing) {
    // No Load has run, so the control has neither keys nor values to ask the server with; it
    // answers false without an error.
    EXPECT_FALSE(m_control.DisplayObject());
    EXPECT_TRUE(m_comm.requests.isEmpty());
}

}  // namespace
