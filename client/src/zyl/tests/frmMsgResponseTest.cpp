// The question box shown for real on the offscreen platform and answered by a click or a key.

#include "frmMsgResponse.h"

#include "ZylTestSupport.h"
#include "modGlobals.h"

#include "clsSharedRes.h"
#include "zylres.h"
#include "ExpectedCriticalError.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Runs the real question box through its modal ShowDialog call and checks the code that comes
// back. A test queues an action with a zero timer, then makes the blocking call; the action clicks
// a button, sends a key or closes the window, and that ends the call. The codes 1 to 5 match the
// button indexes, and 3 also stands for Escape, a closed window and an error. The fixture puts the
// resource file and one picture into its own program tree and publishes them through modGlobals,
// which the box depends on, so it must run before a box is shown.
class MsgResponseTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylResComponent();
        zyltest::writeFile(m_tree.folder("DOWNLOAD_DIR") + "zylres.xml",
                           zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/zylres.xml")));
        // QFile::copy creates no folders, so the pictures folder has to exist before the copy
        // below.
        QDir().mkpath(m_tree.folder("DOWNLOAD_DIR") + "pictures");
        QFile::copy(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/pictures/exclamation.png"),
                    m_tree.folder("DOWNLOAD_DIR") + "pictures/exclamation.png");
        auto res = std::make_shared<clsSharedRes>();
        res->LoadResFile(m_tree.folder("DOWNLOAD_DIR") + "zylres.xml");
        modGlobals::SetSharedRes(res);
    }
    // The shared resources are global; clearing them keeps one test's resources from reaching the
    // next.
    void TearDown() override { modGlobals::SetSharedRes(nullptr); }

    // Shows the box and, once it is open, runs `answer` on it; the answer code.
    qint32 ask(frmMsgResponse& box, bool toAll, const std::function<void(frmMsgResponse&)>& answer) {
        // Queued before ShowDialog because that call returns after the box has closed; the timer
        // fires once the box's event loop runs. The box is also the timer's context object, so the
        // action is dropped if the box is destroyed first.
        QTimer::singleShot(0, &box, [&box, answer] { answer(box); });
        return box.ShowDialog("Save workspace", "Do you want to save the changes to Plan?", toAll, "VBEXCLAMATION");
    }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
};

TEST_F(MsgResponseTest, WithoutTheAnswersToAllYesNoAndCancelStandInTheMiddle) {
    frmMsgResponse box;
    QWidget* focused = nullptr;
    const qint32 answer = ask(box, false, [&](frmMsgResponse& b) {
        // Read while the box is open, since the focus the user starts with can't be relied on
        // after the click closes it.
        focused = b.focusWidget();
        EXPECT_TRUE(b.isVisible());
        b.cmdResponse(2)->click();
    });
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(focused, box.cmdResponse(1));
    // The step is 1391 twips: a button of 1215 and a gap of 176. The row runs from 1991 to 4773 +
    // 1215 = 5988, so its middle is about 3990, the same as that of the five-button row (600 to
    // 7380).
    const int lefts[] = {1991, 3382, 4773};
    for (int index = 1; index <= 3; ++index) {
        const QRect twips = box.twipsGeometry(QStringLiteral("cmdResponse(%1)").arg(index));
        EXPECT_EQ(twips, QRect(lefts[index - 1], 795, 1215, 375)) << index;
        // There are 1440 twips to the inch, so at 96 dpi the first button's 1991 twips become
        // 132.7, rounded to 133 pixels.
        EXPECT_EQ(box.cmdResponse(index)->x(), qRound(lefts[index - 1] * box.logicalDpiX() / 1440.0)) << index;
    }
    EXPECT_FALSE(box.cmdResponse(4)->isVisible());
    EXPECT_FALSE(box.cmdResponse(5)->isVisible());
    EXPECT_EQ(box.cmdResponse(1)->text(), "&Yes");
    EXPECT_EQ(box.cmdResponse(3)->text(), "Cancel");
    EXPECT_EQ(box.windowTitle(), "Save workspace");
    EXPECT_EQ(box.lblMsg()->text(), "Do you want to save the changes to Plan?");
    EXPECT_FALSE(box.picIcon()->pixmap().isNull());
}

TEST_F(MsgResponseTest, WithTheAnswersToAllTheFocusStartsOnYesToAll) {
    const struct {
        const char* name;
        int click;  // 0: Escape; -1: the window closed
        qint32 answer;
    } cases[] = {{"Yes to all", 4, 4}, {"No to all", 5, 5}, {"Yes", 1, 1}, {"Escape", 0, 3}, {"closed", -1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmMsgResponse box;
        QWidget* focused = nullptr;
        const qint32 answer = ask(box, true, [&](frmMsgResponse& b) {
            focused = b.focusWidget();
            if (c.click > 0) {
                b.cmdResponse(c.click)->click();
            } else if (c.click == 0) {
                // sendEvent delivers at once and takes no ownership, so the event may live on the
                // stack.
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&b, &escape);
            } else {
                b.close();
            }
        });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(focused, box.cmdResponse(4));
        EXPECT_EQ(box.twipsGeometry("cmdResponse(1)").left(), 600);
        EXPECT_EQ(box.twipsGeometry("cmdResponse(5)").left(), 6165);
    }
}

// The first box names an icon that exists, the second one that doesn't. The second must still
// return the clicked answer, with an empty picture and no error box recorded.
TEST_F(MsgResponseTest, AMissingIconStillAsksTheQuestion) {
    frmMsgResponse box;
    EXPECT_EQ(ask(box, false, [](frmMsgResponse& b) { b.cmdResponse(1)->click(); }), 1);
    frmMsgResponse second;
    QTimer::singleShot(0, &second, [&second] { second.cmdResponse(2)->click(); });
    EXPECT_EQ(second.ShowDialog("t", "m", false, "NO_SUCH_ICON"), 2);
    EXPECT_TRUE(second.picIcon()->pixmap().isNull());
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(MsgResponseTest, AnErrorIsReportedAndAnswersCancel) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("frmMsgResponse.ShowDialog"));
    // Taking the resources away makes ShowDialog fail inside. No answer is queued, so the call has
    // to come back by itself with 3, the code of Cancel.
    modGlobals::SetSharedRes(nullptr);
    frmMsgResponse box;
    EXPECT_EQ(box.ShowDialog("t", "m", true, "VBEXCLAMATION"), 3);
    const auto& boxes = zyltest::scriptedDialogs().records();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.at(0).details.contains("frmMsgResponse.ShowDialog")) << boxes.at(0).details.toStdString();
}

}  // namespace
