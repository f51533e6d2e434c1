/*
 * Shows a modal message with a prompt and, when the data parses as XML, a grid of rows below it.
 * MsgBox drives the steps in a fixed order: texts, grid, layout, then exec(), which returns once
 * done() has dropped the resource and the grid. Layout is computed in twips and kept in m_twips by
 * control name, and placeTwips is the one place that turns it into pixels. The button's value
 * travels through its "Tag" property into m_result, which outlives the call.
 */
#include "frmmsg.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"
#include "ResourceTexts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// Used only in the text of the creation error; the grid itself is a zyl::FlexGrid.
const QString kGridClass = QStringLiteral("VSFlexGrid.VSFlexGridN.1");
// These names are the keys of m_twips, so writing and reading a place must use the same constant.
const QString kForm = QStringLiteral("frmmsg");
const QString kLabel = QStringLiteral("lblPrompt");
const QString kGrid = QStringLiteral("fgPrompt");
const QString kButton0 = QStringLiteral("cmdMsgButtons(0)");
const QString kPicture = QStringLiteral("imgStyle");

// Design values, in twips.
constexpr int kWidth = 9570;
constexpr int kContentWidth = 7500;
constexpr int kRowHeight = 285;
constexpr int kGridExtra = 235;
constexpr int kGridMaxHeight = 7500;
constexpr int kGap = 250;
constexpr int kBottomMargin = 500;
constexpr int kButtonWidth = 1130;
constexpr int kButtonHeight = 350;

// System colours, as VB numbers them.
constexpr quint32 kActiveBorder = 0x8000000Au;
constexpr quint32 kWindow = 0x80000005u;

}  // namespace

// Sets the design-time layout. ArrangeForm later replaces the geometry of label, button and
// window, but it reads the label's left and top, 960 and 300, from what is stored here.
frmmsg::frmmsg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_imgStyle(new QLabel(this)),
      m_lblPrompt(new QLabel(this)),
      m_cmdOk(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(kForm);
    setModal(true);
    setWindowTitle(QStringLiteral("title"));

    m_imgStyle->setObjectName(kPicture);
    m_imgStyle->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(34, 34));
    placeTwips(kPicture, m_imgStyle, QRect(240, 240, 510, 510));

    m_lblPrompt->setObjectName(kLabel);
    m_lblPrompt->setWordWrap(true);
    m_lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(kLabel, m_lblPrompt, QRect(960, 300, 4935, 255));

    m_cmdOk->setObjectName(QStringLiteral("cmdMsgButtons_0"));
    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setPointSizeF(8.25);
    m_cmdOk->setFont(buttonFont);
    m_cmdOk->setProperty("Tag", QString());  // a value only for the defined buttons
    m_cmdOk->setDefault(true);
    m_cmdOk->setAutoDefault(true);
    placeTwips(kButton0, m_cmdOk, QRect(240, 840, kButtonWidth, kButtonHeight));
    connect(m_cmdOk, &QPushButton::clicked, this, [this] { cmdMsgButtons_Click(0); });

    placeTwips(kForm, this, QRect(45, 330, 6195, 1500));
    zyl::setMousePointer(0);  // loading the window shows the default pointer
}

frmmsg::~frmmsg() = default;

frmmsg& frmmsg::instance() {
    // A QPointer turns null when the window is deleted, so a later call makes a new window and
    // does not return a dangling one.
    static QPointer<frmmsg> shared;
    if (!shared) {
        shared = new frmmsg;
        // The shared window has no parent that would delete it, so its deletion is tied to the end
        // of the application.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, shared.data(), &QObject::deleteLater);
    }
    return *shared;
}

QPushButton* frmmsg::cmdMsgButtons(int index) const { return index == 0 ? m_cmdOk : nullptr; }

// At 96 dots per inch 285 twips become 19 pixels and 9570 become 638.
int frmmsg::toPixels(int twips) const { return qRound(double(twips) * logicalDpiX() / 1440.0); }

int frmmsg::toTwips(int pixels) const { return qRound(double(pixels) * 1440.0 / logicalDpiX()); }

void frmmsg::placeTwips(const QString& control, QWidget* widget, const QRect& twips) {
    // The twips are stored unconverted because rounding loses them: at 96 dpi 1130 twips give 75
    // pixels, which would convert back to 1125.
    m_twips.insert(control, twips);
    // For the window only the size is applied; its position comes from the move() in MsgBox.
    if (widget == this) {
        setFixedSize(toPixels(twips.width()), toPixels(twips.height()));
        return;
    }
    widget->setGeometry(toPixels(twips.left()), toPixels(twips.top()), toPixels(twips.width()), toPixels(twips.height()));
}

qint32 frmmsg::MsgBox(const QString& prompt, const QString& promptData, qint32 buttons, const QString& title) {
    setWindowTitle(title);
    m_lblPrompt->setText(prompt);
    if (buttons == 0) m_cmdOk->setProperty("Tag", QStringLiteral("1"));
    // Must come before ArrangeForm, which measures the prompt text and counts the grid's rows. The
    // result is ignored on purpose of layout: without a grid the prompt and button are still
    // shown.
    FillPromptGrid(promptData);
    ArrangeForm();
    zyl::setMousePointer(0);

    // Centred on the screen (the window is shown without an owner).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // With a 1920 pixel wide area starting at 0 and a 638 pixel wide window, the left edge is
        // 959 - 319 = 640.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    exec();
    // The close box does not run cmdMsgButtons_Click, so the answer is then the value of the last
    // press, or 0 when there was none.
    return m_result;
}

bool frmmsg::FillPromptGrid(const QString& data) {
    zyl::XmlDocument document;
    // Parsing comes before CreatePromptGrid, so unreadable data makes no grid and shows no message
    // of its own.
    if (!document.loadXML(data)) return false;
    CreatePromptGrid();
    try {
        zyl::FlexGrid* grid = m_grid;
        // CreatePromptGrid reports its own errors and returns normally, so a failed creation is
        // noticed only here.
        if (!grid) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
        const zyl::XmlNodeList rows = document.selectSingleNode(QStringLiteral("//Data")).childNodes();
        const int n = rows.length();
        const zyl::XmlNamedNodeMap columns = rows.item(0).attributes();
        if (columns.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
        const int c = columns.length();
        // One row more than the data, because row 0 takes the headings: three data nodes give four
        // rows, and grid row i shows node i - 1.
        grid->setRows(n + 1);
        grid->setCols(c);

        if (m_resource) {
            for (int j = 0; j < c; ++j) {
                const QString name = columns.item(j).baseName();
                const int dot = name.indexOf(QLatin1Char('.'));
                // Only the first dot counts: "a.NAME" gives "LBL_NAME", "NAME" gives the same, and
                // "a.b.c" gives "LBL_b.c".
                const QString key = QStringLiteral("LBL_") + (dot >= 0 ? name.mid(dot + 1) : name);
                grid->setTextMatrix(0, j,
                                    zyl::resText(m_resource.data(), key));
            }
        } else {
            // Not fatal: the headings are not set, and the data rows are still filled.
            zyl::MsgBox(QStringLiteral("Failed fill message data labels - frmmsg.Resource is nothing!"));
        }

        for (int i = 1; i <= n; ++i) {
            const zyl::XmlNamedNodeMap cells = rows.item(i - 1).attributes();
            if (cells.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
            // Cells are matched by position and not by name, so each node must list its attributes
            // in the order of the first one. Attributes beyond the first node's count are not
            // shown.
            for (int j = 0; j < c; ++j) grid->setTextMatrix(i, j, cells.item(j).value());  // a missing cell raises
        }
        // Without columns the range would run from 0 to -1.
        if (c > 0) grid->AutoSize(0, c - 1);
        return true;
    } catch (...) {
        zyl::MsgBox(QStringLiteral("Failed fill prompt grid - frmmsg!"));
        return false;
    }
}

void frmmsg::CreatePromptGrid() {
    // Clears the old grid first, so that two grids never lie on the window together.
    RemovePromptGrid();
    try {
        m_grid = new zyl::FlexGrid(this);
        m_grid->setObjectName(kGrid);
        m_grid->setVisible(true);
        myGridProperties();
    } catch (...) {
        zyl::MsgBox(QStringLiteral("could not create component:") + kGridClass);
    }
}

void frmmsg::myGridProperties() {
    try {
        zyl::FlexGrid* grid = m_grid;
        if (!grid) return;
        grid->setRows(0);
        grid->setCols(0);
        grid->setFixedCols(0);
        grid->setFixedRows(0);
        grid->setAllowBigSelection(false);
        grid->setAllowSelection(false);
        grid->setSheetBorder(kActiveBorder);
        grid->setExtendLastCol(true);
        grid->setFrameShape(QFrame::Box);  // a flat single border
        grid->setFrameShadow(QFrame::Plain);
        grid->setLineWidth(1);
        grid->setBackColorBkg(kWindow);
    } catch (...) {
        // The grid keeps the look it has.
        zyl::logSkippedStep(zyl::lcUi(), "frmmsg:myGridProperties", QStringLiteral("grid look"));
    }
}

void frmmsg::ArrangeForm() {
    // Left and top are read and written back unchanged, so repeated calls do not move the label.
    const QRect label = m_twips.value(kLabel);
    const int labelWidthPx = toPixels(kContentWidth);
    // The 100000 is only room to wrap in; the result is the height the text really takes at the
    // label's width.
    const int textHeightPx = QFontMetrics(m_lblPrompt->font())
                                 .boundingRect(QRect(0, 0, labelWidthPx, 100000), Qt::TextWordWrap, m_lblPrompt->text())
                                 .height();
    const int labelHeight = qMax(toTwips(textHeightPx), 1);
    placeTwips(kLabel, m_lblPrompt, QRect(label.left(), label.top(), kContentWidth, labelHeight));

    int buttonTop = label.top() + labelHeight + kGap;
    if (m_grid) {
        const int rows = m_grid->Rows();
        // Four rows give 285 x 4 + 235 = 1375 twips; thirty rows would need 8550 and are held at
        // 7500.
        const int gridHeight = kRowHeight * rows <= kGridMaxHeight ? kRowHeight * rows + kGridExtra : kGridMaxHeight;
        const int gridTop = label.top() + labelHeight + kGap;
        placeTwips(kGrid, m_grid, QRect(label.left(), gridTop, kContentWidth, gridHeight));
        buttonTop = gridTop + gridHeight + kGap;
    } else {
        m_twips.remove(kGrid);  // without a grid the button follows the label
    }
    placeTwips(kButton0, m_cmdOk, QRect(kWidth / 2 - kButtonWidth / 2, buttonTop, kButtonWidth, kButtonHeight));
    // With a label 255 high and a grid of four rows, the grid starts at 805, the button at 805 +
    // 1375 + 250 = 2430, and the window is 3280 high.
    placeTwips(kForm, this, QRect(0, 0, kWidth, buttonTop + kButtonHeight + kBottomMargin));
}

void frmmsg::RemovePromptGrid() {
    if (m_grid) {
        m_grid->hide();
        // Deletion waits for the event loop, so the grid is hidden and m_grid cleared at once; the
        // rest of the class then sees no grid.
        m_grid->deleteLater();
        m_grid = nullptr;
    }
    m_twips.remove(kGrid);
}

void frmmsg::cmdMsgButtons_Click(int index) {
    try {
        QPushButton* button = cmdMsgButtons(index);
        // Tag "1" gives 1. A value that CLng cannot convert raises and is answered in the handler
        // below.
        m_result = zyl::CLng(button ? button->property("Tag") : QVariant());
    } catch (...) {
        m_result = 1;  // a button without a value answers 1; the window closes all the same
        zyl::logSkippedStep(zyl::lcUi(), "frmmsg:cmdMsgButtons_Click", QStringLiteral("button value"));
    }
    accept();
}

// accept() and reject() both end here, so the cleanup covers the button and the close box alike.
// The resource is not owned, so only the pointer is cleared.
void frmmsg::done(int result) {
    // Closing, by a button or the close box: the resource is let go and the grid removed.
    m_resource = nullptr;
    RemovePromptGrid();
    QDialog::done(result);
}
