// The message form: the prompt grid from XML data, its arrangement in twips, and the
// modal window answered by its OK button.
#include "frmmsg.h"
#include "ResourcesStandIn.h"

#include "FlexGrid.h"
#include "TestSupport.h"
#include "VbError.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The host's shared resources as the form calls them: one key.
class MsgResources : public zyltest::ResourcesStandIn {
    Q_OBJECT
public:
    // Logs the key before it may fail, so keys shows what was asked for even when no text came
    // back. The angle brackets mark a heading as coming from the resource: LBL_DOC_KEY gives
    // <LBL_DOC_KEY>, which a form writing the bare key would not match.
    QString text(const QString& key, const QVariant&) override {
        keys << key;
        if (failing) zyl::vbRaise(326, QStringLiteral("Resource with identifier '%1' not found").arg(key));
        return QStringLiteral("<") + key + QStringLiteral(">");
    }
    QStringList keys;
    // Set to true to make each later lookup raise error 326.
    bool failing = false;
};

// The data of a server message: `rows` rows of the attributes named.
QString promptData(int rows, const QStringList& attributes = {QStringLiteral("DOC.DOC_KEY"), QStringLiteral("FILE.LOCKED_BY")}) {
    // The text stays well formed with 0 rows, where Data is simply empty.
    QString xml = QStringLiteral("<Message><Code>E-010135-CANNOT_LAUNCH_BP</Code><Data>");
    for (int r = 0; r < rows; ++r) {
        xml += QStringLiteral("<ROW");
        // Cell values name their place, counted from 0 in the data: v2_1 is the third row's second
        // attribute. In the grid it stands at (3, 1), because row 0 holds the headings.
        for (int a = 0; a < attributes.size(); ++a) xml += QStringLiteral(" %1=\"v%2_%3\"").arg(attributes[a]).arg(r).arg(a);
        xml += QStringLiteral("></ROW>");
    }
    return xml + QStringLiteral("</Data></Message>");
}

// Runs `act` on the form once it is shown, then presses OK if `act` left it open.
void whenShown(frmmsg& form, std::function<void()> act) {
    // Must be called before MsgBox, which does not return until the window closes. The second
    // callback is the way out when a check in `act` ends it early, as the modal loop would
    // otherwise keep waiting. The form is captured by reference and has to live until then.
    zyltest::whenModalShown([act](QDialog*) { act(); }, [&form](QDialog*) { form.cmdMsgButtons(0)->click(); });
}

class frmmsgTest : public ::testing::Test {
protected:
    // The dialog records are shared between tests, so they are emptied on both sides of each one.
    void SetUp() override { zyltest::scriptedDialogs().clear(); }
    void TearDown() override { zyltest::scriptedDialogs().clear(); }
    // Texts of the message boxes recorded since the last clear, in order.
    QStringList messages() const {
        QStringList texts;
        for (const auto& record : zyltest::scriptedDialogs().records()) texts << record.text;
        return texts;
    }
    frmmsg m_form;
    MsgResources m_resources;
};

TEST_F(frmmsgTest, ThreeRowsOfTwoAttributesGiveAGridOfFourRowsAnd1375TwipsHigh) {
    // Set before filling, since the headings are looked up while the grid is being filled.
    m_form.setResource(&m_resources);
    ASSERT_TRUE(m_form.FillPromptGrid(promptData(3)));
    m_form.ArrangeForm();

    zyl::FlexGrid* grid = m_form.fgPrompt();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->objectName(), QStringLiteral("fgPrompt"));
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->Cols(), 2);
    EXPECT_EQ(grid->TextMatrix(0, 0), QStringLiteral("<LBL_DOC_KEY>"));
    EXPECT_EQ(grid->TextMatrix(0, 1), QStringLiteral("<LBL_LOCKED_BY>"));
    EXPECT_EQ(grid->TextMatrix(1, 0), QStringLiteral("v0_0"));
    EXPECT_EQ(grid->TextMatrix(3, 1), QStringLiteral("v2_1"));
    EXPECT_TRUE(messages().isEmpty());

    const QRect label = m_form.twipsGeometry(QStringLiteral("lblPrompt"));
    const QRect gridBox = m_form.twipsGeometry(QStringLiteral("fgPrompt"));
    const QRect button = m_form.twipsGeometry(QStringLiteral("cmdMsgButtons(0)"));
    const QRect window = m_form.twipsGeometry(QStringLiteral("frmmsg"));
    EXPECT_EQ(label.topLeft(), QPoint(960, 300));
    EXPECT_EQ(label.width(), 7500);
    // The height is 4 rows of 285 twips plus 235: 1140 + 235 = 1375. The label's height is read
    // back rather than fixed, so the check is on the 250 twips between label and grid.
    EXPECT_EQ(gridBox, QRect(960, 300 + label.height() + 250, 7500, 1375));
    // Centred in the window: 4785 - 565 = 4220 from the left, and 250 twips below the grid.
    EXPECT_EQ(button, QRect(9570 / 2 - 1130 / 2, gridBox.top() + 1375 + 250, 1130, 350));
    EXPECT_EQ(window.width(), 9570);
    // The button's height of 350 plus a margin of 500 closes the window at the bottom.
    EXPECT_EQ(window.height(), button.top() + 350 + 500);
    EXPECT_EQ(m_form.twipsGeometry(QStringLiteral("imgStyle")), QRect(240, 240, 510, 510));
}

TEST_F(frmmsgTest, TheGridGrowsWithItsRowsUpTo7500Twips) {
    const struct {
        int dataRows;
        int height;
    } cases[] = {{0, 235}, {1, 2 * 285 + 235}, {3, 1375}, {25, 7645}, {26, 7500}, {40, 7500}};
    // One form serves all the cases, so each fill also has to replace what the case before left
    // behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataRows);
        m_form.setResource(&m_resources);
        // No row at all cannot be filled (there is no first row to take the columns from): the
        // failure is reported and the grid keeps no rows.
        m_form.FillPromptGrid(promptData(c.dataRows));
        m_form.ArrangeForm();
        EXPECT_EQ(m_form.twipsGeometry(QStringLiteral("fgPrompt")).height(), c.height);
        // Drops the failure reported for the case without rows.
        zyltest::scriptedDialogs().clear();
    }
}

TEST_F(frmmsgTest, HeadingsTakeTheLocalNameAfterItsFirstPoint) {
    m_form.setResource(&m_resources);
    const QString data = QStringLiteral(
        "<R xmlns:x=\"urn:x\"><Data><ROW NAME=\"a\" A.B.C=\"b\" x:ITEM.ITEM_KEY=\"c\"/>"
        "<ROW NAME=\"d\" A.B.C=\"e\" x:ITEM.ITEM_KEY=\"f\" EXTRA=\"ignored\"/></Data></R>");
    ASSERT_TRUE(m_form.FillPromptGrid(data));
    // NAME has no point and stays whole, A.B.C loses only its first part, and x:ITEM.ITEM_KEY
    // loses the namespace prefix as well. The order is that of the attributes.
    EXPECT_EQ(m_resources.keys, (QStringList{"LBL_NAME", "LBL_B.C", "LBL_ITEM_KEY"}));
    zyl::FlexGrid* grid = m_form.fgPrompt();
    EXPECT_EQ(grid->Cols(), 3);  // from the first row only
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("f"));
}

TEST_F(frmmsgTest, WhatCannotBeFilledIsReportedAndWhatWasFilledStays) {
    m_form.setResource(&m_resources);
    EXPECT_FALSE(m_form.FillPromptGrid(QStringLiteral("<Message><Code>E-1</Code></Message>")));  // no Data
    EXPECT_EQ(messages(), QStringList{"Failed fill prompt grid - frmmsg!"});
    // The grid is there although no Data was found, unlike the case of a text that is not XML at
    // all.
    EXPECT_NE(m_form.fgPrompt(), nullptr);
    zyltest::scriptedDialogs().clear();

    m_form.setResource(&m_resources);
    // The first row sets two columns and the second row has one attribute, so filling breaks off
    // at cell (2, 1). The cells written before it keep their values.
    EXPECT_FALSE(m_form.FillPromptGrid(QStringLiteral("<Data><ROW A=\"1\" B=\"2\"/><ROW A=\"3\"/></Data>")));
    EXPECT_EQ(messages(), QStringList{"Failed fill prompt grid - frmmsg!"});
    EXPECT_EQ(m_form.fgPrompt()->TextMatrix(1, 1), QStringLiteral("2"));
    EXPECT_EQ(m_form.fgPrompt()->TextMatrix(2, 0), QStringLiteral("3"));
    EXPECT_EQ(m_form.fgPrompt()->TextMatrix(2, 1), QString());
    zyltest::scriptedDialogs().clear();

    // A failing resource: an empty grid of the right size.
    m_resources.failing = true;
    // The headings are fetched before any data is written, so a failing lookup leaves even the
    // data cells empty; the size, 2 rows plus the heading row by 2 columns, is already set.
    EXPECT_FALSE(m_form.FillPromptGrid(promptData(2)));
    EXPECT_EQ(messages(), QStringList{"Failed fill prompt grid - frmmsg!"});
    EXPECT_EQ(m_form.fgPrompt()->Rows(), 3);
    EXPECT_EQ(m_form.fgPrompt()->Cols(), 2);
    EXPECT_EQ(m_form.fgPrompt()->TextMatrix(1, 0), QString());
}

TEST_F(frmmsgTest, WithoutResourcesTheRowsAreFilledWithoutHeadings) {
    // Missing resources count as a lesser failure: a box is shown, but the result stays true and
    // the data rows are filled.
    ASSERT_TRUE(m_form.FillPromptGrid(promptData(2)));
    EXPECT_EQ(messages(), QStringList{"Failed fill message data labels - frmmsg.Resource is nothing!"});
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].buttons(), 0);  // one OK button
    EXPECT_EQ(m_form.fgPrompt()->TextMatrix(0, 0), QString());
    EXPECT_EQ(m_form.fgPrompt()->TextMatrix(2, 1), QStringLiteral("v1_1"));
}

// The data of a server's message nested 200,000 levels deep is read without recursion.
TEST_F(frmmsgTest, DataNested200000LevelsDeepIsReadWithoutRecursion) {
    // The depth lies inside ROW and every tag is closed, so the text is well formed and a reader
    // has to get past the whole nest to reach the end of the row.
    const QString data = QStringLiteral("<Message><Data><ROW A=\"1\">") + QStringLiteral("<a>").repeated(200000) +
                         QStringLiteral("</a>").repeated(200000) + QStringLiteral("</ROW></Data></Message>");
    ASSERT_TRUE(m_form.FillPromptGrid(data));
    EXPECT_EQ(m_form.fgPrompt()->TextMatrix(1, 0), QStringLiteral("1"));
}

TEST_F(frmmsgTest, DataThatIsNotXmlGivesNoGridAndTheButtonFollowsThePrompt) {
    EXPECT_FALSE(m_form.FillPromptGrid(QStringLiteral("locked: D-110, D-120")));
    EXPECT_EQ(m_form.fgPrompt(), nullptr);
    // Unlike XML without Data, a text that does not parse is an accepted input: the result is
    // false, but no box appears.
    EXPECT_TRUE(messages().isEmpty());
    m_form.ArrangeForm();
    const QRect label = m_form.twipsGeometry(QStringLiteral("lblPrompt"));
    const QRect button = m_form.twipsGeometry(QStringLiteral("cmdMsgButtons(0)"));
    // QRect::bottom() is top + height - 1, so the 1 is added to get the label's real lower edge
    // before the gap of 250.
    EXPECT_EQ(button.top(), label.bottom() + 1 + 250);
    EXPECT_TRUE(m_form.twipsGeometry(QStringLiteral("fgPrompt")).isNull());
    EXPECT_EQ(m_form.twipsGeometry(QStringLiteral("frmmsg")).height(), button.top() + 350 + 500);
}

TEST_F(frmmsgTest, TheGridLooksFixedAndNothingInItCanBeSelected) {
    m_form.CreatePromptGrid();
    zyl::FlexGrid* grid = m_form.fgPrompt();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Rows(), 0);
    EXPECT_EQ(grid->Cols(), 0);
    // No row or column is really fixed; the fixed look must come from the grid's colours and
    // settings.
    EXPECT_EQ(grid->FixedRows(), 0);
    EXPECT_EQ(grid->FixedCols(), 0);
    EXPECT_FALSE(grid->AllowSelection());
    EXPECT_FALSE(grid->AllowBigSelection());
    EXPECT_EQ(grid->SheetBorder(), 0x8000000Au);
    EXPECT_TRUE(grid->ExtendLastCol());
    EXPECT_EQ(grid->BackColorBkg(), 0x80000005u);
    // A second grid replaces the first.
    m_form.CreatePromptGrid();
    // The two addresses can be compared because the old grid still exists at this point, so its
    // memory cannot have been reused.
    EXPECT_NE(m_form.fgPrompt(), grid);
    EXPECT_EQ(m_form.findChildren<zyl::FlexGrid*>(QStringLiteral("fgPrompt")).size(), 2);  // the old one is deleted later
    // No event loop runs in this test, so the deferred deletion has to be carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_form.findChildren<zyl::FlexGrid*>(QStringLiteral("fgPrompt")).size(), 1);
}

// The window shown for real (offscreen) and answered with its OK button.
TEST_F(frmmsgTest, MsgBoxShowsTheWindowModallyAndOkAnswersOne) {
    // The shared instance outlives this test, and so does the result stored in it.
    frmmsg& form = frmmsg::instance();
    EXPECT_EQ(&form, &frmmsg::instance());
    form.setResource(&m_resources);
    // Proves that the callback ran; otherwise its checks could be skipped without a failure.
    bool inspected = false;
    whenShown(form, [&] {
        inspected = true;
        EXPECT_TRUE(form.isModal());
        EXPECT_EQ(QApplication::activeModalWidget(), &form);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Locked files"));
        EXPECT_EQ(form.lblPrompt()->text(), QStringLiteral("The workflow cannot start: these files are locked."));
        // A failing ASSERT leaves just this callback, not the test; whenShown then presses OK so
        // that MsgBox can return.
        ASSERT_NE(form.fgPrompt(), nullptr);
        EXPECT_TRUE(form.fgPrompt()->isVisible());
        EXPECT_EQ(form.fgPrompt()->Rows(), 4);
        // Twips to pixels at 1440 per inch: at 96 dpi, 96 * 1375 / 1440 = 91.67, rounded to 92.
        EXPECT_EQ(form.fgPrompt()->height(), qRound(form.fgPrompt()->logicalDpiX() * 1375 / 1440.0));
        EXPECT_EQ(form.size(), form.minimumSize());  // a fixed size
        EXPECT_EQ(form.cmdMsgButtons(0)->text(), QStringLiteral("OK"));
        EXPECT_TRUE(form.cmdMsgButtons(0)->isDefault());
        form.cmdMsgButtons(0)->click();
    });
    const qint32 answer = form.MsgBox(QStringLiteral("The workflow cannot start: these files are locked."),
                                      promptData(3), 0, QStringLiteral("Locked files"));
    EXPECT_TRUE(inspected);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(form.Result(), 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Resource(), nullptr);  // let go when the window closed
    EXPECT_EQ(form.fgPrompt(), nullptr);  // the run-time grid is removed
}

TEST_F(frmmsgTest, TheCloseBoxAnswersTheValueStoredLast) {
    // The close box stores no answer of its own, so MsgBox returns whatever the form holds: 0 on a
    // new form, then 1 once OK has been pressed. The third call shows that the value is not reset
    // between two windows.
    whenShown(m_form, [&] { m_form.close(); });
    EXPECT_EQ(m_form.MsgBox(QStringLiteral("p"), promptData(1), 0, QStringLiteral("t")), 0);  // never answered

    whenShown(m_form, [&] { m_form.cmdMsgButtons(0)->click(); });
    EXPECT_EQ(m_form.MsgBox(QStringLiteral("p"), promptData(1), 0, QStringLiteral("t")), 1);

    whenShown(m_form, [&] { m_form.close(); });
    EXPECT_EQ(m_form.MsgBox(QStringLiteral("p"), promptData(1), 0, QStringLiteral("t")), 1);
}

TEST_F(frmmsgTest, OkClosesForOtherButtonsAndWithoutXmlData) {
    frmmsg form;  // never shown with buttons 0: its button carries no value
    bool shown = false;
    whenShown(form, [&] {
        shown = true;
        EXPECT_EQ(form.fgPrompt(), nullptr);
        form.cmdMsgButtons(0)->click();
        // The window is already hidden inside the callback, so the click itself closes it, not the
        // fallback in whenShown.
        EXPECT_FALSE(form.isVisible());
    });
    // Buttons 4 instead of 0, and data that gives no grid: OK still closes the window and answers
    // 1.
    EXPECT_EQ(form.MsgBox(QStringLiteral("Files are locked."), QStringLiteral("not xml"), 4, QStringLiteral("t")), 1);
    EXPECT_TRUE(shown);
}

}  // namespace

#include "frmmsgTest.moc"
