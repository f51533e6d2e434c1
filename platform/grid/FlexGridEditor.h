#pragma once
// The editor the grid opens over a cell: a text box, a drop-down list (editable or
// not), and for "..." lists a button beside the text box. It reports what the user
// does; the grid turns that into its edit events.

#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace zyl {

class FlexGridEditor : public QWidget {
    Q_OBJECT
public:
    // list: "" a text box; "..." a text box with a button; "|a|b" an editable list;
    // "a|b" (or " ") a drop-down list.
    FlexGridEditor(const QString& list, const QString& text, int maxLength, QWidget* parent);

    QString text() const;
    void setText(const QString& text);  // without reporting it back
    void setMaxLength(int maxLength);
    void focusEditor();
    bool isList() const { return m_combo != nullptr; }
    QWidget* input() const;

signals:
    void textEdited(const QString& text);
    void buttonClicked();
    void dropDown();
    // key: the virtual key that ended the edit (13 Enter, 9 Tab, 38 up, 40 down), 0 focus lost.
    void commitRequested(int key);
    void cancelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* m_line = nullptr;
    QComboBox* m_combo = nullptr;
    QToolButton* m_button = nullptr;
    bool m_syncing = false;
};

}  // namespace zyl
