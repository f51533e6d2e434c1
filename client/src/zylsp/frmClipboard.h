#pragma once
// frmClipboard: the window of Edit > Show clipboard. It shows what the object clipboard holds,
// as the user reads it: a sentence saying what was put there (copied, or selected as the link
// source, or a keyword) and what the Edit and Link menus do with it, and one line per object:
// the object by its type's caption and keys ("item P-1112 A"), then the fields its row showed,
// headed by their captions, a list's value by its caption, a date in the user's form. The program has one such window; it
// stays open beside the workspaces (not modal) and follows the clipboard as it changes.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QTreeWidget;

namespace zylsp {

class frmClipboard : public QDialog {
    Q_OBJECT
public:
    // The program's window, made when there is none (its parent: `owner`'s window), shown and
    // raised, showing what the clipboard holds now.
    static frmClipboard* showWindow(QWidget* owner);

    // What the window shows: its sentence, and the objects' lines ("item P-1112 A | Rotor | ...",
    // the object and then its fields' values, joined by " | ").
    QString summary() const;
    QStringList objectLines() const;

    // Reads the clipboard again.
    void reload();

private:
    explicit frmClipboard(QWidget* parent);

    QLabel* m_summary = nullptr;
    QTreeWidget* m_objects = nullptr;
};

}  // namespace zylsp
