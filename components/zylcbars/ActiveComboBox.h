#pragma once
// The combo box of a combo tool (type 3), reached by name as tool.ComboBox: Clear,
// AddItem, RemoveItem, List, ListCount, ListIndex (-1 when nothing is chosen), Text and
// STYLE (0 a box the user may type into, 1 a list to choose from).

#include <QComboBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace zylcbars {

// The combo box widget; it says when its list closes.
class ToolComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void hidePopup() override;
signals:
    void closedUp();
};

class ActiveComboBox : public QObject {
    Q_OBJECT
    Q_PROPERTY(int ListIndex READ ListIndex WRITE setListIndex)
    Q_PROPERTY(int ListCount READ ListCount)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(int STYLE READ Style WRITE setStyle)
public:
    // The combo box is owned by the tool's widget action; this object only reaches it.
    // `style` is the box's STYLE from the start (0 or 1, checked by the tool): a box made
    // editable and then set to a list made and dropped a line edit it never used, the
    // costliest single tool of a window's tool bars.
    ActiveComboBox(ToolComboBox* box, QObject* parent, int style = 0);

    Q_INVOKABLE void Clear();
    // Adds an item at the end, or before the item numbered `index` (from 0).
    Q_INVOKABLE void AddItem(const QString& text, const QVariant& index = QVariant());
    Q_INVOKABLE void RemoveItem(int index);  // 40006 outside the items
    Q_INVOKABLE QString List(int index) const;  // 40006 outside the items
    int ListIndex() const;
    void setListIndex(int index);  // -1 chooses nothing; 40006 outside -1 .. ListCount - 1
    int ListCount() const;
    QString Text() const;
    void setText(const QString& text);
    int Style() const;
    void setStyle(int style);  // 0 or 1; 40006 otherwise

    ToolComboBox* box() const { return m_box.data(); }

private:
    ToolComboBox& widget() const;  // 91 when the widget is gone
    QPointer<ToolComboBox> m_box;
};

}  // namespace zylcbars
