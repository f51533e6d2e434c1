#include "FlexGridEditor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace zyl {

namespace {

// A combo box that tells when its list opens.
class DropDownCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onPopup;
    bool showingPopup = false;  // while the list opens (the focus moves into it)
    void showPopup() override {
        if (onPopup) onPopup();
        showingPopup = true;
        QComboBox::showPopup();
        showingPopup = false;
    }
};

}  // namespace

FlexGridEditor::FlexGridEditor(const QString& list, const QString& text, int maxLength, QWidget* parent)
    : QWidget(parent) {
    setAutoFillBackground(true);
    if (list.isEmpty() || list == QLatin1String("...")) {
        m_line = new QLineEdit(this);
        m_line->setFrame(false);
        if (maxLength > 0) m_line->setMaxLength(maxLength);
        m_line->setText(text);
        m_line->selectAll();
        m_line->installEventFilter(this);
        // Every change of the text, the user's undo (Ctrl+Z) included, reaches the grid.
        connect(m_line, &QLineEdit::textChanged, this, [this](const QString& t) {
            if (!m_syncing) emit textEdited(t);
        });
        if (list == QLatin1String("...")) {
            m_button = new QToolButton(this);
            m_button->setText(QStringLiteral("..."));
            m_button->setFocusPolicy(Qt::NoFocus);
            connect(m_button, &QToolButton::clicked, this, &FlexGridEditor::buttonClicked);
        }
    } else {
        auto* combo = new DropDownCombo(this);
        m_combo = combo;
        combo->onPopup = [this] { emit dropDown(); };
        const bool editable = list.startsWith(QLatin1Char('|'));
        const QStringList items = (editable ? list.mid(1) : list).split(QLatin1Char('|'));
        combo->addItems(items);
        combo->setEditable(editable);
        combo->setFrame(false);
        if (editable) {
            if (maxLength > 0) combo->lineEdit()->setMaxLength(maxLength);
            combo->setEditText(text);
            combo->lineEdit()->installEventFilter(this);
            connect(combo->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& t) {
                if (!m_syncing) emit textEdited(t);
            });
        } else {
            const int index = combo->findText(text);
            combo->setCurrentIndex(index);
        }
        combo->installEventFilter(this);
        connect(combo, &QComboBox::activated, this, [this](int index) {
            if (!m_syncing) emit textEdited(m_combo->itemText(index));
        });
    }
}

QWidget* FlexGridEditor::input() const {
    if (m_line) return m_line;
    return m_combo;
}

QString FlexGridEditor::text() const {
    if (m_line) return m_line->text();
    return m_combo->isEditable() ? m_combo->currentText() : (m_combo->currentIndex() >= 0 ? m_combo->currentText() : QString());
}

void FlexGridEditor::setText(const QString& text) {
    m_syncing = true;
    if (m_line) {
        if (m_line->text() != text) m_line->setText(text);
    } else if (m_combo->isEditable()) {
        if (m_combo->currentText() != text) m_combo->setEditText(text);
    } else {
        m_combo->setCurrentIndex(m_combo->findText(text));
    }
    m_syncing = false;
}

void FlexGridEditor::setMaxLength(int maxLength) {
    QLineEdit* line = m_line ? m_line : (m_combo && m_combo->isEditable() ? m_combo->lineEdit() : nullptr);
    // Set only when it changes: a text box's new maximum length resets its text, and with it
    // the undo of what the user typed (the grid sets it again after every change of the text).
    const int length = maxLength > 0 ? maxLength : 32767;
    if (line && line->maxLength() != length) line->setMaxLength(length);
}

void FlexGridEditor::focusEditor() {
    if (QWidget* w = input()) w->setFocus(Qt::OtherFocusReason);
}

void FlexGridEditor::resizeEvent(QResizeEvent*) {
    const int buttonWidth = m_button ? std::min(width(), std::max(16, height())) : 0;
    if (m_line) m_line->setGeometry(0, 0, width() - buttonWidth, height());
    if (m_combo) m_combo->setGeometry(0, 0, width(), height());
    if (m_button) m_button->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
}

bool FlexGridEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit commitRequested(13);
            return true;
        case Qt::Key_Escape:
            emit cancelRequested();
            return true;
        case Qt::Key_Tab:
            emit commitRequested(9);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (m_line || (m_combo && m_combo->isEditable() && watched != m_combo)) {
                emit commitRequested(key->key() == Qt::Key_Up ? 38 : 40);
                return true;
            }
            break;
        default: break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        auto* focus = static_cast<QFocusEvent*>(event);
        // The window losing the activation (another window or program in front, the focus
        // nowhere as a list closes on some platforms) keeps the edit: it goes on when the user
        // comes back. A click or key that moves the focus elsewhere in the window ends it.
        if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason) {
            // Decided once the focus has settled: a click on our own button or list keeps the
            // edit, and so does the focus going into the list as it opens (some platforms give
            // that move a reason other than the popup's, before the list shows).
            QTimer::singleShot(0, this, [this] {
                QWidget* now = QApplication::focusWidget();
                if (now && (now == this || isAncestorOf(now))) return;
                if (m_combo && m_combo->view() &&
                    (m_combo->view()->isVisible() || static_cast<DropDownCombo*>(m_combo)->showingPopup))
                    return;
                emit commitRequested(0);
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zyl
