/*
 * Plays a user at the client program: it starts the program in this process against a test server,
 * acts on it with mouse and key events and reads back what its windows show. SetUp makes the
 * server, the per-user tree, the environment and the dialog service; startProgram then logs in,
 * the journey goes from step to step, and TearDown closes the program and takes these things away
 * in turn. Dialogs are announced before the action that raises them, because the action runs its
 * modal loop to the end; timers running inside that loop answer them and report the unannounced
 * ones. The state shared between the parts is the current step, the announced boxes and dialogs,
 * and the list of dialogs being acted on. Programs beside this one are reached in two ways: the
 * task list through a desktop and its accessibility tree, a journey's other parts as child
 * processes of the same test program.
 */
#include "JourneySupport.h"
#include "CopyTree.h"

#include "Application.h"
#include "FrmMain.h"
#include "MainFrame.h"
#include "Start.h"

#include "ModGeneral.h"
#include "VbError.h"
#include "VbErrorTable.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNodeList.h"
#include "modEnvironment.h"

#include "FlexGrid.h"
#include "FlexDataObject.h"
#include "FlexGridPainter.h"
#include "remote/RemoteBus.h"
#include "remote/SingleInstance.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPdfDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QContextMenuEvent>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <QWidgetAction>
#include <QXmlStreamReader>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cstdio>

#include <signal.h>

namespace journeys {

namespace {

// Set by the build. The shipped tree (share/KvoPLM), the plug-ins and the programs under bin are
// found below it, and so are the pictures unless ZYL_TEST_REPORT_DIR names another folder.
const QString kBuildDir = QStringLiteral(ZYL_BUILD_DIR);
// The environment of a part played by another program (Journey::playRole).
const char kRoleVariable[] = "ZYL_JOURNEY_ROLE";
// Carries the port of the parent's server. While it is set, startServer attaches to that server
// instead of starting one, so both programs see the same data.
const char kRolePortVariable[] = "ZYL_JOURNEY_PORT";
// Carries a per-user tree to go on using. Without it SetUp takes the fresh temporary folder it has
// just made.
const char kRoleAppDataVariable[] = "ZYL_JOURNEY_APPDATA";

// For GoogleTest's streams and printf, which do not take a QString. The result is a temporary:
// str(x).c_str() is good until the end of the full expression it stands in, so the pointer must
// not be kept.
std::string str(const QString& text) { return text.toStdString(); }

// The journey running, as a filter selects it: "<Fixture>.<Name>" ("Journey.<Name>", or the
// derived fixture's name); empty outside a journey.
QString runningJourney() {
    // GoogleTest gives null here while no test runs, as in the SetUp of a global environment.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name()) : QString();
}

// The line a program playing a part of a journey prints as it starts the journey (playRole
// reads it in its output).
QString partPlayedLine(const QString& part, const QString& journey) {
    // SetUp prints this line and runRole looks for it in the child's output. Both build it here,
    // so a change of the wording cannot part the two.
    return QStringLiteral("[journey part] %1 in %2").arg(part, journey);
}

// Set in the process that runs one journey of a run that selected several (below).
const char kAloneVariable[] = "ZYL_JOURNEY_ALONE";

// A journey is a whole program's life: the main program's start-up makes process-wide state that
// only the process's end takes away (the application object and its controller, the shared
// resources, the connection and the components' settings read from the first journey's per-user
// tree and server port, the bus objects it serves). A second journey in the same process found
// that program still there: its start made no new one and showed no login dialog, and every
// journey from the second on failed. So a run that selects several journeys (a filter naming
// two, or none) runs each in a process of its own, one after the other, inside a session bus of
// its own, as CTest runs them: the output of each is shown, a failing one fails the run with its
// failures, and the run's own tests are then skipped (each has run already). A run of one
// journey runs it here, as before.
class OneProcessPerJourney : public ::testing::Environment {
public:
    // Lists the journeys the filter selected, runs each as a child of this process and ends in a
    // failure or a skip, either of which keeps GoogleTest from running the tests here as well.
    void SetUp() override {
        // A process started below carries the first mark, one started by runRole the second. Both
        // run their journey themselves and do not split the run again.
        if (qEnvironmentVariableIsSet(kAloneVariable) || qEnvironmentVariableIsSet(kRoleVariable)) return;
        const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
        QStringList selected;
        // Walks every registered test and asks should_run, which GoogleTest has worked out from
        // the filter before the environments are set up.
        for (int i = 0; i < unit->total_test_suite_count(); ++i) {
            const ::testing::TestSuite* suite = unit->GetTestSuite(i);
            for (int j = 0; j < suite->total_test_count(); ++j)
                if (suite->GetTestInfo(j)->should_run())
                    selected << QString::fromUtf8(suite->name()) + QLatin1Char('.') + QString::fromUtf8(suite->GetTestInfo(j)->name());
        }
        // With one journey, or none, there is nothing to keep apart: returning without a skip lets
        // GoogleTest run it in this process.
        if (selected.size() < 2) return;
        // Each process stops its journey at the suite's limit; this one waits a little longer.
        const int limit = qEnvironmentVariableIntValue("ZYL_TEST_TIMEOUT") > 0 ? qEnvironmentVariableIntValue("ZYL_TEST_TIMEOUT") : 120;
        QStringList failed;
        for (const QString& journey : std::as_const(selected)) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kAloneVariable), QStringLiteral("1"));
            // The child inherits the environment, so it would write its report to the same file as
            // this run and the two would overwrite each other.
            environment.remove(QStringLiteral("GTEST_OUTPUT"));
            QProcess program;
            program.setProcessEnvironment(environment);
            program.setProcessChannelMode(QProcess::MergedChannels);
            // Everything after "--" is the command dbus-run-session runs inside the new bus. The
            // filter is the full "Suite.Name", so the child selects just this journey.
            program.start(QStringLiteral("dbus-run-session"),
                          {QStringLiteral("--"), QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + journey});
            // With ZYL_TEST_TIMEOUT at 300 this waits 330 seconds; unset, zero or not a number, it
            // falls back to 120 and waits 150. The margin lets the child's own limit strike first,
            // so that its output tells which step hung.
            const bool ended = program.waitForFinished((limit + 30) * 1000);
            if (!ended) {
                program.kill();
                // Waits for the killed process to be gone, so that its last output can be read and
                // the QProcess is not destroyed while it still runs.
                program.waitForFinished(5000);
            }
            const QString output = QString::fromUtf8(program.readAll());
            std::printf("---- %s, in a process of its own ----\n%s", str(journey).c_str(), str(output).c_str());
            // Three things make a pass: the child ended in time, it did not crash, and its exit
            // code is 0. dbus-run-session hands on the exit code of the program it ran, so a
            // failed journey shows here.
            const bool passed = ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
            std::printf("---- %s: %s ----\n", str(journey).c_str(), passed ? "passed" : ended ? "FAILED" : "FAILED (did not end in time)");
            std::fflush(stdout);
            if (!passed) failed << journey;
        }
        // With four journeys selected and one failed this reads "3 of 4 journeys passed, each in a
        // process of its own".
        const QString summary = QStringLiteral("%1 of %2 journeys passed, each in a process of its own")
                                    .arg(selected.size() - failed.size())
                                    .arg(selected.size());
        // A fatal failure here, or a skip, keeps the run from running the journeys again in
        // this process (a failure alone would not).
        if (!failed.isEmpty()) FAIL() << str(summary) << "; failed (their output above): " << str(failed.join(QStringLiteral(", ")));
        GTEST_SKIP() << str(summary);
    }
};
// Registers the environment while the program's static objects are made, before the tests run.
// GoogleTest takes ownership of the object and deletes it; the constant is there to make the call
// happen.
[[maybe_unused]] const ::testing::Environment* const kOneProcessPerJourney =
    ::testing::AddGlobalTestEnvironment(new OneProcessPerJourney);

// Whether a task-list program holds its name on the journey's session bus.
bool taskListProgramRuns() { return zyl::RemoteBus::instance().nameHasOwner(QStringLiteral("zyl.TaskList")); }

// Words for the failure messages. The switch has no default, so a compiler that checks
// enumerations can point out a kind added without a name; the return after it serves values
// outside the enumeration.
QString kindName(JourneyDialogs::Kind kind) {
    switch (kind) {
    case JourneyDialogs::Kind::Box: return QStringLiteral("message box");
    case JourneyDialogs::Kind::Input: return QStringLiteral("input box");
    case JourneyDialogs::Kind::OpenFile: return QStringLiteral("open-file dialog");
    case JourneyDialogs::Kind::SaveFile: return QStringLiteral("save-file dialog");
    case JourneyDialogs::Kind::Directory: return QStringLiteral("folder dialog");
    }
    return QString();
}

// The answer to a box nobody announced: the one that changes least.
int leastChangingButton(int style) {
    // The low four bits of the style select the set of buttons. Whatever flags stand above them
    // are masked off first, so a style that carries more than the button set still meets its case.
    switch (style & 0x0F) {
    case zyl::vb::OKCancel:
    case zyl::vb::RetryCancel:
    case zyl::vb::YesNoCancel:
        return zyl::vb::Cancel;
    case zyl::vb::YesNo:
        return zyl::vb::No;
    case zyl::vb::AbortRetryIgnore:
        return zyl::vb::Abort;
    default:
        return zyl::vb::OK;
    }
}

using zyltest::copyTree;

// Walks from the widget itself up through its parents, so a widget named in `skip` counts as
// inside too. The const_cast serves the comparison with the list's pointers; nothing is changed
// through it.
bool isInside(const QWidget* widget, const QList<QWidget*>& skip) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (skip.contains(const_cast<QWidget*>(w))) return true;
    }
    return false;
}

// The bars (menu bars and tool bars) the user sees inside `scope`.
QList<QWidget*> shownBars(QWidget* scope, const QList<QWidget*>& skip) {
    // Menu bars come before tool bars, and tool() takes the first match, so a caption found in
    // both is answered from the menu. Bars inside a skipped widget are left out; a null scope has
    // no bars.
    QList<QWidget*> bars;
    if (!scope) return bars;
    QList<QWidget*> candidates;
    for (QMenuBar* bar : scope->findChildren<QMenuBar*>()) candidates << bar;
    for (QToolBar* bar : scope->findChildren<QToolBar*>()) candidates << bar;
    for (QWidget* bar : candidates) {
        if (bar->isVisible() && !isInside(bar, skip)) bars << bar;
    }
    return bars;
}

// One entry the user sees: its action, and the button that shows it on a tool bar.
struct Entry {
    // What is triggered or read: the container's action or, for a tool button placed on the bar as
    // a widget, that button's default action.
    QAction* action = nullptr;
    // Stays null for entries of a menu and for widgets on a bar that are not tool buttons. A menu
    // set on the button alone can be found only through it.
    QToolButton* button = nullptr;
};

// Turns the actions of a bar or a menu into what the user can meet there, in order; separators and
// hidden actions are dropped. Menus have no widget for an ordinary action, so the button is asked
// for on tool bars only.
QList<Entry> entriesOf(QWidget* container) {
    QList<Entry> entries;
    auto* toolBar = qobject_cast<QToolBar*>(container);
    for (QAction* action : container->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        Entry entry{action, nullptr};
        if (auto* widgetAction = qobject_cast<QWidgetAction*>(action)) {
            if (auto* button = qobject_cast<QToolButton*>(widgetAction->defaultWidget())) {
                entry.button = button;
                // The widget action is just the holder of the button. Caption, enabled state and
                // menu belong to the button's own action, so that one stands for the entry; a
                // button without a default action keeps the holder.
                if (button->defaultAction()) entry.action = button->defaultAction();
            }
        } else if (toolBar) {
            entry.button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
        }
        entries << entry;
    }
    return entries;
}

// The tool button that shows the action on a shown tool bar; null for a menu entry.
QToolButton* shownButton(QAction* action) {
    // An action knows the objects it was added to. A tool button may be among them itself; for a
    // tool bar, the bar has to be asked for the button it made. Hidden bars and buttons do not
    // count, since the caller wants the place the user sees.
    for (QObject* object : action->associatedObjects()) {
        auto* button = qobject_cast<QToolButton*>(object);
        if (auto* bar = qobject_cast<QToolBar*>(object); bar && bar->isVisible())
            button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (button && button->isVisible()) return button;
    }
    return nullptr;
}

// A button that shows just an icon has its caption in the tip, so the tip and the icon text count
// as well. Qt derives both from the text without its "..." where they are not set, so
// "Contents..." is also found as "Contents".
bool entryIs(const Entry& entry, const QString& caption) {
    return plainCaption(entry.action->text()) == caption || plainCaption(entry.action->toolTip()) == caption ||
           plainCaption(entry.action->iconText()) == caption;
}

// A menu can hang on the action or on the button alone; the action's is taken first. Null means
// the entry leads no further.
QMenu* menuOf(const Entry& entry) {
    if (entry.action->menu()) return entry.action->menu();
    return entry.button ? entry.button->menu() : nullptr;
}

}  // namespace

// ---- JourneyDialogs -------------------------------------------------------------------------

JourneyDialogs::Expected* JourneyDialogs::match(Kind kind, const QString& title, const QString& text) {
    // Takes the first announcement, in the order they were made, whose kind agrees and whose
    // fragment stands in the title or the text. One made for a single use is skipped once seen, so
    // two equal ones answer two boxes in turn. An earlier repeatable entry with a fitting fragment
    // takes a box before a later, more exact one, which then counts as missing.
    for (Expected& expected : m_expected) {
        if (expected.kind != kind || (!expected.repeatable && expected.seen > 0)) continue;
        if (title.contains(expected.fragment) || text.contains(expected.fragment)) {
            ++expected.seen;
            // Points into m_expected: it holds until that list changes, so callers read what they
            // need before they run code that could announce more.
            return &expected;
        }
    }
    return nullptr;
}

// Names the single-use announcements that no dialog met and then drops the whole list, the
// repeatable ones included. Since step() calls it, an announcement, allowBox's too, lasts for one
// step.
QStringList JourneyDialogs::takeMissing() {
    QStringList missing;
    for (const Expected& expected : std::as_const(m_expected)) {
        if (!expected.repeatable && expected.seen == 0)
            missing << QStringLiteral("%1 with \"%2\" (announced in step \"%3\")")
                           .arg(kindName(expected.kind), expected.fragment, expected.step);
    }
    m_expected.clear();
    return missing;
}

namespace {

// The stored codes of the shipped value lists that read otherwise (the statuses, an item's
// kinds, the document types, a modification's states): "RELEASED" reads "Released", "STD"
// "Standard"; a value that reads as it is stored ("WBS") is none.
QStringList storedListCodes() {
    // Read at the first call and kept for the life of the process. If the file cannot be read, the
    // failure is reported that once and later calls get the empty list.
    static const QStringList codes = [] {
        QStringList found;
        zyl::XmlDocument types;
        if (!types.load(QStringLiteral(ZYL_SOURCE_DIR "/data/KvoPLM/config/download/udtypes.xml"))) {
            ADD_FAILURE() << "the shipped user-defined types cannot be read";
            return found;
        }
        for (const char* type : {"STATUS", "ITEM_CLASS", "DOC_TYPE", "MODIFICATION_STATUS"}) {
            const zyl::XmlNodeList values =
                types.selectNodes(QStringLiteral("//UD_TYPE[@ID='%1']/VALUE").arg(QString::fromLatin1(type)));
            // A list that is gone or renamed would leave no codes to look for, and the check of
            // the boxes would pass without having checked anything.
            EXPECT_GT(values.length(), 0) << "the shipped user-defined types have no list " << type;
            for (const zyl::XmlNode& value : values) {
                // A code is kept when it differs from its short description, as "RELEASED" does
                // from "Released". Where the two are equal, the user reads the right text anyway.
                // A code found in two of the lists is kept once.
                const QString code = value.getAttribute(QStringLiteral("VALUE_ID"));
                if (!code.isEmpty() && code != value.getAttribute(QStringLiteral("SHORT_DESCR")) && !found.contains(code))
                    found << code;
            }
        }
        return found;
    }();
    return codes;
}

}  // namespace

// Gathers from three sources what a user should not be shown: the texts of the error table, names
// and codes recognised by their form, and the value lists' stored codes. Each find is listed once;
// an empty list means the text reads well.
QStringList storedTextsIn(const QString& text) {
    QStringList found;
    const auto note = [&](const QString& what) {
        if (!found.contains(what)) found << what;
    };
    for (const QString& description : zyl::vbErrorTableTexts())
        if (text.contains(description, Qt::CaseInsensitive)) note(description);
    // The look-behind and look-ahead ask for a whole word, with no letter, digit, underscore or
    // hyphen beside it. "CHILD_LINKS.FIND_NO" is caught as a table and its field, "E-1234-ABC" as
    // a message code; "E-1234" is not, because at least one part must follow the number.
    // "ITEM.ITEM_KEY" is caught by its first word, "ITEM", since the dot ends that word.
    static const QRegularExpression codes(QStringLiteral(
        "(?<![\\w-])(ITEM|DOC|FOLDER|FORMULA|MATERIAL|EO|MODIFICATION|TRACEPANEL|"
        "PROPERTYPANEL|SpaceLayout\\d+|[A-Z][A-Z0-9_]*\\.[A-Z][A-Z0-9_]+|[EWSFI]-\\d{4,8}(-[A-Z0-9_]+)+)(?![\\w-])"));
    for (auto it = codes.globalMatch(text); it.hasNext();) note(it.next().captured(0));
    for (const QString& code : storedListCodes()) {
        // Upper and lower case count here, which is the point: "RELEASED" is noted and "Released"
        // is not. The code is escaped, so a character with a meaning in patterns stands for
        // itself.
        const QRegularExpression word(QStringLiteral("(?<![\\w-])%1(?![\\w-])").arg(QRegularExpression::escape(code)));
        if (word.match(text).hasMatch()) note(code);
    }
    return found;
}

// Looks through the boxes seen so far for a critical error, in the text as well as in the details,
// where a box may carry it while its text reads harmlessly. Without a dialog service, before SetUp
// has made one or after TearDown, the list is empty.
QStringList Journey::criticalReports() const {
    QStringList reports;
    if (!m_dialogs) return reports;
    for (const JourneyDialogs::Seen& seen : m_dialogs->seen())
        if (seen.kind == JourneyDialogs::Kind::Box &&
            (seen.details.contains(QStringLiteral("A critical error occurred")) || seen.text.contains(QStringLiteral("critical error"))))
            reports << seen.title + QStringLiteral(": ") + seen.text + QStringLiteral(" / ") + seen.details;
    return reports;
}

// `mark` is a position in the list of dialogs seen, of whatever kind, not a count of boxes. Input
// and file dialogs in between are passed over.
QStringList JourneyDialogs::boxesSince(int mark) const {
    QStringList list;
    for (int i = mark; i < m_seen.size(); ++i) {
        if (m_seen[i].kind == Kind::Box) list << m_seen[i].title + QStringLiteral(": ") + m_seen[i].text;
    }
    return list;
}

// The same path as a box with details, so that matching, recording and answering are done in one
// place.
int JourneyDialogs::msgBox(const QString& text, int style, const QString& title) {
    return msgBoxWithDetails(text, style, title, QString());
}

// Decides the answer, runs what the journey wants done while the box is up, records the box and
// passes the call on. An unannounced box fails the journey but is still answered with the button
// that changes least, so the program goes on and the later steps can be seen.
int JourneyDialogs::msgBoxWithDetails(const QString& text, int style, const QString& title, const QString& details) {
    const Expected* expected = match(Kind::Box, title, text);
    const int button = expected ? expected->button : leastChangingButton(style);
    if (expected && expected->whileShown) {
        // The function is copied before it is called: it may announce further boxes, which can
        // move the list that `expected` points into. The button was read above for the same
        // reason, and below the pointer is merely compared with null.
        const std::function<void()> meanwhile = expected->whileShown;
        meanwhile();
    }
    // Added after `meanwhile` has run, so dialogs raised by it stand before this box in the
    // record.
    m_seen.append(Seen{Kind::Box, title, text, style, expected != nullptr || m_answerEverything, details});
    if (!expected && !m_answerEverything) {
        ADD_FAILURE() << "Step \"" << str(m_step) << "\": a message box the user did not expect\n  title: "
                      << str(title) << "\n  text:  " << str(text) << (details.isEmpty() ? "" : "\n  details: ")
                      << str(details);
    }
    // Planned before the call is passed on, because the value returned to the program is the
    // recorder's.
    m_recorder.planButton(button);
    return m_recorder.msgBoxWithDetails(text, style, title, details);
}

// No value means the user cancels. That comes about in three ways: the announcement itself holds
// no text, nothing was announced and the step fails, or nothing was announced while everything is
// to be answered, which passes silently.
std::optional<QString> JourneyDialogs::answerText(Kind kind, const QString& title, const QString& text) {
    const Expected* expected = match(kind, title, text);
    m_seen.append(Seen{kind, title, text, 0, expected != nullptr || m_answerEverything, QString()});
    if (!expected && m_answerEverything) return std::nullopt;
    if (!expected) {
        ADD_FAILURE() << "Step \"" << str(m_step) << "\": a " << str(kindName(kind))
                      << " the user did not expect\n  title: " << str(title) << "\n  text:  " << str(text);
        return std::nullopt;
    }
    return expected->text;
}

std::optional<QString> JourneyDialogs::inputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    // The prompt is what the announced fragment is compared with, beside the title. The default
    // text is not, so a journey cannot recognise an input box by it.
    const std::optional<QString> answer = answerText(Kind::Input, title, prompt);
    if (answer) m_recorder.planText(*answer);
    else m_recorder.planCancel();
    return m_recorder.inputBox(prompt, title, defaultText);
}

QString JourneyDialogs::getOpenFileName(const QString& title, const QString& dir, const QString& filter) {
    // For the file and folder dialogs the start folder stands in for a text: an announced fragment
    // may be part of the title or of that folder's path.
    const std::optional<QString> answer = answerText(Kind::OpenFile, title, dir);
    if (answer) m_recorder.planText(*answer);
    else m_recorder.planCancel();
    return m_recorder.getOpenFileName(title, dir, filter);
}

QStringList JourneyDialogs::getOpenFileNames(const QString& title, const QString& dir, const QString& filter) {
    const std::optional<QString> answer = answerText(Kind::OpenFile, title, dir);
    // A choice of several files is answered with a list, so a whole answer is planned instead of a
    // text. One announced path gives a list of one; a cancelled dialog gives an empty list.
    m_recorder.plan(zyl::ScriptedDialogs::Answer{zyl::vb::OK, answer, answer ? QStringList{*answer} : QStringList()});
    return m_recorder.getOpenFileNames(title, dir, filter);
}

QString JourneyDialogs::getSaveFileName(const QString& title, const QString& dir, const QString& filter) {
    const std::optional<QString> answer = answerText(Kind::SaveFile, title, dir);
    if (answer) m_recorder.planText(*answer);
    else m_recorder.planCancel();
    return m_recorder.getSaveFileName(title, dir, filter);
}

QString JourneyDialogs::getExistingDirectory(const QString& title, const QString& dir) {
    const std::optional<QString> answer = answerText(Kind::Directory, title, dir);
    if (answer) m_recorder.planText(*answer);
    else m_recorder.planCancel();
    return m_recorder.getExistingDirectory(title, dir);
}

// ---- ServerLook -----------------------------------------------------------------------------

QString ServerLook::session() {
    // Logs in when first needed and keeps the session for the questions that follow. While the
    // session is empty the next call tries again.
    if (m_session.isEmpty()) m_session = m_server.login(m_user, m_user + QStringLiteral("-pw"), QStringLiteral("P100"));
    return m_session;
}

// Asks the server directly, past the client, so that a journey can compare what the program shows
// with what is stored. The conditions in `equal` are joined with AND; without any, the request
// carries no condition.
QList<QMap<QString, QString>> ServerLook::query(const QString& type, const QStringList& fields,
                                                const QList<QPair<QString, QString>>& equal) {
    // The wanted columns are named by empty elements. The field names become element names as they
    // stand, so they have to be valid XML names; the values further down are escaped.
    QByteArray objects = "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">";
    for (const QString& field : fields) objects += "<" + field.toUtf8() + "></" + field.toUtf8() + ">";
    objects += "</SELECT_FIELDS><QUERIEID_OBJECTS_LINKS><Object>" + pdmtest::xmlEscape(type) +
               "</Object></QUERIEID_OBJECTS_LINKS>";
    int number = 0;
    // Each condition is an element with a number of its own, and the first has an empty relation.
    // Asking for key P-1000 and revision A gives CONDITION0 on ITEM.ITEM_KEY without a relation
    // and CONDITION1 on ITEM.REVISION with AND.
    for (const auto& [field, value] : equal) {
        const QByteArray n = QByteArray::number(number);
        objects += "<CONDITION" + n + " TYPE=\"SIMPLE_CONDITION\"><Relation>" + (number ? "AND" : "") +
                   "</Relation><Link></Link><Object>" + pdmtest::xmlEscape(type) + "</Object><Field>" +
                   pdmtest::xmlEscape(field) + "</Field><Condition>EQU</Condition><Value>" + pdmtest::xmlEscape(value) +
                   "</Value></CONDITION" + n + ">";
        ++number;
    }
    objects += "</OBJECTS>";
    const QByteArray reply = m_server.call(pdmtest::request(pdmtest::sessionInfo(session()), QStringLiteral("SelkoQuery"), objects));
    QList<QMap<QString, QString>> rows;
    QXmlStreamReader xml(reply);
    while (!xml.atEnd()) {
        // The rows of the reply are elements with a prefix, so the qualified name is compared;
        // name() would give "row" without it.
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.qualifiedName() != QLatin1String("z:row")) continue;
        QMap<QString, QString> row;
        // A row has its values as attributes. A field the server left out is missing from the map,
        // and value() then gives an empty text.
        for (const QXmlStreamAttribute& attribute : xml.attributes())
            row.insert(attribute.qualifiedName().toString(), attribute.value().toString());
        rows << row;
    }
    return rows;
}

// Key and revision together pick the item. An empty map says the server has no such item, which
// callers can tell from an item whose fields are empty.
QMap<QString, QString> ServerLook::item(const QString& key, const QString& revision, const QStringList& fields) {
    const QList<QMap<QString, QString>> rows =
        query(QStringLiteral("ITEM"), fields,
              {{QStringLiteral("ITEM.ITEM_KEY"), key}, {QStringLiteral("ITEM.REVISION"), revision}});
    return rows.isEmpty() ? QMap<QString, QString>() : rows.first();
}

// Gives one entry for each revision, as revision and status with a space between, in the order of
// the server's reply.
QStringList ServerLook::revisions(const QString& key) {
    QStringList list;
    for (const auto& row : query(QStringLiteral("ITEM"), {QStringLiteral("ITEM.REVISION"), QStringLiteral("ITEM.STATUS")},
                                 {{QStringLiteral("ITEM.ITEM_KEY"), key}}))
        list << row.value(QStringLiteral("ITEM.REVISION")) + QLatin1Char(' ') + row.value(QStringLiteral("ITEM.STATUS"));
    return list;
}

// Plays another user who changes an object while the program runs. Names and values belong
// together by position; a name without a value is sent empty.
QString ServerLook::changeElsewhere(const QString& method, const QString& type, const QStringList& keyNames,
                                   const QStringList& keyValues, const QByteArray& params) {
    QByteArray objects = "<OBJECTS><IN_OBJECT ID=\"" + pdmtest::xmlEscape(type) + "\" TYPE=\"IN_OBJECTS\">";
    for (int i = 0; i < keyNames.size(); ++i)
        objects += "<" + keyNames.at(i).toUtf8() + ">" + pdmtest::xmlEscape(keyValues.value(i)) + "</" + keyNames.at(i).toUtf8() + ">";
    objects += "</IN_OBJECT></OBJECTS>";
    const QByteArray reply = m_server.call(pdmtest::request(pdmtest::sessionInfo(session()), method, objects, params));
    QXmlStreamReader xml(reply);
    // Gives the text of the first ResultCode in the reply, whatever its prefix.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("ResultCode")) return xml.readElementText();
    // A reply without a result code is handed back in part, up to 200 bytes, so that the
    // comparison in the journey fails with something readable.
    return QString::fromUtf8(reply.left(200));
}

// ---- Grids ----------------------------------------------------------------------------------

namespace {

// Joins the named columns of each row the user can reach, leaving out rows hidden under a
// collapsed node. An unknown column gives "?" in its place, so a wrong key shows up in the
// comparison instead of shortening the row.
QStringList rowsOfGrid(zyl::FlexGrid* grid, const QStringList& columnKeys, bool asShown) {
    QStringList rows;
    if (!grid) return rows;
    zyl::FlexGridModel* model = grid->model();
    QList<int> cols;
    for (const QString& key : columnKeys) cols << grid->ColIndex(key);
    for (int i = 0; i < model->visibleRowCount(); ++i) {
        // The position among the visible rows is turned into the grid's own row number, which the
        // cell functions take.
        const int row = model->visibleRow(i);
        QStringList cells;
        for (int col : std::as_const(cols))
            cells << (col < 0 ? QStringLiteral("?") : asShown ? model->displayText(row, col) : grid->TextMatrix(row, col));
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

}  // namespace

QStringList visibleRows(zyl::FlexGrid* grid, const QStringList& columnKeys) { return rowsOfGrid(grid, columnKeys, false); }

// Differs from visibleRows in taking the model's display text instead of the cell's stored one;
// use it where the two are not the same.
QStringList shownRows(zyl::FlexGrid* grid, const QStringList& columnKeys) { return rowsOfGrid(grid, columnKeys, true); }

// Returns the grid's row number, not the position among the visible rows, so it can go straight to
// clickCell or TextMatrix. The first match counts. -1 stands alike for no grid, no such column and
// no visible row with the text.
int findRow(zyl::FlexGrid* grid, const QString& columnKey, const QString& text) {
    if (!grid) return -1;
    const int col = grid->ColIndex(columnKey);
    if (col < 0) return -1;
    zyl::FlexGridModel* model = grid->model();
    for (int i = 0; i < model->visibleRowCount(); ++i) {
        const int row = model->visibleRow(i);
        if (grid->TextMatrix(row, col) == text) return row;
    }
    return -1;
}

// The last of the fixed rows holds the captions. Hidden columns are left out, so the list is what
// the user reads from left to right; a grid without a fixed row has no headers.
QStringList headers(zyl::FlexGrid* grid) {
    QStringList list;
    if (!grid || grid->FixedRows() < 1) return list;
    for (int col = 0; col < grid->Cols(); ++col) {
        if (!grid->ColHidden(col)) list << grid->TextMatrix(grid->FixedRows() - 1, col);
    }
    return list;
}

// A blank stands for a leaf, for a header row and for a row number outside the grid.
QChar nodeSign(zyl::FlexGrid* grid, int row) {
    if (!grid || row < grid->FixedRows() || row >= grid->Rows()) return QLatin1Char(' ');
    // As the grid paints it: a button only on a row with rows below it (a subtotal row without
    // children is a leaf to the user).
    if (!grid->model()->hasChildren(row)) return QLatin1Char(' ');
    // Only the fully collapsed state shows a plus; every other state of a row with children shows
    // a minus.
    return grid->IsCollapsed(row) == zyl::flex::outlineCollapsed ? QLatin1Char('+') : QLatin1Char('-');
}

// A row counts as marked when its cell in this column has a background colour other than 0. All
// rows below the header are looked at, also those hidden under a collapsed node, unlike in
// findRow.
QStringList markedRows(zyl::FlexGrid* grid, const QString& columnKey) {
    QStringList rows;
    if (!grid) return rows;
    const int col = grid->ColIndex(columnKey);
    for (int row = grid->FixedRows(); col >= 0 && row < grid->Rows(); ++row) {
        const qint64 colour = grid->Cell(zyl::flex::cpBackColor, row, col).toLongLong();
        if (colour != 0) rows << grid->TextMatrix(row, col);
    }
    return rows;
}

// Finds each caption in the LABEL column and gives the DISPLAY_VALUE beside it, in the order
// asked. A caption that is missing keeps its place: asking for two with the second absent gives
// "first value | (no Second)".
QString attributeValues(zyl::FlexGrid* grid, const QStringList& captions) {
    if (!grid || !grid->isVisible()) return QStringLiteral("(no attributes shown)");
    QStringList values;
    const int value = grid->ColIndex(QStringLiteral("DISPLAY_VALUE"));
    for (const QString& caption : captions) {
        const int row = findRow(grid, QStringLiteral("LABEL"), caption);
        values << (row >= 0 && value >= 0 ? grid->TextMatrix(row, value) : QStringLiteral("(no %1)").arg(caption));
    }
    return values.join(QStringLiteral(" | "));
}

namespace {
// The text typed over the editor's (its line edit's) text, ended by the key; false without one.
bool typeIntoEditor(QWidget* editor, const QString& text, Qt::Key endKey) {
    // The grid's editor may be a line edit or hold one, as an editable combo box does. Without a
    // line edit there is nowhere to type and the caller gets false.
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line && editor) line = editor->findChild<QLineEdit*>();
    if (!line) return false;
    line->setFocus();
    line->selectAll();
    // Typing an empty text would press no key and leave the selected old value standing, so the
    // value is deleted with a key of its own.
    if (text.isEmpty()) QTest::keyClick(line, Qt::Key_Delete);
    else QTest::keyClicks(line, text);
    QTest::keyClick(line, endKey);
    settle();
    return true;
}

}  // namespace

// Selects the row with a click and opens its editor with a double click, then waits up to a second
// for the editor to show. Null means there is no such attribute or that it did not open for
// editing.
QWidget* openAttributeEditor(zyl::FlexGrid* grid, const QString& caption, bool pause) {
    const int row = findRow(grid, QStringLiteral("LABEL"), caption);
    if (row < 0) return nullptr;
    clickCell(grid, row, QStringLiteral("DISPLAY_VALUE"));
    // Waits a little longer than the system's double-click time, so that the first click and the
    // double click after it are not taken for one gesture.
    if (pause) settle(QApplication::doubleClickInterval() + 50);
    doubleClickCell(grid, row, QStringLiteral("DISPLAY_VALUE"));
    if (!waitFor([&] { return grid->editorWidget() && grid->editorWidget()->isVisible(); }, 1000)) return nullptr;
    return grid->editorWidget();
}

// The quick way, with no pause between click and double click and Return at the end.
// enterAttribute makes the pause, takes another end key and handles closed lists.
bool editAttribute(zyl::FlexGrid* grid, const QString& caption, const QString& text) {
    QWidget* editor = openAttributeEditor(grid, caption, false);
    return editor && typeIntoEditor(editor, text, Qt::Key_Return);
}

namespace {
// An empty or unknown key means that any cell of the row will do: the loop stops at the first
// column after the fixed ones that is not hidden.
QPoint cellCentre(zyl::FlexGrid* grid, int row, const QString& columnKey) {
    int col = columnKey.isEmpty() ? -1 : grid->ColIndex(columnKey);
    if (col < 0) {
        for (col = grid->FixedCols(); col < grid->Cols() && grid->ColHidden(col); ++col) {
        }
    }
    // The cell is scrolled into sight and the events are handled before its place is read; read
    // earlier, the rectangle could be that of the position before the scrolling.
    grid->ShowCell(row, col);
    QCoreApplication::processEvents();
    return grid->cellRect(row, col).center();
}
}  // namespace

// The click goes to the viewport, since cellRect is measured there and not from the grid's frame.
// Settling afterwards gives whatever follows the chosen row time to start.
void clickCell(zyl::FlexGrid* grid, int row, const QString& columnKey, Qt::KeyboardModifiers modifiers) {
    const QPoint at = cellCentre(grid, row, columnKey);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, at);
    settle();
}

void doubleClickCell(zyl::FlexGrid* grid, int row, const QString& columnKey) {
    const QPoint at = cellCentre(grid, row, columnKey);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

void clickNodeButton(zyl::FlexGrid* grid, int row) {
    // A painter over the grid's own model, font and palette works out where the plus or minus
    // stands, so the click follows the outline's indentation.
    const zyl::FlexGridPainter painter(*grid->model(), grid->font(), grid->palette());
    const int col = painter.outlineCol();
    grid->ShowCell(row, col);
    QCoreApplication::processEvents();
    const QPoint at = painter.outlineButtonRect(row, grid->cellRect(row, col)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

int levelButtonCount(zyl::FlexGrid* grid) {
    const zyl::FlexGridPainter painter(*grid->model(), grid->font(), grid->palette());
    return painter.levelButtonCount();
}

bool clickLevelButton(zyl::FlexGrid* grid, int k) {
    const zyl::FlexGridPainter painter(*grid->model(), grid->font(), grid->palette());
    // Counts from 0: with three buttons, 0 to 2 can be clicked. The buttons stand in the header,
    // so a grid without a fixed row has none to click.
    if (k >= painter.levelButtonCount() || grid->FixedRows() < 1) return false;
    const int header = grid->FixedRows() - 1;
    // The outline column scrolled into sight first, as the user scrolls to it.
    if (grid->Rows() > grid->FixedRows()) grid->ShowCell(grid->FixedRows(), painter.outlineCol());
    QCoreApplication::processEvents();
    const QRect cell = grid->cellRect(header, painter.outlineCol());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, painter.levelButtonRect(k, cell).center());
    settle();
    return true;
}

void key(QWidget* widget, Qt::Key keyCode, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(widget, keyCode, modifiers);
    settle();
}

// ---- Tools, tabs and windows ---------------------------------------------------------------

QString plainCaption(const QString& text) {
    // Takes a caption as the user reads it: a single & marks the shortcut and is dropped, a
    // doubled one stands for a real &. "&Save && Close" becomes "Save & Close".
    QString plain;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                plain += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        plain += text[i];
    }
    return plain;
}

// Looks for the first caption on the shown bars and for each further one in the menu of the entry
// before. The menus are read without being opened, so entries that are made on opening are found
// only after openMenu or the like. Null means no bar leads along the whole path.
QAction* tool(QWidget* scope, const QStringList& path, const QList<QWidget*>& skip) {
    if (path.isEmpty()) return nullptr;
    for (QWidget* bar : shownBars(scope, skip)) {
        for (const Entry& entry : entriesOf(bar)) {
            if (!entryIs(entry, path.first())) continue;
            Entry current = entry;
            bool found = true;
            // `found` is lowered at each level and raised again by a match, so a level without a
            // menu or without the caption ends this try. The search then goes on with the next
            // entry that has the first caption.
            for (int i = 1; i < path.size() && found; ++i) {
                QMenu* menu = menuOf(current);
                found = false;
                if (!menu) break;
                for (const Entry& next : entriesOf(menu)) {
                    if (entryIs(next, path[i])) {
                        current = next;
                        found = true;
                        break;
                    }
                }
            }
            if (found) return current.action;
        }
    }
    return nullptr;
}

namespace {
// What the entry is listed under: its text or, for a button with just an icon, its tip.
QString entryCaption(const Entry& entry) {
    QString caption = plainCaption(entry.action->text());
    if (caption.isEmpty()) caption = plainCaption(entry.action->toolTip());
    return caption;
}

void collectTools(QWidget* bar, QWidget* container, const QStringList& path, const QList<QPointer<QMenu>>& menus,
                  QList<ReachableTool>& tools, QList<QObject*>& seen, int depth) {
    // A bound on the nesting. `seen` already keeps a menu from being entered twice, so this ends
    // just an unusually deep chain.
    if (depth > 8) return;
    for (const Entry& entry : entriesOf(container)) {
        const QStringList here = path + QStringList{entryCaption(entry)};
        QMenu* menu = menuOf(entry);
        // A menu title only opens its menu; a drop-down button runs its own command too.
        const bool opensOnly = entry.action->menu() != nullptr;
        QObject* identity = entry.action;
        // An action found in several places is listed once, at the first one met. `seen` is shared
        // by all the bars of a call, and menu bars come first, so a command in both is reached
        // through its menu.
        if (!opensOnly && !seen.contains(identity)) {
            seen << identity;
            // Set for a widget on a bar that is not a tool button, such as an entry field: the
            // user works with that widget itself, not with an action.
            QWidget* widget = nullptr;
            if (auto* widgetAction = qobject_cast<QWidgetAction*>(entry.action); widgetAction && !entry.button)
                widget = widgetAction->defaultWidget();
            tools << ReachableTool{here, entry.action, menus, widget, bar};
        }
        // A drop-down button is listed as a tool above and has its menu followed here as well. The
        // list handed down grows by this menu, so each tool knows which menus have to open, from
        // the outside in, before it can be reached.
        if (menu && !seen.contains(menu)) {
            seen << menu;
            collectTools(bar, menu, here, menus + QList<QPointer<QMenu>>{menu}, tools, seen, depth + 1);
        }
    }
}
}  // namespace

QList<ReachableTool> reachableTools(QWidget* scope, const QList<QWidget*>& skip) {
    QList<ReachableTool> tools;
    QList<QObject*> seen;
    for (QWidget* bar : shownBars(scope, skip)) collectTools(bar, bar, {}, {}, tools, seen, 0);
    return tools;
}

// Worked out at each call, as tools change with the program's state. The bar must be enabled too,
// because a disabled bar greys its buttons while their actions stay enabled.
bool ReachableTool::reachable() const {
    return action && action->isEnabled() && action->isVisible() && bar && bar->isVisible() && bar->isEnabled();
}

// One caption for each entry that stands on the bars themselves; what lies inside the menus is not
// listed.
QStringList toolCaptions(QWidget* scope, const QList<QWidget*>& skip) {
    QStringList captions;
    for (QWidget* bar : shownBars(scope, skip)) {
        for (const Entry& entry : entriesOf(bar)) {
            QString caption = plainCaption(entry.action->text());
            if (caption.isEmpty()) caption = plainCaption(entry.action->toolTip());
            captions << caption;
        }
    }
    return captions;
}

// The index counts hidden tabs, as the bar does, so it fits tabRect and clickTab. With tabs A, B
// and C and B hidden, C has index 2 although the user sees it second.
int tabIndex(QTabBar* bar, const QString& caption) {
    if (!bar) return -1;
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->isTabVisible(i) && plainCaption(bar->tabText(i)) == caption) return i;
    }
    return -1;
}

QStringList tabCaptions(QTabBar* bar) {
    QStringList captions;
    if (!bar) return captions;
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->isTabVisible(i)) captions << plainCaption(bar->tabText(i));
    }
    return captions;
}

void clickTab(QTabBar* bar, int index) {
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    settle();
}

// Collects from the visible children what can be read: labels that are not empty, the content of
// entry fields and lists even when empty, and the captions of check boxes, not whether they are
// ticked. Push buttons are not among them.
QStringList shownTexts(QWidget* widget) {
    QStringList texts;
    if (!widget) return texts;
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        if (!child->isVisible()) continue;
        if (auto* label = qobject_cast<QLabel*>(child)) {
            if (!label->text().isEmpty()) texts << label->text();
        } else if (auto* edit = qobject_cast<QLineEdit*>(child)) {
            texts << edit->text();
        } else if (auto* box = qobject_cast<QComboBox*>(child)) {
            texts << box->currentText();
        } else if (auto* check = qobject_cast<QCheckBox*>(child)) {
            texts << plainCaption(check->text());
        }
    }
    return texts;
}

// The condition is asked before the first wait, so one that already holds costs no time, and it is
// asked at least once even with 0 ms. Events are handled between the looks, and with them the
// timers that answer dialogs; the condition must therefore bear that windows come and go
// meanwhile.
bool waitFor(const std::function<bool()>& condition, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void settle(int ms) {
    // The events are handled as they come, the thread asleep between them (a timer ends the
    // last wait): a journey that spun here took a core from the programs it waits for.
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.setSingleShot(true);
    // Any event ends one wait early, so the time left is worked out anew: of 100 ms with an event
    // after 30, the timer is set again for 70. With 0 or less the loop is not entered and no event
    // is handled.
    for (qint64 left = ms; left > 0; left = ms - timer.elapsed()) {
        wake.start(int(left));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

QString WorkspaceWindow::title() const { return window ? window->windowTitle() : QString(); }

QWidget* WorkspaceWindow::propertyPane() const {
    return form ? form->findChild<QWidget*>(QStringLiteral("PropertyPane1")) : nullptr;
}

// The pane may hold several grids of this name, so the visible one is taken, which belongs to the
// page in front. Null means that the pane is hidden or that the page shows no such grid.
zyl::FlexGrid* WorkspaceWindow::paneAttributes() const {
    QWidget* pane = propertyPane();
    if (!pane || !pane->isVisible()) return nullptr;
    for (zyl::FlexGrid* grid : pane->findChildren<zyl::FlexGrid*>(QStringLiteral("fg"))) {
        if (grid->isVisible()) return grid;
    }
    return nullptr;
}

// Names the first visible but disabled child by class and object name, for a failure message. An
// empty text means ready, and a hidden or missing pane gives that as well, so waiting for
// readiness does not prove that the pane shows.
QString paneBusyWith(const WorkspaceWindow& workspace) {
    QWidget* pane = workspace.propertyPane();
    if (!pane || !pane->isVisible()) return QString();
    for (QWidget* child : pane->findChildren<QWidget*>()) {
        // A tab strip too narrow for its tabs shows scroll arrows, the one at the end disabled.
        if (qobject_cast<QTabBar*>(child->parentWidget())) continue;
        if (child->isVisible() && !child->isEnabled())
            return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(child->metaObject()->className()), child->objectName());
    }
    return QString();
}

bool paneReady(const WorkspaceWindow& workspace) {
    return paneBusyWith(workspace).isEmpty();
}

QString attributeValues(const WorkspaceWindow& workspace, const QStringList& captions) {
    return attributeValues(workspace.paneAttributes(), captions);
}

QTabBar* WorkspaceWindow::paneTabs() const {
    QWidget* pane = propertyPane();
    return pane ? pane->findChild<QTabBar*>(QStringLiteral("tabStrip")) : nullptr;
}

// ---- Journey --------------------------------------------------------------------------------

// Saves the pictures at the first failure of the journey.
class Journey::FailurePictures : public ::testing::EmptyTestEventListener {
public:
    explicit FailurePictures(Journey* journey) : m_journey(journey) {}
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        // The first failure shows where things went wrong, and later ones often just follow from
        // it. The flag is set before the pictures are taken, so a failure reported meanwhile does
        // not start a second round.
        if (!result.failed() || m_taken || !m_journey) return;
        m_taken = true;
        m_journey->savePictures(QStringLiteral("-failure"));
    }
    // Cuts the tie to the journey before the journey goes, since GoogleTest's list of listeners
    // outlives the fixture.
    void forget() { m_journey = nullptr; }

private:
    Journey* m_journey;
    bool m_taken = false;
};

QString Journey::journeyName() const { return m_name; }

// Each part is made before the one that needs it: the server first, because its port goes into the
// client's configuration, then the tree, the environment and the dialog service, and the guard
// timer last. An ASSERT that fails here keeps the journey's body from running, but TearDown runs
// all the same and so has to cope with parts that were never made.
void Journey::SetUp() {
    // Kept: GoogleTest's own state may not be read while it reports a failure to the listeners.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_name = info ? QString::fromUtf8(info->name()) : QStringLiteral("journey");
    if (!role().isEmpty()) {
        // The part's name joins the journey's, so its pictures do not replace those of the program
        // that started it.
        m_name += QLatin1Char('-') + role();
        std::printf("%s\n", str(partPlayedLine(role(), runningJourney())).c_str());
        std::fflush(stdout);
    }
    // The pictures of an earlier run go: a failure picture left over would tell of a failure
    // this run did not have.
    const QDir pictures(qEnvironmentVariable("ZYL_TEST_REPORT_DIR", kBuildDir + "/test-report") + "/journeys/");
    // The second pattern also takes the pictures of the journey's parts, named "<journey>-<part>".
    // The journey's own program clears them here before it starts any part; a part clears just its
    // own.
    for (const QString& old : pictures.entryList({m_name + ".png", m_name + "-*.png"}, QDir::Files))
        QFile::remove(pictures.filePath(old));
    ASSERT_TRUE(QFileInfo::exists(kBuildDir + "/share/KvoPLM/config/ClientConfig.xml")) << "the build's shipped tree";
    ASSERT_TRUE(startServer()) << str(m_server.errorString());
    m_look = std::make_unique<ServerLook>(m_server);

    // The per-user tree: the build's shipped one with the loopback server, as scripts/run makes it.
    m_appData = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_appData->isValid());
    // A part played by another program may run in the per-user tree of the journey's (a
    // restart); otherwise every program has a tree of its own.
    m_appDataPath = qEnvironmentVariable(kRoleAppDataVariable, m_appData->path());
    // Asked before the tree is copied, because copying brings the file and would make every tree
    // look used. For a part that goes on in the journey's tree it is false, and the window state
    // saved there stays.
    const bool freshTree = !QFileInfo::exists(m_appDataPath + "/KvoPLM/config/settings/zyl.xml");
    copyTree(kBuildDir + "/share/KvoPLM", m_appDataPath + "/KvoPLM");  // (files there are kept)
    if (freshTree) startWithANormalWindow(m_appDataPath);
    const QString config = m_appDataPath + "/KvoPLM/config/ClientConfig.xml";
    QString text = QString::fromUtf8(zyltest::readFile(config));
    // The pattern takes whatever number stands there, so a tree that an earlier program already
    // pointed at a server is pointed at the present one.
    text.replace(QRegularExpression(QStringLiteral("<PortNumber>[^<]*</PortNumber>")),
                 QStringLiteral("<PortNumber>%1</PortNumber>").arg(m_server.port()));
    text.replace(QRegularExpression(QStringLiteral("<ServerName>[^<]*</ServerName>")),
                 QStringLiteral("<ServerName>127.0.0.1</ServerName>"));
    zyltest::writeFile(config, text.toUtf8());
    m_environment = std::make_unique<zyltest::EnvironmentScope>();
    // The plug-ins the installed program loads, and no folder of the user's own.
    m_environment->set("ZYL_PLUGIN_PATH", kBuildDir + "/lib/zyl/plugins");
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        m_environment->set(name, m_appDataPath + "/xdg");
    // A value from the machine's own environment would lead the program to an installation outside
    // the journey. makeInstallation sets the variable for journeys that need one.
    m_environment->unset("ALLUSERSPROFILE");
    m_appDataScope = std::make_unique<zyltest::AppDataScope>(m_appDataPath, modEnvironment::ResetCache);

    // The scripted service belongs to the process and may hold plans and records from before;
    // JourneyDialogs then uses it as its recorder.
    zyltest::scriptedDialogs().clear();
    m_dialogs = std::make_unique<JourneyDialogs>(zyltest::scriptedDialogs());
    // The program gets a plain pointer to an object the fixture owns, so TearDown has to put
    // another service in place before it lets go of this one.
    zyl::setDialogService(m_dialogs.get());
    // Appending hands the listener to GoogleTest; TearDown takes it back with Release before
    // deleting it.
    m_failurePictures = new FailurePictures(this);
    ::testing::UnitTest::GetInstance()->listeners().Append(m_failurePictures);
    m_step = QStringLiteral("start");
    m_dialogs->setStep(m_step);
    // Fires inside the modal loops of the program as well, which is how a dialog is noticed while
    // the journey's own code is held up in the click that raised it.
    m_dialogGuard = std::make_unique<QTimer>();
    m_dialogGuard->setInterval(100);
    QObject::connect(m_dialogGuard.get(), &QTimer::timeout, [this] { watchDialogs(); });
    m_dialogGuard->start();
}

// Finds a modal dialog that nobody announced, lets it stand for two seconds and then fails the
// step and closes it; otherwise the click that raised it would not return and the journey would
// hang.
void Journey::watchDialogs() {
    watchOtherPrograms();
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // While a dialog of this program is still awaited, the one on screen may be it, so judging is
    // put off. Waits with a remoteAct are for the task list's windows and hold nothing up here.
    const bool awaited = std::any_of(m_dialogWaits.begin(), m_dialogWaits.end(), [](const std::shared_ptr<DialogWait>& wait) {
        return !wait->shown && !wait->remoteAct;
    });
    if (!dialog || !dialog->isVisible() || awaited || m_actingOn.contains(QPointer<QDialog>(dialog))) {
        m_strayDialog = nullptr;
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A dialog not seen in the pass before starts the clock and nothing more. Dialogs that close
    // by themselves within the two seconds are thus never reported.
    if (m_strayDialog != dialog) {
        m_strayDialog = dialog;
        m_straySince = now;
        return;
    }
    if (now - m_straySince < 2000) return;
    m_strayDialog = nullptr;
    // Reported before it is closed, while its texts can still be read.
    ADD_FAILURE() << "Step \"" << str(m_step) << "\": a dialog the user did not expect: \"" << str(dialog->windowTitle())
                  << "\" (" << str(dialog->objectName()) << "), showing: " << str(shownTexts(dialog).join(QStringLiteral(" / ")));
    // The answer that changes least: Cancel.
    if (auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cmdResponse_3")); cancel && cancel->isVisible())
        cancel->click();
    else
        dialog->reject();
}

// Ends the last step, judges the boxes seen, takes the final picture and closes the program, then
// takes down what SetUp made. It also runs after a SetUp that broke off, hence the checks for
// null.
void Journey::TearDown() {
    step(QStringLiteral("end"));
    // Stopped before the program is closed: closeProgram answers the closing dialogs with a timer
    // of its own, and the guard would report them as unexpected.
    m_dialogGuard.reset();
    // No box of the journey showed the user a text he cannot read.
    if (m_dialogs) {
        for (const JourneyDialogs::Seen& seen : m_dialogs->seen()) {
            if (seen.kind != JourneyDialogs::Kind::Box) continue;
            const QStringList stored = storedTextsIn(seen.title + QLatin1Char('\n') + seen.text);
            EXPECT_TRUE(stored.isEmpty()) << "a box shows " << str(stored.join(QStringLiteral(", "))) << "\n  title: "
                                          << str(seen.title) << "\n  text:  " << str(seen.text);
        }
    }
    // A program held by SIGSTOP handles no message and could not end when the main program lets go
    // of it.
    continueTaskListProgram();
    // The picture shows the pane once it has followed the last row chosen.
    if (m_started) waitFor([this] { return paneReady(activeWorkspace(0)); }, 3000);
    savePictures(QString());
    closeProgram();
    if (m_desktop) {
        // The task-list program ends once the main program has let go of it; its windows and
        // the display go with the desktop.
        waitFor([] { return !taskListProgramRuns(); }, 5000);
        m_desktop.reset();
    }
    if (m_failurePictures) {
        // The order matters: the listener forgets the journey, GoogleTest gives it back, and then
        // it is deleted. Deleted while still in the list, it would be called at the next result.
        m_failurePictures->forget();
        delete ::testing::UnitTest::GetInstance()->listeners().Release(m_failurePictures);
        m_failurePictures = nullptr;
    }
    // Put back before m_dialogs is freed, so the program is not left with a pointer to an object
    // that is gone.
    zyl::setDialogService(&zyltest::scriptedDialogs());
    m_dialogs.reset();
    m_instance.reset();
    m_appDataScope.reset();
    m_environment.reset();
}

// Does what the program's own start does, in this process, and hands the login dialog to `login`.
// False means that the bus name was taken or that no main window shows; after the second,
// m_started is set and TearDown still closes what there is.
bool Journey::startProgram(const std::function<void(QDialog*)>& login) {
    // As zyl's own start: the title of its boxes, the bus name, the class it serves, the task list
    // as a program of the build.
    QApplication::setApplicationName(QStringLiteral("zyl"));
    ModGeneral::SetAppTitle(QStringLiteral("Client Application"));
    zyl::setProgramName(QStringLiteral("ZYL Client"));
    m_instance = std::make_shared<zyl::SingleInstance>(Start::BusName);
    // Another owner of the name means that a running client shares this bus. Starting here would
    // then mix the two programs.
    if (m_instance->claim() != zyl::SingleInstance::Outcome::Owner) {
        ADD_FAILURE() << "the journey runs on a session bus of its own (dbus-run-session)";
        return false;
    }
    zyl::RemoteBus::instance().serveClass(Application::progId(), [] { return std::make_shared<Application>(); });
    m_instance->setBringForward([] { return Start::ActivateMainWindow(); });
    MainFrame::registerTaskListProgram(kBuildDir + "/bin/");
    // Announced before the start, since StartApplication shows the login modally and does not
    // return before it is answered.
    onDialog(QStringLiteral("frmLogin"), login);
    Start::StartApplication();
    // From here on frame() answers, and with it mainWindow and the tools looked up through it.
    m_started = true;
    FrmMain* window = mainWindow();
    if (!window || !window->isVisible()) return false;
    activateMainWindow();
    return true;
}

void Journey::typeLogin(QDialog* dialog, const QString& user, const QString& password, const QString& project) {
    auto* userBox = dialog->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
    auto* passwordBox = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    auto* projectBox = dialog->findChild<QLineEdit*>(QStringLiteral("txtProject"));
    ASSERT_TRUE(userBox && passwordBox && projectBox) << "the login dialog's fields";
    // The fields may already hold text, such as a remembered user; selected, it is replaced by the
    // first key typed.
    userBox->selectAll();
    QTest::keyClicks(userBox, user);
    passwordBox->selectAll();
    QTest::keyClicks(passwordBox, password);
    projectBox->selectAll();
    QTest::keyClicks(projectBox, project);
    QTest::keyClick(passwordBox, Qt::Key_Return);
}

// Lays a machine-wide tree beside the user's and points ALLUSERSPROFILE at its root. The caller
// owns the folder and the environment scope and keeps both for as long as the program reads the
// installation. An empty result means there was no folder, and the step has failed.
QString Journey::makeInstallation(const QTemporaryDir& install, zyltest::EnvironmentScope& installation) const {
    if (!install.isValid()) {
        ADD_FAILURE() << "Step \"" << str(m_step) << "\": no folder for the installation";
        return QString();
    }
    // The last part of the per-user path is repeated below the installation: with user data in
    // /tmp/a and an installation in /tmp/b, the tree lies in /tmp/b/a/KvoPLM.
    const QString machine = install.path() + "/" + QDir(appDataPath()).dirName() + "/KvoPLM";
    copyTree(appDataPath() + "/KvoPLM", machine);
    installation.set("ALLUSERSPROFILE", install.path());
    return machine;
}

bool Journey::startAsAnna() {
    return startProgram([](QDialog* dialog) {
        typeLogin(dialog, QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100"));
    });
}

// Null until startProgram has run the start, which makes mainWindow, mainTool and workspaces
// answer with nothing instead of reaching for a program that is not there.
MainFrame* Journey::frame() const { return m_started ? Application::processMainFrame() : nullptr; }

FrmMain* Journey::mainWindow() const {
    MainFrame* main = frame();
    return main ? main->mainWindow() : nullptr;
}

// "(hidden)" stands for a status bar or panel that does not show, an empty text for a panel that
// shows without a text. The labels inside the panel are joined by a space.
QString Journey::statusPanel(const QString& key) const {
    FrmMain* window = mainWindow();
    if (!window || !window->statusBar()->isVisible()) return QStringLiteral("(hidden)");
    auto* panel = window->statusBar()->findChild<QWidget*>(key);
    if (!panel || !panel->isVisible()) return QStringLiteral("(hidden)");
    QStringList texts;
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
    }
    return texts.join(QLatin1Char(' '));
}

// The workspace windows lie inside the MDI area and have bars of their own; leaving that area out
// keeps a caption they share from being answered by the wrong window.
QAction* Journey::mainTool(const QStringList& path) const {
    FrmMain* window = mainWindow();
    return window ? tool(window, path, {window->mdiArea()}) : nullptr;
}

// Opens the query manager from the menu and runs a search with one condition. The object is chosen
// before the field and left to settle, so the field is looked up in the list as it stands after
// that choice. Clear comes before the value, so a condition left from an earlier search does not
// narrow this one.
QueryManagerWindow Journey::searchInQueryManager(const QString& object, const QString& field, const QString& value) {
    if (!click(mainTool({QStringLiteral("Tools"), QStringLiteral("Query Manager...")}), QStringLiteral("Tools > Query Manager...")))
        return {};
    const QueryManagerWindow qm = queryManagerWindow();
    // An incomplete window is returned as it is, for the caller to report; the lines below use its
    // fields without asking again.
    if (!qm.complete()) return qm;
    EXPECT_TRUE(chooseComboEntry(qm.object, object)) << object.toStdString();
    EXPECT_TRUE(chooseComboEntry(qm.field, field)) << field.toStdString();
    pressButton(qm.window, QStringLiteral("Clear"));
    qm.value->setFocus();
    QTest::keyClicks(qm.value, value);
    QTest::keyClick(qm.value, Qt::Key_Return);
    pressButton(qm.window, QStringLiteral("Find"));
    return qm;
}

// The property pane inside the workspace can have bars of its own. Leaving it out makes sure that
// the workspace's tool is found.
QAction* Journey::workspaceTool(const WorkspaceWindow& workspace, const QStringList& path) const {
    QList<QWidget*> skip;
    if (QWidget* pane = workspace.propertyPane()) skip << pane;
    return tool(workspace.form, path, skip);
}

void Journey::activateMainWindow() const {
    // What the desktop does when the user clicks into the window: it becomes the active one
    // (the offscreen platform activates nothing by itself).
    FrmMain* window = mainWindow();
    // With a modal dialog open the user cannot bring the main window to the front, so nothing is
    // done.
    if (!window || !window->isVisible() || QApplication::activeModalWidget()) return;
    if (QApplication::activeWindow() == window) return;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 1000)) return;  // the checks that follow say what went wrong
}

// Runs a command as the user would, after checking that the tool exists and can be clicked. The
// command runs to its end inside this call, modal dialogs included, so the dialogs it raises have
// to be announced beforehand with onDialog or expectBox. False means that the step has already
// failed with a message.
bool Journey::click(QAction* action, const QString& what) {
    activateMainWindow();
    if (!action) {
        ADD_FAILURE() << "Step \"" << str(m_step) << "\": the user finds no tool \"" << str(what) << "\"";
        return false;
    }
    // The user can click it when the action and the button that shows it are enabled (a tool bar
    // inside a disabled pane greys its buttons whatever their actions say); a tool greyed for a
    // moment (the property pane while it follows a new row) is waited for, as the user waits.
    const auto reachable = [action] {
        if (!action->isEnabled()) return false;
        // An action without a shown button is a menu entry, and there its own state is enough.
        QToolButton* button = shownButton(action);
        return !button || button->isEnabled();
    };
    if (!waitFor(reachable, 3000)) {
        ADD_FAILURE() << "Step \"" << str(m_step) << "\": the tool \"" << str(what) << "\" is disabled (its tip: \""
                      << str(action->toolTip()) << "\")";
        return false;
    }
    action->trigger();
    settle();
    return true;
}

// Announces the next modal dialog of this program by object name or caption and hands it to `act`
// once it shows. The note of the wait is shared with the handler, so it stays valid even after
// step() has emptied the list.
void Journey::onDialog(const QString& name, std::function<void(QDialog*)> act) {
    auto wait = std::make_shared<DialogWait>();
    wait->name = name;
    wait->step = m_step;
    m_dialogWaits << wait;
    zyltest::whenModalShown([this, wait, act = std::move(act)](QDialog* dialog) {
        // Set before the name is compared: a wrong dialog gives one failure here, and step() does
        // not add that the right one never showed.
        wait->shown = true;
        const QPointer<QDialog> guard(dialog);
        // Tells watchDialogs that this dialog is in hand, so that an `act` which takes longer than
        // two seconds is not taken for a stray dialog.
        m_actingOn << guard;
        // Takes the dialog off the list however the handler is left, and with it the entries of
        // dialogs deleted meanwhile, whose guarded pointers have turned null.
        struct Done {
            QList<QPointer<QDialog>>& list;
            QPointer<QDialog> dialog;
            ~Done() { list.removeAll(dialog); list.removeAll(QPointer<QDialog>()); }
        } done{m_actingOn, guard};
        if (dialog->objectName() != wait->name && plainCaption(dialog->windowTitle()) != wait->name) {
            wait->other = dialog->windowTitle() + QStringLiteral(" (") + dialog->objectName() + QLatin1Char(')');
            ADD_FAILURE() << "Step \"" << str(wait->step) << "\": the dialog \"" << str(wait->other)
                          << "\" showed where \"" << str(wait->name) << "\" was expected; it shows: "
                          << str(shownTexts(dialog).join(QStringLiteral(" / ")));
            // The wrong dialog is left open. Off the list again, it is closed by watchDialogs
            // after its two seconds, unless another dialog is still awaited.
            return;
        }
        act(dialog);
    }, {}, true);
}

// For a dialog of the task-list program, which this process cannot see as a widget. The wait is
// merely noted here; watchOtherPrograms finds the window and calls `act`. The title given need
// only be the beginning of the window's title.
void Journey::onDialog(const QString& title, std::function<void(const Shown&)> act) {
    auto wait = std::make_shared<DialogWait>();
    wait->name = title;
    wait->step = m_step;
    wait->remoteAct = std::move(act);
    m_dialogWaits << wait;
}

bool Journey::pressButton(const Shown& dialog, const QString& text) {
    Desktop* desktop = Desktop::current();
    // The captions passed on the way are kept, so that a missing button is reported with the ones
    // the dialog does have.
    QStringList buttons;
    for (const Shown& button : dialog.findAll(QStringLiteral("push button"))) {
        if (!button.isShowing()) continue;
        const QString caption = button.name();
        buttons << caption;
        if (caption != text) continue;
        if (!button.isEnabled()) {
            ADD_FAILURE() << "the button \"" << str(text) << "\" of the dialog \"" << str(dialog.name()) << "\" is disabled";
            return false;
        }
        if (desktop) desktop->click(button.extents().center());
        return true;
    }
    ADD_FAILURE() << "the dialog \"" << str(dialog.name()) << "\" has no button \"" << str(text) << "\"; it has: "
                  << str(buttons.join(QStringLiteral(", ")));
    return false;
}

// Starts the desktop on which the task-list program can show its windows; a second call changes
// nothing.
void Journey::hostTaskList() {
    if (m_desktop) return;
    // Taken before the desktop sets its variables. runRole needs the earlier values, so that a
    // program it starts is not drawn onto this desktop.
    m_beforeDesktop = QProcessEnvironment::systemEnvironment();
    m_desktop = std::make_unique<Desktop>();
    QString why;
    if (!m_desktop->start([this](const char* name, const QString& value) { m_environment->set(name, value); }, &why)) {
        m_desktop.reset();
        ADD_FAILURE() << "Step \"" << str(m_step) << "\": the desktop for the task-list program does not start: " << str(why);
    }
}

// The same for a tool of the other program, with real clicks on the desktop at the places its
// accessibility tree gives. Each menu on the way has to be open before the next entry has a place
// to click.
bool Journey::click(const ShownTool& tool, const QString& what) {
    Desktop* desktop = m_desktop.get();
    if (!tool || !desktop) {
        ADD_FAILURE() << "Step \"" << str(m_step) << "\": the user finds no tool \"" << str(what) << "\"";
        return false;
    }
    // The menus on the way open with a click each; the next entry then shows.
    for (int i = 0; i < tool.openers.size(); ++i) {
        const Shown& opener = tool.openers.at(i);
        // With two menus on the way, the first pass waits for the second menu's title to show and
        // the second pass for the tool itself.
        const Shown& next = i + 1 < tool.openers.size() ? tool.openers.at(i + 1) : tool.item;
        // The menu is open already; a click on its title would close it.
        if (!next.extents().isEmpty() && next.isShowing()) continue;
        desktop->click(opener.extents().center());
        const auto opened = [&] { return !next.extents().isEmpty() && next.isShowing(); };
        // A button that runs a command of its own opens its menu by its arrow: the keyboard's
        // (and a screen reader's) way to it is the button's "ShowMenu".
        if (!waitFor(opened, 1500) && opener.actions().contains(QStringLiteral("ShowMenu"))) opener.doAction(QStringLiteral("ShowMenu"));
        if (!waitFor(opened, 3000)) {
            ADD_FAILURE() << "Step \"" << str(m_step) << "\": the menu \"" << str(opener.name()) << "\" on the way to \""
                          << str(what) << "\" does not open";
            desktop->pressKey(QStringLiteral("Escape"));
            return false;
        }
    }
    if (!waitFor([&] { return tool.item.isEnabled(); }, 3000)) {
        ADD_FAILURE() << "Step \"" << str(m_step) << "\": the tool \"" << str(what) << "\" is disabled";
        // One Escape for each menu opened on the way, so that the next step does not start with a
        // menu hanging open.
        for (int i = 0; i < tool.openers.size(); ++i) desktop->pressKey(QStringLiteral("Escape"));
        return false;
    }
    desktop->click(tool.item.extents().center());
    settle();
    return true;
}

// Freezes the task-list program, so a journey can see how the main program fares with one that
// does not answer. A second call while it is stopped changes nothing; TearDown lets it go on at
// the latest.
bool Journey::stopTaskListProgram() {
    if (m_stoppedTaskList) return true;
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("zyl.TaskList"));
    // A process number of 0 must not reach kill: it would send the signal to the caller's own
    // process group and stop the test itself.
    if (!pid.isValid() || pid.value() == 0 || ::kill(pid_t(pid.value()), SIGSTOP) != 0) return false;
    m_stoppedTaskList = pid.value();
    return true;
}

void Journey::continueTaskListProgram() {
    if (!m_stoppedTaskList) return;
    ::kill(pid_t(m_stoppedTaskList), SIGCONT);
    m_stoppedTaskList = 0;
}

// One pass over the windows of the task-list program, made at each tick of the guard: message
// boxes are answered, an announced dialog is handed to its function, and any other dialog fails
// the step after two seconds.
void Journey::watchOtherPrograms() {
    // The flag keeps a tick that comes while a pass is handling events from starting a second
    // pass. A stopped program is left alone, as it could not answer questions about its windows.
    if (!m_desktop || m_watchingOthers || m_stoppedTaskList) return;
    m_watchingOthers = true;
    const auto done = qScopeGuard([this] { m_watchingOthers = false; });
    QStringList showing;
    for (const Shown& window : m_desktop->windows(QStringLiteral("zyltasklist"))) {
        showing << window.path();
        const QString role = window.role();
        const bool box = role == QLatin1String("alert message") || role == QLatin1String("alert");
        // A window is known by its path from one pass to the next. One already dealt with is left
        // alone, except for a box that still stands although its answer was pressed.
        if (m_othersHandled.contains(window.path())) {
            if (box) pressBoxAnswerAgain(window);
            continue;
        }
        if (box) {
            m_othersHandled << window.path();
            answerOtherProgramsBox(window);
            continue;
        }
        // While `remoteAct` works on a dialog, further dialogs are left to it; boxes were dealt
        // with above and are still answered.
        if (role != QLatin1String("dialog") || m_actingOnOther) continue;
        const QString title = window.name();
        std::shared_ptr<DialogWait> wait;
        // Waits are met in the order they were announced: the first one for the other program
        // whose dialog has not shown yet.
        for (const auto& candidate : std::as_const(m_dialogWaits))
            if (!candidate->shown && candidate->remoteAct) {
                wait = candidate;
                break;
            }
        if (wait) {
            wait->shown = true;
            // Noted before the dialog is acted on, because the passes that run meanwhile meet the
            // same window again.
            m_othersHandled << window.path();
            if (!title.startsWith(wait->name)) {
                wait->other = title;
                ADD_FAILURE() << "Step \"" << str(wait->step) << "\": the task list's dialog \"" << str(title)
                              << "\" showed where \"" << str(wait->name) << "\" was expected; it shows:\n"
                              << str(window.dump());
                pressButton(window, QStringLiteral("Cancel"));
                continue;
            }
            m_actingOnOther = true;
            const auto acted = qScopeGuard([this] { m_actingOnOther = false; });
            // Lowered while `remoteAct` runs, so that the ticks inside it can answer the boxes the
            // dialog raises; m_actingOnOther keeps those passes away from the dialogs. It is
            // raised again for the rest of this pass.
            m_watchingOthers = false;  // its boxes are answered while it acts
            wait->remoteAct(window);
            m_watchingOthers = true;
            continue;
        }
        // A dialog nobody announced: after a moment it fails the journey and is cancelled.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (!(m_strayOther == window)) {
            m_strayOther = window;
            m_strayOtherSince = now;
            continue;
        }
        if (now - m_strayOtherSince < 2000) continue;
        m_othersHandled << window.path();
        m_strayOther = Shown();
        ADD_FAILURE() << "Step \"" << str(m_step) << "\": a dialog of the task list the user did not expect: \"" << str(title)
                      << "\", showing:\n" << str(window.dump());
        m_desktop->pressKey(QStringLiteral("Escape"));
    }
    // Forget the windows that have gone.
    for (qsizetype i = m_othersHandled.size() - 1; i >= 0; --i)
        if (!showing.contains(m_othersHandled.at(i))) m_othersHandled.removeAt(i);
    // An answer goes together with its window, so a later box that comes under the same path is
    // looked at afresh instead of being pressed with the old answer.
    for (auto it = m_boxAnswers.begin(); it != m_boxAnswers.end();)
        it = showing.contains(it.key()) ? std::next(it) : m_boxAnswers.erase(it);
}

// A click can go astray while a box is still being drawn. If the box stands 1.5 seconds after the
// last press, its answer is given again, and once more after each further 1.5 seconds.
void Journey::pressBoxAnswerAgain(const Shown& box) {
    const auto answered = m_boxAnswers.constFind(box.path());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (answered == m_boxAnswers.constEnd() || now - answered->first < 1500) return;
    // Copied before the table is written to on the next line, since the iterator need not outlive
    // that.
    const QString caption = answered->second;
    m_boxAnswers[box.path()].first = now;
    for (const Shown& button : box.findAll(QStringLiteral("push button"))) {
        if (button.name() != caption) continue;
        // The button's own accessible action does not depend on where the box stands. The mouse is
        // used when the button has no such action or the action reports a failure.
        if (!button.actions().contains(QStringLiteral("Press")) || !button.doAction(QStringLiteral("Press")))
            m_desktop->click(button.extents().center());
        return;
    }
}

// Turns a box of the other program into a call of the journey's dialog service, so expectBox,
// allowBox and the record of boxes seen work for both programs alike. The answer that comes back
// is then clicked in the real box.
void Journey::answerOtherProgramsBox(const Shown& box) {
    QStringList texts;
    for (const Shown& label : box.findAll(QStringLiteral("label")))
        if (!label.name().isEmpty()) texts << label.name();
    QHash<int, Shown> buttons;
    static const QList<QPair<int, QString>> captions{{zyl::vb::OK, QStringLiteral("OK")},       {zyl::vb::Cancel, QStringLiteral("Cancel")},
                                                    {zyl::vb::Abort, QStringLiteral("Abort")}, {zyl::vb::Retry, QStringLiteral("Retry")},
                                                    {zyl::vb::Ignore, QStringLiteral("Ignore")}, {zyl::vb::Yes, QStringLiteral("Yes")},
                                                    {zyl::vb::No, QStringLiteral("No")}};
    for (const Shown& button : box.findAll(QStringLiteral("push button")))
        for (const auto& [code, caption] : captions)
            if (button.name() == caption) buttons.insert(code, button);
    // The box's buttons as the style that offers them.
    int style = zyl::vb::OKOnly;
    // The sets overlap, so the order of the questions counts: Yes with Cancel before Yes alone,
    // Abort before Retry because that set has a Retry too, and Cancel last because other sets also
    // contain it. A box with Retry and Cancel thus becomes RetryCancel and not OKCancel.
    if (buttons.contains(zyl::vb::Yes) && buttons.contains(zyl::vb::Cancel)) style = zyl::vb::YesNoCancel;
    else if (buttons.contains(zyl::vb::Yes)) style = zyl::vb::YesNo;
    else if (buttons.contains(zyl::vb::Abort)) style = zyl::vb::AbortRetryIgnore;
    else if (buttons.contains(zyl::vb::Retry)) style = zyl::vb::RetryCancel;
    else if (buttons.contains(zyl::vb::Cancel)) style = zyl::vb::OKCancel;
    const int answer = m_dialogs->msgBox(texts.join(QLatin1Char('\n')), style, box.name());
    const Shown button = buttons.value(answer);
    // The announced answer may be a button this box does not have, as when OK is announced for a
    // box with Yes and No. The box is then closed with Escape, so that it does not block the rest.
    if (button.isNull()) {
        ADD_FAILURE() << "Step \"" << str(m_step) << "\": the task list's box \"" << str(box.name()) << "\" has no button for the answer "
                      << answer << ":\n" << str(box.dump());
        m_desktop->pressKey(QStringLiteral("Escape"));
        return;
    }
    // Kept with the time, so that pressBoxAnswerAgain can tell whether the box has outlived its
    // answer.
    m_boxAnswers.insert(box.path(), {QDateTime::currentMSecsSinceEpoch(), button.name()});
    m_desktop->click(button.extents().center());
}

// Presses the first visible button with this caption; buttons on hidden pages are passed over. A
// missing or disabled button fails the step and gives false.
bool Journey::pressButton(QDialog* dialog, const QString& text) {
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && plainCaption(button->text()) == text) {
            if (!button->isEnabled()) {
                ADD_FAILURE() << "the button \"" << str(text) << "\" of the dialog \"" << str(dialog->windowTitle())
                              << "\" is disabled";
                return false;
            }
            // The click may close the dialog and free it together with the button, so neither is
            // touched afterwards.
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    QStringList buttons;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible()) buttons << plainCaption(button->text());
    ADD_FAILURE() << "the dialog \"" << str(dialog->windowTitle()) << "\" has no button \"" << str(text)
                  << "\"; it has: " << str(buttons.join(QStringLiteral(", ")));
    return false;
}

// Announces one box for the current step, by a part of its title or text. `whileShown` runs before
// the answer is given, at the moment the user would have the box in front of him.
void Journey::expectBox(const QString& fragment, int button, std::function<void()> whileShown) {
    m_dialogs->expect({JourneyDialogs::Kind::Box, fragment, button, std::nullopt, false, 0, m_step, std::move(whileShown)});
}

// For boxes that may come any number of times or not at all. It is never reported as missing, and
// like the others it ends with the step.
void Journey::allowBox(const QString& fragment, int button) {
    m_dialogs->expect({JourneyDialogs::Kind::Box, fragment, button, std::nullopt, true, 0, m_step});
}

// Without an answer the user cancels the input box, which is not the same as confirming an empty
// text.
void Journey::expectInput(const QString& fragment, const std::optional<QString>& answer) {
    m_dialogs->expect({JourneyDialogs::Kind::Input, fragment, zyl::vb::OK, answer, false, 0, m_step});
}

void Journey::expectSaveFile(const QString& fragment, const std::optional<QString>& answer) {
    m_dialogs->expect({JourneyDialogs::Kind::SaveFile, fragment, zyl::vb::OK, answer, false, 0, m_step});
}

// Closes the step before and opens the next: what was announced and did not come fails now.
// Announcements therefore follow the step() they belong to; made before it, they are judged and
// dropped by this very call.
void Journey::step(const QString& name) {
    // Gives dialogs still on their way a moment to come before they are reported as missing.
    settle();
    for (const auto& wait : std::as_const(m_dialogWaits)) {
        if (!wait->shown)
            ADD_FAILURE() << "Step \"" << str(wait->step) << "\": the dialog \"" << str(wait->name) << "\" never showed";
    }
    m_dialogWaits.clear();
    zyltest::endModalHandlers();
    if (m_dialogs) {
        for (const QString& missing : m_dialogs->takeMissing())
            ADD_FAILURE() << "Step \"" << str(m_step) << "\": the " << str(missing) << " never came";
    }
    // Changed after the checks, so their messages carry the name of the step that just ended.
    m_step = name;
    if (m_dialogs) m_dialogs->setStep(name);
    std::printf("[journey %s] %s\n", journeyName().toUtf8().constData(), name.toUtf8().constData());
    std::fflush(stdout);
}

// One entry for each window in the MDI area, also for those without a workspace tree, whose `tree`
// is null. isValid tells whether an entry can be worked with.
QList<WorkspaceWindow> Journey::workspaces() const {
    QList<WorkspaceWindow> list;
    FrmMain* window = mainWindow();
    if (!window) return list;
    for (QMdiSubWindow* sub : window->mdiArea()->subWindowList()) {
        WorkspaceWindow workspace;
        workspace.window = sub;
        workspace.form = sub->widget();
        if (workspace.form) {
            workspace.control = workspace.form->findChild<QWidget*>(QStringLiteral("Workspace1"));
            workspace.tree = workspace.form->findChild<zyl::FlexGrid*>(QStringLiteral("TreeExplorer"));
        }
        list << workspace;
    }
    return list;
}

// Waits up to `ms` for the active window to be a complete workspace, as its parts may come after
// the window itself. If none turns up the result is empty, and the caller decides whether that is
// a failure.
WorkspaceWindow Journey::activeWorkspace(int ms) const {
    WorkspaceWindow found;
    activateMainWindow();
    waitFor(
        [&] {
            FrmMain* window = mainWindow();
            QMdiSubWindow* active = window ? window->mdiArea()->activeSubWindow() : nullptr;
            if (!active) return false;
            for (const WorkspaceWindow& workspace : workspaces()) {
                if (workspace.window == active && workspace.isValid()) {
                    found = workspace;
                    return true;
                }
            }
            return false;
        },
        ms);
    return found;
}

// Makes a workspace through the menu and the dialog. The new window is found by comparing with the
// windows there were before, not by its title. An empty `mode` leaves the dialog's own choice; an
// empty result means that no window was added.
WorkspaceWindow Journey::newWorkspace(const QString& typeLabel, const QString& mode, const QString& rootKey) {
    QList<QMdiSubWindow*> before;
    for (const WorkspaceWindow& workspace : workspaces()) before << workspace.window.data();
    onDialog(QStringLiteral("dlgNew"), [typeLabel, mode, rootKey](QDialog* dialog) {
        auto* types = dialog->findChild<QListWidget*>(QStringLiteral("lstTypes"));
        auto* modes = dialog->findChild<QComboBox*>(QStringLiteral("cmbMode"));
        auto* root = dialog->findChild<QLineEdit*>(QStringLiteral("txtRootKey"));
        ASSERT_TRUE(types && modes && root) << "the new-workspace dialog's fields";
        QStringList labels;
        QListWidgetItem* chosen = nullptr;
        for (int i = 0; i < types->count(); ++i) {
            labels << types->item(i)->text();
            if (types->item(i)->text() == typeLabel) chosen = types->item(i);
        }
        ASSERT_TRUE(chosen) << "the type \"" << str(typeLabel) << "\" among " << str(labels.join(QStringLiteral(", ")));
        types->scrollToItem(chosen);
        QTest::mouseClick(types->viewport(), Qt::LeftButton, Qt::NoModifier, types->visualItemRect(chosen).center());
        if (!mode.isEmpty()) {
            ASSERT_TRUE(modes->isEnabled()) << "the mode can be chosen for " << str(typeLabel);
            const int index = modes->findText(mode);
            ASSERT_GE(index, 0) << "the mode \"" << str(mode) << "\"";
            modes->setCurrentIndex(index);
        }
        root->setFocus();
        QTest::keyClicks(root, rootKey);
        // Reached only when the fields above were filled in, because a failed ASSERT leaves this
        // function at once. The dialog then stays open for the guard to close.
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
    });
    if (!click(mainTool({QStringLiteral("File"), QStringLiteral("New Workspace...")}), QStringLiteral("File > New Workspace...")))
        return {};
    // The command runs to its end inside the click: a window that is not there now never came.
    WorkspaceWindow added;
    waitFor(
        [&] {
            for (const WorkspaceWindow& workspace : workspaces()) {
                if (!before.contains(workspace.window.data())) added = workspace;
            }
            return added.window != nullptr;
        },
        500);
    if (!added.window) return added;
    EXPECT_EQ(activeWorkspace(2000).window, added.window) << "the new workspace window is the active one";
    return added;
}

// Saves what is on screen under the journey's name and the suffix, each part that exists: main
// window, active workspace, modal dialog and the task list's windows. It can be called at any
// time, also before the start or after the end of the program.
void Journey::savePictures(const QString& suffix) {
    const QString folder = qEnvironmentVariable("ZYL_TEST_REPORT_DIR", kBuildDir + "/test-report") + "/journeys/";
    QDir().mkpath(folder);
    const QString base = folder + journeyName() + suffix;
    if (FrmMain* window = mainWindow()) window->grab().save(base + ".png");
    // Looked up directly and not with activeWorkspace, which waits and handles events: this also
    // runs from the failure listener, in the middle of whatever failed.
    const WorkspaceWindow workspace = [&] {
        FrmMain* window = mainWindow();
        QMdiSubWindow* active = window ? window->mdiArea()->activeSubWindow() : nullptr;
        for (const WorkspaceWindow& w : workspaces())
            if (w.window == active) return w;
        return WorkspaceWindow();
    }();
    if (workspace.window) workspace.window->grab().save(base + "-workspace.png");
    if (QWidget* modal = QApplication::activeModalWidget()) modal->grab().save(base + "-dialog.png");
    if (m_desktop && !m_stoppedTaskList) {
        // Counts the pictures saved: the first is "-tasklist.png", the second "-tasklist2.png",
        // the third "-tasklist3.png". A window that gave no picture uses up no number.
        int n = 0;
        for (const Shown& window : m_desktop->windows(QStringLiteral("zyltasklist"))) {
            const QImage picture = m_desktop->picture(window.extents());
            if (!picture.isNull()) picture.save(base + QStringLiteral("-tasklist%1.png").arg(n++ ? QString::number(n) : QString()));
        }
    }
}

void Journey::closeProgram() {
    FrmMain* window = mainWindow();
    if (!window) return;
    // The closing questions (save a workspace?) are answered No; other boxes still count.
    allowBox(QStringLiteral("?"), zyl::vb::No);
    QTimer answers;
    answers.setInterval(20);
    // Runs in the modal loops inside the sendEvent below. Message dialogs that are widgets of the
    // program are answered with cmdResponse_5 or, where that does not show, with cmdResponse_2;
    // any other dialog is rejected.
    QObject::connect(&answers, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog || !dialog->isVisible()) return;
        if (dialog->objectName() == QLatin1String("frmMsgResponse")) {
            for (int index : {5, 2}) {
                auto* button = dialog->findChild<QPushButton*>(QStringLiteral("cmdResponse_%1").arg(index));
                if (button && button->isVisible()) {
                    button->click();
                    return;
                }
            }
        }
        dialog->reject();
    });
    answers.start();
    QCloseEvent close;
    // sendEvent returns when the window has dealt with the close, its questions included, so the
    // event then tells whether the window agreed to close.
    QApplication::sendEvent(window, &close);
    answers.stop();
    EXPECT_TRUE(close.isAccepted()) << "the main window closes at the end of the journey";
    if (MainFrame* main = frame()) main->releaseWorkspacesMgr();
    settle();
}


// ---- More helpers (create, print, files, queries, providers) -------------------------------

QStringList linkedLines(const pdmtest::TestServer& server, const QString& parentType,
                        const QList<QPair<QString, QString>>& keys, const QString& link, const QStringList& fields) {
    // Logs in as the administrator and reads the rows linked to one object. The fields asked for
    // are joined in their order, so an item key and a find number give "key | number"; a field
    // missing from a row leaves its place empty. The lines come in the server's order.
    const QString admin = server.login(QStringLiteral("admin"), QStringLiteral("admin-pw"));
    QByteArray objects = "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">";
    for (const QString& field : fields) objects += "<" + field.toUtf8() + "></" + field.toUtf8() + ">";
    objects += "</SELECT_FIELDS><IN_OBJECT ID=\"" + pdmtest::xmlEscape(parentType) + "\" TYPE=\"\">";
    for (const auto& [name, value] : keys)
        objects += "<" + name.toUtf8() + ">" + pdmtest::xmlEscape(value) + "</" + name.toUtf8() + ">";
    objects += "</IN_OBJECT><LINK1 ID=\"" + pdmtest::xmlEscape(link) + "\"></LINK1></OBJECTS>";
    const QByteArray reply =
        server.call(pdmtest::request(pdmtest::sessionInfo(admin), QStringLiteral("SelkoQueryLinks"), objects));
    QStringList lines;
    QXmlStreamReader xml(reply);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.qualifiedName() != QLatin1String("z:row")) continue;
        QStringList values;
        for (const QString& field : fields) values << xml.attributes().value(field).toString();
        lines << values.join(QStringLiteral(" | "));
    }
    return lines;
}

// Looks among the top-level windows, for windows of the program that do not lie in the MDI area.
// Null if none of that name is visible.
QWidget* shownWindow(const QString& objectName) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == objectName) return window;
    }
    return nullptr;
}

// Compares the header without its shortcut marks. A missing table and an unknown header both give
// -1, which editTableCell and tableRows accept.
int tableColumn(QTableWidget* table, const QString& header) {
    for (int col = 0; table && col < table->columnCount(); ++col) {
        const QTableWidgetItem* item = table->horizontalHeaderItem(col);
        if (item && plainCaption(item->text()) == header) return col;
    }
    return -1;
}

// Opens the cell's editor with a click and a double click and types over its text. A cell without
// an item gives false.
bool editTableCell(QTableWidget* table, int row, int column, const QString& text) {
    if (!table || row < 0 || column < 0) return false;
    QTableWidgetItem* item = table->item(row, column);
    if (!item) return false;
    table->scrollToItem(item);
    const QPoint at = table->visualItemRect(item).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The keys go to the widget with the focus, so it must be a line edit inside this table;
    // otherwise the text would be typed somewhere else.
    if (!editor || !table->isAncestorOf(editor)) return false;
    editor->selectAll();
    if (text.isEmpty()) QTest::keyClick(editor, Qt::Key_Delete);
    else QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    return true;
}

// Right-clicks and chooses an entry by its caption. A menu can hold up the call that opens it
// until it closes, so a timer started beforehand does the choosing. False means that no menu came
// or that the entry is missing, hidden or disabled.
bool chooseFromContextMenu(QWidget* widget, const QPoint& at, const QString& caption) {
    auto chosen = std::make_shared<bool>(false);
    auto shown = std::make_shared<bool>(false);
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll, chosen, shown, caption] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        // The first menu that shows settles the matter; without stopping here, the next tick could
        // act on a submenu or a second menu.
        poll.stop();
        *shown = true;
        for (QAction* action : menu->actions()) {
            if (action->isVisible() && action->isEnabled() && plainCaption(action->text()) == caption) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                *chosen = true;
                return;
            }
        }
        // Nothing fits: the menu is closed, so that the call which opened it can return.
        menu->close();
    });
    poll.start();
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, at);
    // A widget that opens its menu on the context-menu event (not on the mouse press alone).
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    // Sent only if the press opened no menu, otherwise a widget that reacts to both would open a
    // second one.
    if (!*shown) QApplication::sendEvent(widget, &event);
    waitFor([&] { return *shown; }, 2000);
    poll.stop();
    settle();
    return *chosen;
}

// ---- Parts played by other programs; the server stopped and started again ------------------

QString Journey::role() { return qEnvironmentVariable(kRoleVariable); }

// Attaches to the server of the journey that started this program or, without its port, starts one
// with a database file of its own.
bool Journey::startServer() {
    // A part played by another program talks to the journey's server.
    if (const QString port = qEnvironmentVariable(kRolePortVariable); !port.isEmpty()) {
        m_server.attach(quint16(port.toUInt()));
        return true;
    }
    // The database is a file in a folder the fixture keeps, so that the data outlive a stop of the
    // server and restartServer can go on with them.
    m_serverData = std::make_unique<QTemporaryDir>();
    if (!m_serverData->isValid()) return false;
    pdmtest::TestServer::Options options;
    options.extraArguments = {QStringLiteral("--db"), m_serverData->filePath(QStringLiteral("pdm.sqlite"))};
    options.extraArguments += m_moreServerArguments;
    if (!m_moreData.isEmpty()) {
        // A journey's additional data go into a sample seed written for it. An empty path means
        // that the file could not be made, and the start is given up.
        options.seed = pdmtest::TestServer::writeSampleSeedWith(m_serverData->filePath(QStringLiteral("data.xml")), m_moreData);
        if (options.seed.isEmpty()) return false;
    }
    const bool started = m_server.start(options);
    // Remembered because the client has this port in its configuration; restartServer has to bring
    // the server back on the same one.
    m_serverPort = m_server.port();
    return started;
}

void Journey::stopServer() { m_server.stop(); }

bool Journey::restartServer() {
    // The folder is there only when this program started the server itself. A part that attached
    // to the journey's server has no database to start it with.
    if (!m_serverData) {
        ADD_FAILURE() << "only the journey's own program restarts the server";
        return false;
    }
    const quint16 port = m_serverPort;
    m_server.stop();
    pdmtest::TestServer::Options options;
    options.seed.clear();  // the data of the database file, as it was left
    options.extraArguments = {QStringLiteral("--db"), m_serverData->filePath(QStringLiteral("pdm.sqlite")),
                              QStringLiteral("--port"), QString::number(port)};
    options.extraArguments += m_moreServerArguments;
    const bool started = m_server.start(options);
    EXPECT_TRUE(started) << str(m_server.errorString());
    EXPECT_EQ(m_server.port(), port) << "the server answers on its old port";
    return started && m_server.port() == port;
}

// The part shares this journey's server. With `appData` it also goes on in that per-user tree, as
// a program started again would.
bool Journey::playRole(const QString& part, const QString& appData, int timeoutMs) {
    return runRole(part, appData, timeoutMs, false);
}

// The part starts a server and a per-user tree of its own, and so sees nothing of this journey's
// data.
bool Journey::playRoleWithItsOwnServer(const QString& part, int timeoutMs) {
    return runRole(part, QString(), timeoutMs, true);
}

// Runs the same journey once more in a child process with the part's name in its environment; the
// journey's body asks role() and plays that part. The call waits for the end of the child, so this
// program does nothing else meanwhile.
bool Journey::runRole(const QString& part, const QString& appData, int timeoutMs, bool ownServer) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kRoleVariable), part);
    // Removed and not just left unset: a part that starts a part has the variable in its own
    // environment, and the child would inherit it.
    if (ownServer) environment.remove(QString::fromLatin1(kRolePortVariable));
    else environment.insert(QString::fromLatin1(kRolePortVariable), QString::number(m_server.port()));
    if (appData.isEmpty()) environment.remove(QString::fromLatin1(kRoleAppDataVariable));
    else environment.insert(QString::fromLatin1(kRoleAppDataVariable), appData);
    environment.remove(QStringLiteral("GTEST_OUTPUT"));  // the journey's own report stays its own
    if (m_desktop) {
        // The other program makes a desktop of its own when it needs one.
        for (const QString& name : {QStringLiteral("DISPLAY"), QStringLiteral("QT_QPA_PLATFORM"),
                                    QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("XDG_RUNTIME_DIR")}) {
            // The desktop changed these variables in this process. The child gets the values from
            // before it started, and a variable that was not set then is taken out.
            if (m_beforeDesktop.contains(name)) environment.insert(name, m_beforeDesktop.value(name));
            else environment.remove(name);
        }
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    // The journey by its fixture's name: a journey of a fixture derived from Journey is
    // "<Fixture>Journey.<Name>" (a filter "Journey.<Name>" selected nothing there, and the
    // other program passed without playing its part).
    const QString journey = runningJourney();
    program.start(QStringLiteral("dbus-run-session"),
                  {QStringLiteral("--"), QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + journey});
    const bool ended = program.waitForFinished(timeoutMs);
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    const QString output = QString::fromUtf8(program.readAll());
    std::printf("---- the part of %s ----\n%s---- end of the part of %s ----\n", str(part).c_str(), str(output).c_str(),
                str(part).c_str());
    std::fflush(stdout);
    // The other program says it played the part (Journey::SetUp): a run that selected no
    // journey ends as well as one that passed.
    const bool passed = ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    // A filter that selects nothing ends with exit code 0, so the exit code alone cannot show that
    // the part was played.
    if (passed && !output.contains(partPlayedLine(part, journey))) {
        ADD_FAILURE() << "Step \"" << str(m_step) << "\": the part of " << str(part)
                      << " was not played: the other program ran no journey " << str(journey);
        return false;
    }
    if (!passed) {
        // Picks from the child's output the lines that tell of failures. At most 60 of them go
        // into the message; the whole output was printed above.
        QStringList failures;
        for (const QString& line : output.split(QLatin1Char('\n')))
            if (line.contains(QLatin1String("Failure")) || line.startsWith(QLatin1String("  ")) ||
                line.startsWith(QLatin1String("Step ")))
                failures << line;
        ADD_FAILURE() << "Step \"" << str(m_step) << "\": the part of " << str(part)
                      << (ended ? " failed" : " did not end in time") << " (exit code " << program.exitCode() << "):\n"
                      << str(failures.mid(0, 60).join(QLatin1Char('\n')));
    }
    return passed;
}

// ---- Files from the desktop -------------------------------------------------------------------

bool dropFilesFromDesktop(QWidget* target, const QPoint& at, const QStringList& paths) {
    // Plays the events of a drag that comes from another program: enter, move, then drop. True
    // says that the target took the files as offered, not what it then did with them.
    if (!target) return false;
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // Both the enter and the move must be accepted and an action must be left, or the desktop
    // would not allow the drop. The target then gets a leave, so that it can take back any mark it
    // drew.
    if (!enter.isAccepted() || !move.isAccepted() || move.dropAction() == Qt::IgnoreAction) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return false;
    }
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    settle();
    return true;
}

// ---- A document's files ---------------------------------------------------------------------

zyl::FlexGrid* shownFilesGrid(QWidget* pane) {
    // Known by its column FILE.FILE_ID and not by a name, so it is found on whichever page of the
    // pane shows the files.
    if (!pane) return nullptr;
    for (zyl::FlexGrid* grid : pane->findChildren<zyl::FlexGrid*>())
        if (grid->isVisible() && grid->ColIndex(QStringLiteral("FILE.FILE_ID")) >= 0) return grid;
    return nullptr;
}

// Opens a workspace, chooses its root row and brings up one tab of the property pane. `grid` must
// point to a variable; it is set to null first, so an early return leaves no old value in it.
WorkspaceWindow Journey::openOnPaneTab(const QString& typeLabel, const QString& mode, const QString& rootKey,
                                       const QString& keyColumn, const QString& tab, zyl::FlexGrid** grid) {
    *grid = nullptr;
    const WorkspaceWindow workspace = newWorkspace(typeLabel, mode, rootKey);
    if (!workspace.isValid()) return workspace;
    clickCell(workspace.tree, findRow(workspace.tree, keyColumn, rootKey), keyColumn);
    EXPECT_TRUE(showPropertyPane(workspace)) << "the property pane shows";
    *grid = openPaneTab(workspace, tab);
    return workspace;
}

// Clicks the tab and returns the grid that shows there, enabled and with at least one row below
// its header. A tab whose list stays empty therefore gives null, after both waits of five seconds
// have run out.
zyl::FlexGrid* openPaneTab(const WorkspaceWindow& workspace, const QString& caption) {
    QWidget* pane = workspace.propertyPane();
    if (!pane || !waitFor([&] { return pane->isVisible(); }, 5000)) return nullptr;
    const int index = tabIndex(workspace.paneTabs(), caption);
    if (index < 0) return nullptr;
    clickTab(workspace.paneTabs(), index);
    zyl::FlexGrid* grid = nullptr;
    // Looks twice with a pause after each: right after the click the grid found may still be the
    // one of the tab just left, or one about to be filled again. What the second look finds is
    // returned.
    for (int look = 0; look < 2; ++look) {
        waitFor(
            [&] {
                grid = nullptr;
                for (zyl::FlexGrid* g : pane->findChildren<zyl::FlexGrid*>())
                    if (g->isVisible() && g->isEnabled() && g->Rows() > g->FixedRows()) grid = g;
                return grid != nullptr;
            },
            5000);
        settle(300);
    }
    return grid;
}

// Opens the editor with F2 from the chosen row, the way of a user who keeps to the keyboard;
// editAttribute does it with a double click.
bool typeAttribute(zyl::FlexGrid* grid, const QString& caption, const QString& text) {
    const int row = findRow(grid, QStringLiteral("LABEL"), caption);
    if (row < 0) return false;
    clickCell(grid, row, QStringLiteral("DISPLAY_VALUE"));
    key(grid, Qt::Key_F2);
    if (!waitFor([&] { return grid->editorWidget() && grid->editorWidget()->isVisible(); }, 1000)) return false;
    return typeIntoEditor(grid->editorWidget(), text, Qt::Key_Return);
}

// ---- The rest of the week: printing, saving, finding, exporting, customising, help ----------

QWidget* preferencesField(QDialog* preferences, const QString& name) {
    auto* tabs = preferences ? preferences->findChild<QTabWidget*>(QStringLiteral("tabs")) : nullptr;
    auto* field = preferences ? preferences->findChild<QWidget*>(name) : nullptr;
    if (!tabs || !field) return nullptr;
    // Brings the page that holds the field to the front, as a field on a hidden page can be
    // neither clicked nor typed into.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(field)) tabs->setCurrentIndex(i);
    return field;
}

// Sets the saved state of the main window in the settings file to 0. SetUp does this for a fresh
// tree only, so a program started again in a used tree finds the state the earlier one left.
void startWithANormalWindow(const QString& appData) {
    const QString settings = appData + "/KvoPLM/config/settings/zyl.xml";
    QString text = QString::fromUtf8(zyltest::readFile(settings));
    text.replace(QRegularExpression(QStringLiteral("<FORM_STATE>[^<]*</FORM_STATE>")), QStringLiteral("<FORM_STATE>0</FORM_STATE>"));
    zyltest::writeFile(settings, text.toUtf8());
}

// The pane's tool is ticked while the pane shows (a hidden pane keeps its widget, at no width).
bool showPropertyPane(const WorkspaceWindow& workspace) {
    if (!workspace.isValid()) return false;
    QAction* action = tool(workspace.form, {QStringLiteral("Property pane")});
    if (!action) return false;
    // Triggering the tool switches the pane over, so it is done only while the tool is not ticked;
    // otherwise a pane that shows would be hidden.
    if (!action->isChecked()) {
        if (!action->isEnabled()) return false;
        action->trigger();
    }
    return waitFor(
        [&] {
            QWidget* pane = workspace.propertyPane();
            return action->isChecked() && pane && pane->isVisible() && pane->width() > 0;
        },
        5000);
}

namespace {

QList<QAction*> recentFileActions(QWidget* mainWindow) {
    QList<QAction*> entries;
    QAction* file = tool(mainWindow, {QStringLiteral("File")});
    if (!file || !file->menu()) return entries;
    // Entries may be made at the moment the menu opens. Sending the signal has them brought up to
    // date without showing the menu.
    emit file->menu()->aboutToShow();
    for (QAction* action : file->menu()->actions()) {
        const QString caption = plainCaption(action->text());
        // The entries of recent files are told from the commands by the digit their caption begins
        // with.
        if (action->isVisible() && !action->isSeparator() && !caption.isEmpty() && caption.at(0).isDigit()) entries << action;
    }
    return entries;
}

}  // namespace

QStringList recentFileEntries(QWidget* mainWindow) {
    QStringList entries;
    for (QAction* action : recentFileActions(mainWindow)) entries << plainCaption(action->text());
    return entries;
}

QAction* recentFileEntry(QWidget* mainWindow, int number) {
    // The space after the number keeps 1 from matching an entry that begins with "10".
    for (QAction* action : recentFileActions(mainWindow))
        if (plainCaption(action->text()).startsWith(QString::number(number) + QLatin1Char(' '))) return action;
    return nullptr;
}

// Gives the text of all pages as trimmed lines without the empty ones. A file that cannot be
// loaded gives no lines, just like a PDF without text.
QStringList pdfLines(const QString& path) {
    QPdfDocument pdf;
    QStringList lines;
    if (pdf.load(path) != QPdfDocument::Error::None) return lines;
    for (int page = 0; page < pdf.pageCount(); ++page)
        for (const QString& line : pdf.getAllText(page).text().split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts))
            if (!line.trimmed().isEmpty()) lines << line.trimmed();
    return lines;
}


// ---- Linking by hand, collections, keywords and providers ---------------------------------

void bringToFront(const WorkspaceWindow& workspace) {
    if (!workspace.window) return;
    if (QMdiArea* area = workspace.window->mdiArea()) area->setActiveSubWindow(workspace.window);
    settle();
}

// Drags a row far enough for the grid to start its drag and gives back a copy of what the drag
// carried, for dropOnRow to use. Two rows are needed, as the mouse moves to the row below or, from
// the last row, to the one above. Null means that no drag started or that the tree did not allow
// it.
std::unique_ptr<QMimeData> dragRowOut(zyl::FlexGrid* grid, int row) {
    if (!grid || row < grid->FixedRows() || row >= grid->Rows() || grid->Rows() - grid->FixedRows() < 2) return nullptr;
    const QPoint from = cellCentre(grid, row, QString());
    const QPoint to = cellCentre(grid, row + 1 < grid->Rows() ? row + 1 : row - 1, QString());
    // What the drag carries, as the tree gave it to the drag (its own handler comes first).
    std::unique_ptr<QMimeData> carried;
    const QMetaObject::Connection watch =
        QObject::connect(grid, &zyl::FlexGrid::OLEStartDrag, grid, [&](zyl::FlexDataObject* data, int* allowed) {
            if (!data || !data->mimeData() || (allowed && *allowed == 0)) return;
            // Copied format by format, because the original belongs to the drag and does not last
            // beyond it.
            carried = std::make_unique<QMimeData>();
            for (const QString& format : data->mimeData()->formats()) carried->setData(format, data->mimeData()->data(format));
        });
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // A move halfway and then one to the other row: a drag starts once the mouse has gone some
    // distance with the button down.
    QTest::mouseMove(grid->viewport(), QPoint(from.x(), (from.y() + to.y()) / 2));
    QTest::mouseMove(grid->viewport(), to);
    // The handler writes to a variable of this function, so it must not stay connected after the
    // return.
    QObject::disconnect(watch);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    settle();
    return carried;
}

// Plays enter, move and drop over one row. The answer to the move decides whether a drop is tried,
// since it is given for the row under the mouse; the result is whether the grid accepted the drop
// itself.
bool dropOnRow(zyl::FlexGrid* grid, int row, const QMimeData& data) {
    if (!grid || row < grid->FixedRows() || row >= grid->Rows()) return false;
    grid->ShowCell(row, 0);
    QCoreApplication::processEvents();
    const QPoint at = grid->cellRect(row, 0).center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &move);
    if (!move.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &drop);
    settle();
    return drop.isAccepted();
}

// Opens a menu and closes it again without choosing anything, so that what the program does on
// opening, such as bringing entries up to date, has been done before tool() reads them.
bool openMenu(QAction* menuTool) {
    QMenu* menu = menuTool ? menuTool->menu() : nullptr;
    if (!menu) return false;
    QPoint at(0, 0);
    if (QToolButton* button = shownButton(menuTool)) at = button->mapToGlobal(QPoint(0, button->height()));
    menu->popup(at);
    settle();
    menu->hide();
    settle();
    return true;
}

// Opens the menu and notes for each caption asked whether the entry is enabled and which tip it
// shows. A caption the menu does not have is missing from the result, so test for it before
// reading its state.
QMap<QString, ShownEntry> openedMenu(QAction* menuTool, const QStringList& captions) {
    QMap<QString, ShownEntry> shown;
    QMenu* menu = menuTool ? menuTool->menu() : nullptr;
    if (!menu) return shown;
    QPoint at(0, 0);
    if (QToolButton* button = shownButton(menuTool)) at = button->mapToGlobal(QPoint(0, button->height()));
    menu->popup(at);
    settle();
    for (QAction* entry : menu->actions()) {
        const QString caption = plainCaption(entry->text());
        if (!captions.contains(caption)) continue;
        // The tip of the entry before goes first (a tip hides after a moment).
        QToolTip::hideText();
        waitFor([] { return !QToolTip::isVisible(); }, 2000);
        const QPoint over = menu->actionGeometry(entry).center();
        // The tip is asked for with the event that Qt sends when the mouse rests on an entry,
        // which saves the waiting. An entry that shows no tip gets an empty text.
        QHelpEvent rest(QEvent::ToolTip, over, menu->mapToGlobal(over));
        QApplication::sendEvent(menu, &rest);
        shown.insert(caption, ShownEntry{entry->isEnabled(), QToolTip::isVisible() ? QToolTip::text() : QString()});
    }
    QToolTip::hideText();
    menu->hide();
    settle();
    return shown;
}

QStringList itemLinesOnServer(const pdmtest::TestServer& server, const QString& key, const QString& revision,
                              const QStringList& notBelow) {
    QStringList lines = linkedLines(server, QStringLiteral("ITEM"),
                                    {{QStringLiteral("ITEM.ITEM_KEY"), key}, {QStringLiteral("ITEM.REVISION"), revision}},
                                    QStringLiteral("CHILD_LINKS"), {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("CHILD_LINKS.FIND_NO")});
    // Takes out the lines whose first column is one of these keys: of "P-1 | 10" the part compared
    // is "P-1".
    for (const QString& parent : notBelow)
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [&](const QString& line) { return line.section(QStringLiteral(" | "), 0, 0) == parent; }),
                    lines.end());
    // Sorted, so that a comparison does not depend on the order in which the server gives the
    // rows.
    lines.sort();
    return lines;
}

// Collects the window and its fields by their object names. The window is null while it is not
// open, and a field that is not found is null as well; complete() is there to be asked before use.
QueryManagerWindow queryManagerWindow() {
    QueryManagerWindow qm;
    qm.window = qobject_cast<QDialog*>(shownWindow(QStringLiteral("frmQueryManager")));
    if (!qm.window) return qm;
    qm.object = qm.window->findChild<QComboBox*>(QStringLiteral("cboObject"));
    qm.field = qm.window->findChild<QComboBox*>(QStringLiteral("cboField"));
    qm.value = qm.window->findChild<QLineEdit*>(QStringLiteral("txtValue"));
    qm.conditions = qm.window->findChild<QListWidget*>(QStringLiteral("lstConditions"));
    qm.results = qm.window->findChild<QTreeWidget*>(QStringLiteral("grdResults"));
    qm.outcome = qm.window->findChild<QLabel*>(QStringLiteral("lblOutcome"));
    return qm;
}

bool chooseComboEntry(QComboBox* box, const QString& text) {
    const int index = box ? box->findText(text) : -1;
    if (index < 0) return false;
    box->setCurrentIndex(index);
    // Setting the index in code does not send `activated`, which Qt keeps for a choice by the
    // user, so it is sent by hand for the handlers that wait for it.
    emit box->activated(index);
    settle();
    return true;
}

// Shows the pane if its tool says it is hidden, waits until nothing in it is disabled and clicks
// the tab. It returns right after the click; waiting for the page's content is left to the caller.
bool Journey::showPaneTab(const WorkspaceWindow& workspace, const QString& caption) {
    // The tool says whether the pane shows (a hidden pane keeps its widget, at no size).
    QAction* paneTool = workspaceTool(workspace, {QStringLiteral("Property pane")});
    if (paneTool && !paneTool->isChecked()) click(paneTool, QStringLiteral("Property pane"));
    if (!waitFor([&] { return workspace.propertyPane() && workspace.propertyPane()->isVisible() && workspace.propertyPane()->width() > 50; },
                 5000))
        return false;
    QTabBar* tabs = workspace.paneTabs();
    // While the pane follows a new row its parts can be disabled, and a click on a tab would then
    // be lost.
    if (!tabs || !waitFor([&] { return paneReady(workspace); }, 5000)) return false;
    const int index = tabIndex(tabs, caption);
    if (index < 0) return false;
    clickTab(tabs, index);
    return true;
}

QStringList tableRows(QTableWidget* table, const QStringList& columnHeaders) {
    QStringList rows;
    if (!table) return rows;
    QList<int> cols;
    for (const QString& header : columnHeaders) cols << tableColumn(table, header);
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        // An unknown header and a cell without an item both read "?", so neither passes for an
        // empty cell.
        for (int c : std::as_const(cols)) cells << (c >= 0 && table->item(r, c) ? table->item(r, c)->text() : QStringLiteral("?"));
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

// For use in the function given to onDialog: it types the name over the one proposed and confirms.
// False means that there is no name field or that OK could not be pressed.
bool Journey::nameInSaveDialog(QDialog* dialog, const QString& name) {
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("txtName"));
    if (!field) return false;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, name);
    return pressButton(dialog, QStringLiteral("OK"));
}

}  // namespace journeys

// ---- Typed values: entering a value as the user does ----------------------------------------

namespace journeys {

bool enterAttribute(zyl::FlexGrid* grid, const QString& caption, const QString& text, Qt::Key endKey) {
    QWidget* editor = openAttributeEditor(grid, caption, true);
    if (!editor) return false;
    // A list that takes no typing has no line edit, so typeIntoEditor could do nothing with it. An
    // editable one goes the usual way below.
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !combo->isEditable()) {
        // A closed list: the entry is chosen from the list, as the user picks it.
        const int index = combo->findText(text);
        if (index < 0) return false;
        combo->setFocus();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        QTest::keyClick(combo, endKey);
        settle();
        return true;
    }
    return typeIntoEditor(editor, text, endKey);
}

// Polls for a modal dialog of this object name and acts on it once, when it is enabled as well as
// visible; onDialog acts as soon as a dialog shows. watchDialogs does not know of this wait, so a
// dialog met only here has to be done with inside its two seconds.
WhenDialogReady::WhenDialogReady(const QString& name, std::function<void(QDialog*)> act)
    : m_name(name), m_act(std::move(act)), m_poll(std::make_unique<QTimer>()) {
    m_poll->setInterval(20);
    QObject::connect(m_poll.get(), &QTimer::timeout, [this] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (m_acted || !dialog || !dialog->isVisible() || !dialog->isEnabled() || dialog->objectName() != m_name) return;
        m_acted = true;
        // Stopped before `m_act` runs, since that may handle events and the next tick would come
        // while the dialog is still being worked on.
        m_poll->stop();
        m_act(dialog);
    });
    m_poll->start();
}

// Destroying the timer ends the wait, so the function is not called once this object is gone, even
// if the dialog never came.
WhenDialogReady::~WhenDialogReady() = default;

// Opens the attribute's editor, reads the entries of its list and leaves with Escape, so that the
// value is not changed. An attribute that does not open, or whose editor is not a list, gives no
// entries; an empty entry in the list is not reported.
QStringList attributeListEntries(zyl::FlexGrid* grid, const QString& caption) {
    if (!openAttributeEditor(grid, caption, true)) return {};
    QStringList entries;
    if (auto* combo = qobject_cast<QComboBox*>(grid->editorWidget()))
        for (int i = 0; i < combo->count(); ++i)
            if (!combo->itemText(i).isEmpty()) entries << combo->itemText(i);
    QTest::keyClick(grid->editorWidget(), Qt::Key_Escape);
    settle();
    return entries;
}

}  // namespace journeys
