// The preferences: reading the intervals in the unit the dialog shows, writing them back in
// seconds (the refresh interval with its leading blank), the dialog's controls, its warning
// for a text that is no number, and Enter and Escape closing without accepting.

#include "TaskListTestSupport.h"
#include "TestSupport.h"
#include "clsPreferences.h"
#include "clsXmlWrapper.h"
#include "frmPreferences.h"
#include "modTaskList.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// A settings document with the three preference elements, and the object on it.
struct PreferencesFixture {
    clsXmlWrapper doc;
    clsPreferences prefs;
    PreferencesFixture(const QString& refresh, const QString& refreshUnit, const QString& mark, const QString& markUnit,
                       const QString& wrap = "0") {
        QString err;
        const QString text = "<TASK_LIST><PREFERENCE><REFRESH_LIST_EVERY Interval=\"" + refresh + "\" TimeUnit=\"" +
                             refreshUnit + "\"/><MARK_AS_READ_AFTER Interval=\"" + mark + "\" TimeUnit=\"" + markUnit +
                             "\"/><WORDWRAP Active=\"" + wrap + "\"/></PREFERENCE></TASK_LIST>";
        EXPECT_TRUE(doc.loadXml(text, err)) << err.toStdString();
        prefs.setPreferenceNode(doc.selectSingleNode("//TASK_LIST/PREFERENCE"));
    }
    QString attr(const char* element, const char* name) const {
        return doc.selectSingleNode(QString("//") + element).getAttribute(name);
    }
};

struct PrefRoundTrip {
    const char* refresh;
    const char* refreshUnit;
    const char* mark;
    const char* markUnit;
    int shownRefresh;
    int shownMark;
    const char* writtenRefresh;
    const char* writtenMark;
};

}  // namespace

// Reading rounds seconds to whole minutes (a half to the even neighbour); OK without
// changes writes seconds back, the refresh interval with a blank in place of the sign.
TEST(TaskPreferences, ReadsInTheShownUnitAndWritesSecondsBack) {
    const PrefRoundTrip cases[] = {
        {"300", "1", "30", "0", 5, 30, " 300", "30"},
        {"150", "1", "90", "1", 2, 2, " 120", "120"},
        {"0", "0", "30", "1", 0, 0, " 0", "0"},
        {"45", "0", "5", "0", 45, 5, " 45", "5"},
        // A value the dialog can write (999 minutes) reads back.
        {"59940", "1", "59940", "1", 999, 999, " 59940", "59940"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.refresh) + "/" + c.refreshUnit + " " + c.mark + "/" + c.markUnit);
        PreferencesFixture f(c.refresh, c.refreshUnit, c.mark, c.markUnit);
        f.prefs.LoadPreferences();
        EXPECT_EQ(f.prefs.RefreshInterval(), c.shownRefresh);
        EXPECT_EQ(f.prefs.MarkInterval(), c.shownMark);
        f.prefs.SavePreferences();
        EXPECT_EQ(f.attr("REFRESH_LIST_EVERY", "Interval"), c.writtenRefresh);
        EXPECT_EQ(f.attr("MARK_AS_READ_AFTER", "Interval"), c.writtenMark);
        EXPECT_EQ(f.attr("REFRESH_LIST_EVERY", "TimeUnit"), c.refreshUnit);
        EXPECT_EQ(f.attr("MARK_AS_READ_AFTER", "TimeUnit"), c.markUnit);
    }
}

TEST(TaskPreferences, WordWrapIsWrittenAsOneOrZero) {
    for (bool on : {true, false}) {
        PreferencesFixture f("60", "0", "5", "0", on ? "0" : "1");
        f.prefs.LoadPreferences();
        f.prefs.setWordWrap(on);
        f.prefs.SavePreferences();
        EXPECT_EQ(f.attr("WORDWRAP", "Active"), on ? "1" : "0");
    }
}

// A malformed PREFERENCE part fails the reading with an error the caller shows.
TEST(TaskPreferences, MalformedPreferencesFailTheReading) {
    const struct {
        const char* text;
        qint32 error;
    } cases[] = {
        {"<PREFERENCE><MARK_AS_READ_AFTER Interval=\"5\" TimeUnit=\"0\"/><WORDWRAP Active=\"0\"/></PREFERENCE>", 91},
        {"<PREFERENCE><REFRESH_LIST_EVERY TimeUnit=\"0\"/><MARK_AS_READ_AFTER Interval=\"5\" TimeUnit=\"0\"/><WORDWRAP Active=\"0\"/></PREFERENCE>", 94},
        {"<PREFERENCE><REFRESH_LIST_EVERY Interval=\"ten\" TimeUnit=\"0\"/><MARK_AS_READ_AFTER Interval=\"5\" TimeUnit=\"0\"/><WORDWRAP Active=\"0\"/></PREFERENCE>", 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clsXmlWrapper doc;
        QString err;
        ASSERT_TRUE(doc.loadXml(c.text, err));
        clsPreferences prefs;
        prefs.setPreferenceNode(doc.selectSingleNode("//PREFERENCE"));
        EXPECT_EQ(zyltest::errorOf([&] { prefs.LoadPreferences(); }), c.error);
    }
}

class TaskPreferencesDialog : public ::testing::Test {
protected:
    void SetUp() override { zyltest::scriptedDialogs().clear(); }
    zyltest::ScriptedDialogsScope m_dialogs;
};

// The dialog shows the stored values in their units; OK accepts what the controls hold.
TEST_F(TaskPreferencesDialog, ShowsTheValuesAndOkAcceptsTheControls) {
    PreferencesFixture f("300", "1", "30", "0");
    bool seen = false;
    zyltest::whenModalShown([&](QDialog* d) {
        auto* form = qobject_cast<frmPreferences*>(d);
        ASSERT_TRUE(form);
        seen = true;
        EXPECT_EQ(form->txtIntervalRef()->text(), "5");
        EXPECT_EQ(form->UpDownRef()->value(), 5);
        EXPECT_EQ(form->cmbTimeUnitRef()->currentIndex(), 1);
        EXPECT_EQ(form->txtIntervalMark()->text(), "30");
        EXPECT_EQ(form->cmbTimeUnitMark()->currentIndex(), 0);
        EXPECT_EQ(form->cmbTimeUnitRef()->count(), 2);
        EXPECT_EQ(form->cmbTimeUnitRef()->itemText(0), modTaskList::ResText("LBL_TASK_SECOND"));
        EXPECT_EQ(form->windowTitle(), modTaskList::ResText("LBL_TASK_PREFERENCES_TITLE"));
        EXPECT_FALSE(form->chkWordWrap()->isChecked());
        form->chkWordWrap()->click();
        form->cmdOK()->click();
    });
    f.prefs.Show();
    ASSERT_TRUE(seen);
    ASSERT_TRUE(f.prefs.OK());
    f.prefs.SavePreferences();
    EXPECT_EQ(f.attr("REFRESH_LIST_EVERY", "Interval"), " 300");
    EXPECT_EQ(f.attr("REFRESH_LIST_EVERY", "TimeUnit"), "1");
    EXPECT_EQ(f.attr("MARK_AS_READ_AFTER", "Interval"), "30");
    EXPECT_EQ(f.attr("WORDWRAP", "Active"), "1");
}

// Changing the unit does not convert the number: 2 seconds switched to minutes are 2
// minutes, written as 120 seconds.
TEST_F(TaskPreferencesDialog, SwitchingTheUnitKeepsTheNumber) {
    PreferencesFixture f("2", "0", "5", "0");
    zyltest::whenModalShown([&](QDialog* d) {
        auto* form = qobject_cast<frmPreferences*>(d);
        ASSERT_TRUE(form);
        form->cmbTimeUnitRef()->setCurrentIndex(1);
        form->cmdOK()->click();
    });
    f.prefs.Show();
    ASSERT_TRUE(f.prefs.OK());
    f.prefs.SavePreferences();
    EXPECT_EQ(f.attr("REFRESH_LIST_EVERY", "Interval"), " 120");
    EXPECT_EQ(f.attr("REFRESH_LIST_EVERY", "TimeUnit"), "1");
}

// A letter or an emptied box: the warning, then 0 in the box, the up-down control and the
// stored value; a typed number moves the up-down control.
TEST_F(TaskPreferencesDialog, TextThatIsNoNumberBecomesZeroWithAWarning) {
    for (const char* typed : {"x", ""}) {
        SCOPED_TRACE(typed);
        zyltest::scriptedDialogs().clear();
        PreferencesFixture f("60", "0", "5", "0");
        zyltest::whenModalShown([&](QDialog* d) {
            auto* form = qobject_cast<frmPreferences*>(d);
            ASSERT_TRUE(form);
            form->txtIntervalRef()->setText("7");
            EXPECT_EQ(form->UpDownRef()->value(), 7);
            form->txtIntervalRef()->setText(typed);
            EXPECT_EQ(form->txtIntervalRef()->text(), "0");
            EXPECT_EQ(form->UpDownRef()->value(), 0);
            form->cmdOK()->click();
        });
        f.prefs.Show();
        const auto& records = zyltest::scriptedDialogs().records();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0].text, modTaskList::ResText("MSG_TASK_ERR_NOT_NUMERIC"));
        EXPECT_EQ(records[0].icon(), zyl::vb::Exclamation);
        EXPECT_EQ(records[0].title, modTaskList::ResText("LBL_TASK_PREFERENCES_TITLE"));
        EXPECT_EQ(f.prefs.RefreshInterval(), 0);
        f.prefs.SavePreferences();
        EXPECT_EQ(f.attr("REFRESH_LIST_EVERY", "Interval"), " 0");
    }
}

// Enter on a text box, a unit list or the check box, and Escape, close without accepting.
TEST_F(TaskPreferencesDialog, EnterAndEscapeCloseWithoutAccepting) {
    const struct {
        const char* control;
        Qt::Key key;
    } cases[] = {{"txtIntervalRef", Qt::Key_Return}, {"cmbTimeUnitMark", Qt::Key_Return},
                 {"chkWordWrap", Qt::Key_Enter}, {"txtIntervalMark", Qt::Key_Escape}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        PreferencesFixture f("60", "0", "5", "0");
        bool closed = false;
        zyltest::whenModalShown([&](QDialog* d) {
            auto* w = d->findChild<QWidget*>(c.control);
            ASSERT_TRUE(w);
            d->activateWindow();
            w->setFocus();
            QTest::keyClick(w, c.key);
            closed = !d->isVisible();
        });
        f.prefs.Show();
        EXPECT_TRUE(closed);
        EXPECT_FALSE(f.prefs.OK());
    }
}
