#include "ActiveComboBox.h"
#include "ActiveTool.h"

#include "Variant.h"
#include "VbError.h"

namespace zylcbars {

// The list closes before the box takes the entry the user clicked or chose with Enter (the box
// sets its current entry after hiding the list): the close-up is told once that has happened,
// so that whoever reads the box's ListIndex on ComboCloseUp reads the user's choice, not the
// entry shown before.
void ToolComboBox::hidePopup() {
    QComboBox::hidePopup();
    QMetaObject::invokeMethod(this, &ToolComboBox::closedUp, Qt::QueuedConnection);
}

ActiveComboBox::ActiveComboBox(ToolComboBox* box, QObject* parent, int style) : QObject(parent), m_box(box) {
    box->setEditable(style == 0);
    box->setInsertPolicy(QComboBox::NoInsert);
}

ToolComboBox& ActiveComboBox::widget() const {
    if (!m_box) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    return *m_box;
}

void ActiveComboBox::Clear() { widget().clear(); }

void ActiveComboBox::AddItem(const QString& text, const QVariant& index) {
    ToolComboBox& box = widget();
    if (zyl::IsEmpty(index) || zyl::IsMissing(index)) {
        box.addItem(text);
        return;
    }
    const int position = zyl::CLng(index);
    if (position < 0 || position > box.count()) raiseInvalidToolValue(QStringLiteral("item index %1").arg(position));
    box.insertItem(position, text);
}

void ActiveComboBox::RemoveItem(int index) {
    ToolComboBox& box = widget();
    if (index < 0 || index >= box.count()) raiseInvalidToolValue(QStringLiteral("item index %1").arg(index));
    box.removeItem(index);
}

QString ActiveComboBox::List(int index) const {
    const ToolComboBox& box = widget();
    if (index < 0 || index >= box.count()) raiseInvalidToolValue(QStringLiteral("item index %1").arg(index));
    return box.itemText(index);
}

int ActiveComboBox::ListIndex() const { return widget().currentIndex(); }

void ActiveComboBox::setListIndex(int index) {
    ToolComboBox& box = widget();
    if (index < -1 || index >= box.count()) raiseInvalidToolValue(QStringLiteral("list index %1").arg(index));
    box.setCurrentIndex(index);
}

int ActiveComboBox::ListCount() const { return widget().count(); }

QString ActiveComboBox::Text() const { return widget().currentText(); }

void ActiveComboBox::setText(const QString& text) {
    ToolComboBox& box = widget();
    if (box.isEditable()) {
        box.setEditText(text);
        return;
    }
    const int index = box.findText(text, Qt::MatchExactly);
    if (index < 0) raiseInvalidToolValue(QStringLiteral("text %1").arg(text));
    box.setCurrentIndex(index);
}

int ActiveComboBox::Style() const { return widget().isEditable() ? 0 : 1; }

void ActiveComboBox::setStyle(int style) {
    if (style != 0 && style != 1) raiseInvalidToolValue(QStringLiteral("style %1").arg(style));
    widget().setEditable(style == 0);
}

}  // namespace zylcbars
