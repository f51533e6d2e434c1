// The dialog host from its plugin in the shared host: the section file, the window, the page's
// loading and its events, OK and Cancel, and the resolution of Host and Comm. A small test page
// registered here records the calls it receives and raises OnOk and UnloadDialog as told; the
// modal window is answered with real clicks from timers.

#include "HostEnvironment.h"

#include "Iclsdialog.h"

#include "Automation.h"
#include "Collection.h"
#include "Dispatch.h"
#include "Variant.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

// Runs during static initialisation, so the environment is registered before any test starts.
// GoogleTest takes ownership of the object, and nothing here may delete it.
[[maybe_unused]] static auto* const dialogHostEnvironment =
    ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);

namespace {

// What the test pages received and what they are to answer, reset by each test.
struct DialogPageScript {
    // Names of the page members in the order they were called. Tests compare the whole list, so an
    // extra or repeated call fails them as surely as a missing one.
    QStringList calls;
    QObject* host = nullptr;
    QObject* comm = nullptr;
    QString hostClass;
    QString commClass;
    zyl::Collection buffer;
    std::deque<bool> readyAnswers;  // DialogReady's answers in turn (then True)
    QString okTextOnReady;          // raised as OnOk from DialogReady when not null
    bool raiseOkOnReady = false;
    // The page's place in window coordinates, taken when DialogReady runs; it stays a null
    // rectangle in a showing that never asks the page.
    QRect geometryInForm;
};
// The pages are made by the component registry, so the tests hold no instance beforehand and
// script them through this one global. It also outlives the page, which lets a test check CloseMe
// after the window has ended.
DialogPageScript g_page;

class DialogTestPage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
public:
    QObject* Host() const { return g_page.host; }
    void setHost(QObject* host) {
        g_page.calls << "Host";
        g_page.host = host;
        // The class name is copied while the object is alive, because tests read it after the
        // showing, when the host object may be gone. The stored pointer is then only compared as
        // an address.
        g_page.hostClass = host ? QString::fromLatin1(host->metaObject()->className()) : QString();
    }
    Q_INVOKABLE void PageInit(const zyl::Collection& Buffer) {
        g_page.calls << "PageInit";
        g_page.buffer = Buffer;
    }
    Q_INVOKABLE bool DialogReady() {
        g_page.calls << "DialogReady";
        // mapTo adds up the offsets of the widgets between page and window, so the rectangle can
        // be compared with the command strip, however deeply the page is nested.
        g_page.geometryInForm = QRect(mapTo(window(), QPoint(0, 0)), size());
        bool answer = true;
        // Answers are used up from the front: with {false, true} the first OK is refused, the
        // second accepted, and a third would be accepted because the queue is empty.
        if (!g_page.readyAnswers.empty()) {
            answer = g_page.readyAnswers.front();
            g_page.readyAnswers.pop_front();
        }
        // OnOk is emitted before DialogReady returns, so the host gets the text while it is still
        // waiting for the answer. A False answer raises nothing.
        if (answer && g_page.raiseOkOnReady) emit OnOk(g_page.okTextOnReady);
        return answer;
    }
    Q_INVOKABLE void CloseMe() { g_page.calls << "CloseMe"; }
    // What the test has the page raise.
    void raiseOnOk(const QString& text) { emit OnOk(text); }
    // A separate signal whose name differs from OnOk only in case. C++ and Qt's meta-object keep
    // the two apart, so it is relayed only if the host compares event names without regard to
    // case.
    void raiseOnOkUpper(const QString& text) { emit ONOK(text); }
    void raiseUnload(bool flag) { emit UnloadDialog(flag); }
signals:
    void OnOk(const QString& strData);
    void ONOK(const QString& strData);
    void UnloadDialog(bool flag);
};

// The same page with a Comm.
class DialogTestPageWithComm : public DialogTestPage {
    Q_OBJECT
    Q_PROPERTY(QObject* Comm READ Comm WRITE setComm)
public:
    QObject* Comm() const { return g_page.comm; }
    void setComm(QObject* comm) {
        g_page.calls << "Comm";
        g_page.comm = comm;
        g_page.commClass = comm ? QString::fromLatin1(comm->metaObject()->className()) : QString();
    }
};

// A widget that is no page (no PageInit).
class DialogTestNotAPage : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE bool DialogReady() { return true; }
};

// A calling class that answers Host (and Comm).
class DialogTestCaller : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host)
    Q_PROPERTY(QObject* Comm READ Comm)
public:
    // Both pointers are borrowed: the test that sets them keeps the objects alive for the whole
    // showing.
    QObject* Host() const { return m_host; }
    QObject* Comm() const { return m_comm; }
    QObject* m_host = nullptr;
    QObject* m_comm = nullptr;
};

// SetUp calls this before each test, so the same three identifiers are registered again and again
// within one run.
void registerDialogTestPages() {
    zyl::registerComponent("zyltest.DialogPage", [] { return std::make_shared<DialogTestPage>(); });
    zyl::registerComponent("zyltest.DialogPageComm", [] { return std::make_shared<DialogTestPageWithComm>(); });
    zyl::registerComponent("zyltest.NotAPage", [] { return std::make_shared<DialogTestNotAPage>(); });
}

// TEST_PAGE occurs twice on purpose. The nested one comes first in document order and has its size
// and control id a level deeper; the later one names a widget that is no page and measures 3000 x
// 3000 twips (200 x 200 pixels). Taking the wrong section therefore changes both the size and the
// calls recorded.
const char* const kSections = R"(<?xml version="1.0"?>
<DIALOGS>
  <GROUP>
    <DEEP>
      <TEST_PAGE>
        <SIZE><FORM_WIDTH>7500</FORM_WIDTH><FORM_HEIGHT>6000</FORM_HEIGHT></SIZE>
        <X><CONTROL_ID>zyltest.DialogPage</CONTROL_ID></X>
        <FORM_CAPTION>LBL_DLG_ITEM_MANUFACTURER_SUPPLIER</FORM_CAPTION>
      </TEST_PAGE>
    </DEEP>
  </GROUP>
  <TEST_PAGE><CONTROL_ID>zyltest.NotAPage</CONTROL_ID><FORM_WIDTH>3000</FORM_WIDTH><FORM_HEIGHT>3000</FORM_HEIGHT></TEST_PAGE>
  <COMM_PAGE><CONTROL_ID>zyltest.DialogPageComm</CONTROL_ID><FORM_WIDTH>6795</FORM_WIDTH><FORM_HEIGHT>6750</FORM_HEIGHT><FORM_CAPTION>BTN_OK</FORM_CAPTION></COMM_PAGE>
  <NO_CONTROL><CONTROL_ID>zyltest.NoSuchPage</CONTROL_ID><FORM_WIDTH>6795</FORM_WIDTH><FORM_HEIGHT>6750</FORM_HEIGHT></NO_CONTROL>
  <NOT_A_PAGE><CONTROL_ID>zyltest.NotAPage</CONTROL_ID><FORM_WIDTH>6795</FORM_WIDTH><FORM_HEIGHT>6750</FORM_HEIGHT></NOT_A_PAGE>
  <WITHOUT_CONTROL><FORM_WIDTH>6795</FORM_WIDTH><FORM_HEIGHT>6750</FORM_HEIGHT></WITHOUT_CONTROL>
  <BAD_WIDTH><CONTROL_ID>zyltest.DialogPage</CONTROL_ID><FORM_WIDTH>abc</FORM_WIDTH><FORM_HEIGHT>6750</FORM_HEIGHT></BAD_WIDTH>
  <NO_HEIGHT><CONTROL_ID>zyltest.DialogPage</CONTROL_ID><FORM_WIDTH>6795</FORM_WIDTH></NO_HEIGHT>
</DIALOGS>)";

class DialogHostTest : public ::testing::Test {
protected:
    // Puts the test sections in place of the shared settings file, whose content is kept for
    // TearDown, before the dialog object is made. If the assertion on the interface fails, the
    // test body is skipped, but TearDown still runs and restores the file.
    void SetUp() override {
        registerDialogTestPages();
        g_page = DialogPageScript();
        m_path = zyltest::HostEnvironment::host().folder("SETTINGS_DIR") + "zyldialog.xml";
        m_original = zyltest::readFile(m_path);
        zyltest::writeFile(m_path, kSections);
        m_dialog = zyl::CreateObject("zyldialog.iclsdialog");
        // The typed pointer refers to the object m_dialog owns and is valid only as long as
        // m_dialog holds it.
        m_typed = qobject_cast<Iclsdialog*>(m_dialog.get());
        ASSERT_NE(m_typed, nullptr);
        m_okTexts.clear();
        m_onOk = std::make_unique<OkRecorder>(m_dialog.get(), &m_okTexts);
        m_buffer = zyl::Collection();
        // This text under STEPS_DATA is what the tests expect from OnOk when the page supplies no
        // text of its own.
        m_buffer.Add(QStringLiteral("<Data><WIZARD_STEP ID=\"X\"></WIZARD_STEP></Data>"), QStringLiteral("STEPS_DATA"));
    }
    // The recorder goes before the object it listens to, and pending events run before the file is
    // put back. An original that read as empty counts as no file, so the test's file is removed
    // instead of being rewritten.
    void TearDown() override {
        m_onOk.reset();
        m_dialog.reset();
        QCoreApplication::processEvents();
        if (m_original.isEmpty())
            QFile::remove(m_path);
        else
            zyltest::writeFile(m_path, m_original);
    }

    // Records OnOk texts through a string-based connection (the object lives in the plugin).
    class OkRecorder : public QObject {
    public:
        // Connects by index, without a declared slot. The class has no Q_OBJECT, so the first free
        // method id is the number of methods QObject itself has; that id is the target. The direct
        // connection makes the call during the emission, while the argument pointers are still
        // valid.
        OkRecorder(QObject* source, QStringList* texts) : m_texts(texts) {
            const int index = source->metaObject()->indexOfSignal("OnOk(QString)");
            QMetaObject::connect(source, index, this, QObject::staticMetaObject.methodCount(), Qt::DirectConnection);
        }
        // QObject's version takes its own method count off the id, so the id given in the
        // constructor arrives here as 0; a negative id was already handled by the base. args[0] is
        // the place for a return value and args[1] points to the signal's first parameter.
        // Returning -1 marks the call as handled.
        int qt_metacall(QMetaObject::Call call, int id, void** args) override {
            id = QObject::qt_metacall(call, id, args);
            if (id < 0 || call != QMetaObject::InvokeMetaMethod) return id;
            if (id == 0) *m_texts << *static_cast<QString*>(args[1]);
            return -1;
        }

    private:
        QStringList* m_texts;
    };

    // Shows the section, running `act` on the window once its page is loaded; True/False as
    // Showdialog answered. The window is rejected when `act` leaves it open. Whether the page
    // has loaded is checked from the event loop, so nothing waits inside the window's own
    // loading (which processes events while it loads the page).
    bool show(const QString& section, std::function<void(QDialog*)> act) {
        QTimer poll;
        // After ten seconds `act` runs even on a window that never finished loading, so a broken
        // load gives failed expectations instead of a hanging test.
        QDeadlineTimer deadline(10000);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!window || window->objectName() != "frmDialog") return;
            if (!isLoaded(window) && !deadline.hasExpired()) return;
            // Stopped before `act`, which may process events itself; a running timer would then
            // call `act` again from inside.
            poll.stop();
            act(window);
            // Also covers an ASSERT that fails inside `act`: it only leaves the callback, and
            // without this the modal loop would go on.
            if (window->isVisible()) window->reject();
        });
        // Must start before Showdialog, which does not return until the window is closed; the
        // timer then fires from the window's own event loop.
        poll.start(10);
        return m_typed->Showdialog(section).toBool();
    }
    // Judges loading from outside by the widgets alone: the loading label must exist and be
    // hidden, and the window must be enabled. A missing label counts as not loaded.
    static bool isLoaded(QDialog* window) {
        auto* label = window->findChild<QLabel*>("lblMsg");
        return label && !label->isVisible() && window->isEnabled();
    }
    // Processes events after the click, so callers can test the window's visibility at once. A
    // missing button ends only this helper; the caller goes on, and show() closes the window.
    static void click(QDialog* window, const char* name) {
        auto* button = window->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Finds the page through its extender, the child named "xxx". The answer is null when no page
    // was added; a page with Comm is found too, since it derives from DialogTestPage.
    static DialogTestPage* page(QDialog* window) {
        QWidget* extender = window->findChild<QWidget*>("xxx");
        return extender ? extender->findChild<DialogTestPage*>() : nullptr;
    }

    QString m_path;
    QByteArray m_original;
    std::shared_ptr<QObject> m_dialog;
    Iclsdialog* m_typed = nullptr;
    QStringList m_okTexts;
    std::unique_ptr<OkRecorder> m_onOk;
    zyl::Collection m_buffer;
};

// Counts the dialog windows shown while it lives, and closes each at once (so a test that
// expects none never waits on one).
class DialogWindowWatch : public QObject {
public:
    // A filter on the application object sees the events of all objects in the main thread, so the
    // window is caught without knowing its instance.
    DialogWindowWatch() { qApp->installEventFilter(this); }
    ~DialogWindowWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == "frmDialog") {
            ++shown;
            QPointer<QDialog> dialog(qobject_cast<QDialog*>(watched));
            // The show event arrives while the window is still being opened, so the rejection
            // waits for the event loop. The guarded pointer covers a window destroyed before then.
            QTimer::singleShot(0, [dialog] {
                if (dialog) dialog->reject();
            });
        }
        return false;
    }
};

// Complements the watch, which counts windows being shown: this finds one that is still visible
// afterwards.
bool anyDialogWindowOpen() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "frmDialog" && widget->isVisible()) return true;
    return false;
}

}  // namespace

TEST_F(DialogHostTest, SectionsThatCannotBeShownAnswerFalseBeforeAnyWindow) {
    zyltest::ScriptedDialogsScope boxes;
    struct Case {
        const char* what;
        QByteArray file;  // null: no file
        const char* section;
    };
    // A default QByteArray is null and means that the file is removed; any text, even malformed,
    // is written. "TEST_PAGE | //COMM_PAGE" would be a valid XPath union of two existing sections,
    // so it must be refused as a name and not reach a query as an expression.
    const Case cases[] = {
        {"no file", QByteArray(), "TEST_PAGE"},
        {"not XML", "<DIALOGS><TEST_PAGE>", "TEST_PAGE"},
        {"no such section", kSections, "ITEM_NOWHERE"},
        {"a section name that is no name", kSections, "TEST_PAGE | //COMM_PAGE"},
        {"a width that is no number", kSections, "BAD_WIDTH"},
        {"no height", kSections, "NO_HEIGHT"},
    };
    for (const Case& c : cases) {
        if (c.file.isNull())
            QFile::remove(m_path);
        else
            zyltest::writeFile(m_path, c.file);
        DialogWindowWatch watch;
        const QVariant answer = m_typed->Showdialog(QString::fromLatin1(c.section));
        // The type is checked separately because an invalid QVariant also converts to false.
        EXPECT_EQ(answer.typeId(), QMetaType::Bool) << c.what;
        EXPECT_FALSE(answer.toBool()) << c.what;
        EXPECT_EQ(watch.shown, 0) << c.what;
        EXPECT_FALSE(anyDialogWindowOpen()) << c.what;
    }
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    // The record is not reset between the cases, so this one check covers all six.
    EXPECT_TRUE(g_page.calls.isEmpty());
}

TEST_F(DialogHostTest, TheFirstSectionOfItsNameIsShownWithItsSizeCaptionAndButtonTexts) {
    QString title, okText, cancelText;
    QSize outer, client, frame;
    // Both start as true, so the expectations below fail if the callback never runs.
    bool okDefault = true, cancelDefault = true;
    const bool answer = show("TEST_PAGE", [&](QDialog* window) {
        title = window->windowTitle();
        outer = window->frameGeometry().size();
        client = window->size();
        // What the window system adds around the client area. It is zero on a platform without
        // window frames, and the client area then has the full outer size.
        frame = window->frameGeometry().size() - window->geometry().size();
        auto* ok = window->findChild<QPushButton*>("CmdOK");
        auto* cancel = window->findChild<QPushButton*>("CmdCancel");
        okText = ok->text();
        cancelText = cancel->text();
        okDefault = ok->isDefault() || ok->autoDefault();
        cancelDefault = cancel->isDefault() || cancel->autoDefault();
        click(window, "CmdCancel");
    });
    EXPECT_FALSE(answer);
    EXPECT_EQ(title, "Suppliers of the manufacturer part");
    // FORM_WIDTH x FORM_HEIGHT is the outer size (7500 x 6000 twips); the client area is what the
    // frame leaves of it.
    EXPECT_EQ(outer, QSize(500, 400));
    EXPECT_EQ(client, QSize(500, 400) - frame);
    EXPECT_EQ(okText, "OK");
    EXPECT_EQ(cancelText, "Cancel");
    EXPECT_FALSE(okDefault);
    EXPECT_FALSE(cancelDefault);
    // The nested section's page (the first TEST_PAGE), not the later one's.
    EXPECT_TRUE(g_page.calls.contains("PageInit"));
}

// Enter and Esc press no button and leave the window open, wherever they are pressed; the
// close box closes the window without closing the state (the buffer stays set).
TEST_F(DialogHostTest, EnterAndEscPressNoButtonAndOnlyTheCloseBoxCloses) {
    struct Case {
        const char* what;
        const char* focus;  // the button that has the focus, or nullptr: the page
        Qt::Key key;
        bool closeBox;
    };
    const Case cases[] = {
        {"Esc in the page", nullptr, Qt::Key_Escape, false},
        {"Esc on OK", "CmdOK", Qt::Key_Escape, false},
        {"Enter in the page", nullptr, Qt::Key_Return, false},
        {"Enter on OK", "CmdOK", Qt::Key_Return, false},
        {"keypad Enter on Cancel", "CmdCancel", Qt::Key_Enter, false},
        {"the close box", nullptr, Qt::Key_unknown, true},
    };
    // SetUp runs once for the test, not for each row, so the record, the texts and the buffer are
    // set afresh here.
    for (const Case& c : cases) {
        g_page = DialogPageScript();
        m_okTexts.clear();
        m_typed->setBuffer(m_buffer);
        bool openAfterKey = false;
        const bool answer = show("TEST_PAGE", [&](QDialog* window) {
            // The close box has no key to send. Returning here leaves openAfterKey false, which is
            // what the check below expects for this row.
            if (c.closeBox) {
                window->close();
                QCoreApplication::processEvents();
                return;
            }
            QWidget* target = c.focus ? window->findChild<QWidget*>(c.focus) : page(window);
            ASSERT_NE(target, nullptr) << c.what;
            target->setFocus();
            // A key that the target does not accept travels up through its parents to the window,
            // so the dialog's own key handling is tested from each starting point.
            QTest::keyClick(target, c.key);
            QCoreApplication::processEvents();
            openAfterKey = window->isVisible();
            if (openAfterKey) click(window, "CmdCancel");
        });
        EXPECT_FALSE(answer) << c.what;
        EXPECT_EQ(openAfterKey, !c.closeBox) << c.what;
        EXPECT_FALSE(g_page.calls.contains("DialogReady")) << c.what;
        EXPECT_TRUE(m_okTexts.isEmpty()) << c.what;
        EXPECT_TRUE(g_page.calls.endsWith("CloseMe")) << c.what;
        // Cancel closes the state and lets go of the buffer; the close box keeps it.
        const auto buffer = zyl::GetProperty(m_dialog.get(), "Buffer").value<zyl::Collection>();
        EXPECT_EQ(buffer.Exists("STEPS_DATA"), c.closeBox) << c.what;
    }
}

TEST_F(DialogHostTest, ThePageIsLoadedOnceWithHostCommAndBufferInThatOrder) {
    m_typed->setBuffer(m_buffer);
    // Declared outside the callback so that the second window lives on until the dialog has
    // closed.
    std::unique_ptr<QWidget> other;
    const bool answer = show("COMM_PAGE", [&](QDialog* window) {
        // Another window in front, then the dialog again: no second load.
        other = std::make_unique<QWidget>();
        other->show();
        other->activateWindow();
        QCoreApplication::processEvents();
        window->activateWindow();
        // Sent by hand because a platform may not deliver an activation on request; the handler
        // must see a second one for the test to mean anything.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window, &activate);
        QCoreApplication::processEvents();
        click(window, "CmdCancel");
    });
    EXPECT_FALSE(answer);
    EXPECT_EQ(g_page.calls, (QStringList{"Host", "Comm", "PageInit", "CloseMe"}));
    EXPECT_TRUE(g_page.buffer.isSameAs(m_buffer));

    // A page without Comm skips it.
    g_page = DialogPageScript();
    m_typed->setBuffer(m_buffer);
    show("TEST_PAGE", [&](QDialog* window) { click(window, "CmdCancel"); });
    EXPECT_EQ(g_page.calls, (QStringList{"Host", "PageInit", "CloseMe"}));
}

TEST_F(DialogHostTest, OkAsksTheReadyPageAndOneConfirmationGivesOneOnOk) {
    m_typed->setBuffer(m_buffer);
    // The first OK gets False and must leave the window open; the second gets True and closes it.
    // That gives two DialogReady entries but a single OnOk.
    g_page.readyAnswers = {false, true};
    bool openAfterFirstOk = false;
    const bool answer = show("TEST_PAGE", [&](QDialog* window) {
        click(window, "CmdOK");
        openAfterFirstOk = window->isVisible();
        click(window, "CmdOK");
    });
    EXPECT_TRUE(openAfterFirstOk);
    EXPECT_TRUE(answer);
    EXPECT_EQ(g_page.calls, (QStringList{"Host", "PageInit", "DialogReady", "DialogReady", "CloseMe"}));
    // The page raised none: the host raises the buffer's steps, once.
    EXPECT_EQ(m_okTexts, QStringList{"<Data><WIZARD_STEP ID=\"X\"></WIZARD_STEP></Data>"});

    // The page raises its own: relayed, and the host adds none. A Cancel on the same object
    // after a showing that ended with OK answers False.
    m_okTexts.clear();
    g_page = DialogPageScript();
    g_page.raiseOkOnReady = true;
    g_page.okTextOnReady = "<Data>own</Data>";
    m_typed->setBuffer(m_buffer);
    EXPECT_TRUE(show("TEST_PAGE", [&](QDialog* window) { click(window, "CmdOK"); }));
    EXPECT_EQ(m_okTexts, QStringList{"<Data>own</Data>"});
    m_typed->setBuffer(m_buffer);
    EXPECT_FALSE(show("TEST_PAGE", [&](QDialog* window) { click(window, "CmdCancel"); }));
    // The list was not cleared after the confirmed showing, so a size of one proves that Cancel
    // added no text.
    EXPECT_EQ(m_okTexts.size(), 1);
}

TEST_F(DialogHostTest, ThePagesEventsAreRelayedWithoutRegardToCase) {
    struct Case {
        const char* what;
        bool withBuffer;
        std::function<void(DialogTestPage*)> raise;
        bool expectedAnswer;
        QStringList expectedTexts;
    };
    const QString steps = "<Data><WIZARD_STEP ID=\"X\"></WIZARD_STEP></Data>";
    // Only the UnloadDialog rows close the window, and their flag becomes the answer. The OnOk
    // rows stay open and end through Cancel, so they answer False although their text was relayed.
    const Case cases[] = {
        {"UnloadDialog False", true, [](DialogTestPage* p) { p->raiseUnload(false); }, false, {}},
        {"UnloadDialog True", true, [](DialogTestPage* p) { p->raiseUnload(true); }, true, {}},
        {"ONOK relayed", true, [](DialogTestPage* p) { p->raiseOnOkUpper("<Data>a</Data>"); }, false,
         {"<Data>a</Data>"}},
        {"empty OnOk gives the steps", true, [](DialogTestPage* p) { p->raiseOnOk(""); }, false, {steps}},
        {"empty OnOk without steps", false, [](DialogTestPage* p) { p->raiseOnOk(""); }, false, {""}},
    };
    for (const Case& c : cases) {
        g_page = DialogPageScript();
        m_okTexts.clear();
        // The row without a buffer relies on the Cancel of the row before it, which let go of that
        // buffer; otherwise the steps would still be found.
        if (c.withBuffer) m_typed->setBuffer(m_buffer);
        bool closedByPage = false;
        const bool answer = show("TEST_PAGE", [&](QDialog* window) {
            DialogTestPage* p = page(window);
            ASSERT_NE(p, nullptr);
            const bool unloads = QString(c.what).startsWith("UnloadDialog");
            c.raise(p);
            // The two limits serve opposite ends: an unloading page gets up to two seconds to
            // close the window, while the other rows wait 50 ms to show that it stays open.
            QDeadlineTimer deadline(unloads ? 2000 : 50);
            while (window->isVisible() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            closedByPage = !window->isVisible();
            if (window->isVisible()) click(window, "CmdCancel");
        });
        EXPECT_EQ(answer, c.expectedAnswer) << c.what;
        EXPECT_EQ(m_okTexts, c.expectedTexts) << c.what;
        const bool unloads = QString(c.what).startsWith("UnloadDialog");
        EXPECT_EQ(closedByPage, unloads) << c.what;
        EXPECT_TRUE(g_page.calls.endsWith("CloseMe")) << c.what;
    }
}

TEST_F(DialogHostTest, AWindowWithoutAPageStillOpensAndCloses) {
    zyltest::ScriptedDialogsScope boxes;
    // Each section fails to give a page in its own way: an unregistered control, a widget without
    // PageInit, and no control id at all. With both buttons this makes six showings.
    for (const char* section : {"NO_CONTROL", "NOT_A_PAGE", "WITHOUT_CONTROL"}) {
        for (const char* button : {"CmdOK", "CmdCancel"}) {
            bool opened = false;
            bool closed = false;
            const bool answer = show(section, [&](QDialog* window) {
                opened = true;
                EXPECT_EQ(window->findChild<QWidget*>("xxx"), nullptr) << section;
                click(window, button);
                closed = !window->isVisible();
            });
            EXPECT_TRUE(opened) << section;
            EXPECT_TRUE(closed) << section << " " << button;
            // With no page to confirm, even OK answers False, unlike OK on a ready page.
            EXPECT_FALSE(answer) << section << " " << button;
        }
    }
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(DialogHostTest, TheCallingClassesHostWinsAndTheFallbacksAreTheHostServicesAndAnIdleComm) {
    QObject directHost;
    directHost.setObjectName("direct");
    DialogTestCaller caller;
    std::shared_ptr<QObject> callerHost = zyl::CreateObject("zylhostservices.clshostservices");
    caller.m_host = callerHost.get();

    m_typed->setHost(&directHost);
    m_typed->setCallingClass(&caller);
    show("COMM_PAGE", [&](QDialog* window) { click(window, "CmdCancel"); });
    // The host set directly was a different object, so this shows that the calling class's host
    // takes precedence.
    EXPECT_EQ(g_page.host, callerHost.get());

    // A calling class without Host leaves the host set directly.
    g_page = DialogPageScript();
    // A bare QObject has neither a Host nor a Comm property, which forces the fallback for both.
    QObject plainCaller;
    m_typed->setHost(&directHost);
    m_typed->setCallingClass(&plainCaller);
    show("COMM_PAGE", [&](QDialog* window) { click(window, "CmdCancel"); });
    EXPECT_EQ(g_page.host, &directHost);
    EXPECT_EQ(g_page.commClass, "clsCommWrapper2");

    // Neither: a new host-services component; the page stands above the command strip, whose
    // buttons still work.
    g_page = DialogPageScript();
    QRect strip, okButton;
    // Host and calling class are not set again, so this showing must not inherit them from the one
    // before. OK is clicked instead of Cancel because the page's geometry is recorded only in
    // DialogReady.
    const bool answer = show("COMM_PAGE", [&](QDialog* window) {
        auto* frame = window->findChild<QFrame*>("CommandsFrame");
        strip = frame->geometry();
        auto* ok = window->findChild<QPushButton*>("CmdOK");
        okButton = QRect(ok->mapTo(window, QPoint(0, 0)), ok->size());
        EXPECT_TRUE(ok->isVisible());
        click(window, "CmdOK");
    });
    EXPECT_TRUE(answer);
    EXPECT_EQ(g_page.hostClass, "zylhostservices::clshostservices");
    EXPECT_EQ(g_page.commClass, "clsCommWrapper2");
    // QRect::bottom() is top + height - 1, so a page that ends exactly where the strip begins has
    // a bottom one less than the strip's top.
    EXPECT_LE(g_page.geometryInForm.bottom(), strip.top());
    EXPECT_TRUE(strip.contains(okButton));
    EXPECT_GT(okButton.top(), g_page.geometryInForm.bottom());
}

TEST_F(DialogHostTest, MembersAfterUnloadDialogDoNotFail) {
    m_typed->UnloadDialog();
    // The second call meets an object whose state is already gone and must do no harm.
    m_typed->UnloadDialog();
    m_typed->setBuffer(m_buffer);
    m_typed->setHost(nullptr);
    m_typed->setCallingClass(nullptr);
    // Sets the same member by name, as a caller without the typed interface would.
    EXPECT_NO_THROW(zyl::SetProperty(m_dialog.get(), "Buffer", QVariant::fromValue(m_buffer)));
    // The next showing makes a new state.
    m_typed->setBuffer(m_buffer);
    EXPECT_TRUE(show("TEST_PAGE", [&](QDialog* window) { click(window, "CmdOK"); }));
}

#include "DialogHostTest.moc"
