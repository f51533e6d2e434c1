/*
 * Shows a picture and a text in one framed row and keeps the panel's settings in its own fields
 * beside the widgets. The setters for alignment, bevel and auto-size store the raw number before
 * translating it for Qt, so a getter returns what was set even where the display falls back to a
 * default. Width and auto-size meet in applyWidth, which both setters run.
 */
#include "StatusBarPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include <cmath>

StatusBarPanel::StatusBarPanel(QWidget* parent) : QFrame(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 0);
    layout->setSpacing(3);
    m_picture = new QLabel(this);
    m_picture->setVisible(false);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_picture);
    layout->addWidget(m_label, 1);
    setBevel(1);
    applyWidth();
}

void StatusBarPanel::setText(const QString& text) {
    m_text = text;
    m_label->setText(text);
}

void StatusBarPanel::setAlignment(qint32 alignment) {
    m_alignment = alignment;
    // Values other than 1 and 2 align left.
    const Qt::Alignment horizontal = alignment == 1 ? Qt::AlignHCenter : alignment == 2 ? Qt::AlignRight : Qt::AlignLeft;
    m_label->setAlignment(horizontal | Qt::AlignVCenter);
}

void StatusBarPanel::setBevel(qint32 bevel) {
    m_bevel = bevel;
    setFrameStyle(bevel == 0 ? QFrame::NoFrame : QFrame::Panel | (bevel == 2 ? QFrame::Raised : QFrame::Sunken));
}

void StatusBarPanel::setAutoSize(qint32 autoSize) {
    m_autoSize = autoSize;
    applyWidth();
}

void StatusBarPanel::setPanelVisible(bool visible) {
    m_visible = visible;
    // A panel that is on no status bar stays hidden rather than becoming a window of its own.
    setVisible(visible && parentWidget());
}

void StatusBarPanel::setWidth(double twips) {
    m_width = twips;
    applyWidth();
}

// Converts twips to whole pixels and sets the size limits: 1440 gives 96, and a negative width
// gives 0. Auto-size 1 and 2 must lift the maximum, or an earlier setFixedWidth would still hold
// the panel at its old width.
void StatusBarPanel::applyWidth() {
    const int pixels = std::max(0, int(std::lround(m_width / 15.0)));
    if (m_autoSize == 2) {
        setMinimumWidth(pixels);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    } else if (m_autoSize == 1) {
        setMinimumWidth(pixels);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    } else {
        setFixedWidth(pixels);
    }
}

void StatusBarPanel::setPicture(const QPixmap& picture) {
    m_picture->setPixmap(picture);
    // A hidden label takes no room in the layout, so without a picture the text starts at the left
    // margin.
    m_picture->setVisible(!picture.isNull());
}

bool StatusBarPanel::hasPicture() const { return !m_picture->pixmap().isNull(); }

void StatusBarPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    QFrame::mouseDoubleClickEvent(event);
    emit PanelDblClick(this);
}
