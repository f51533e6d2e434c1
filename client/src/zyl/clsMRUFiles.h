#pragma once
// clsMRUFiles: the recently used workspace files at the end of the File menu. Load reads the
// list from "zyl.xml" ("//ZYL/MRU/MAXFILES" slots, "//ZYL/MRU/FILES" one child element per
// file, most recent first) and announces every slot through MenuItemChanged with the key
// "Recent" + the slot's number, the slot's file name and its menu caption; the main window fills
// its tool of that key. An entry is the child element's "NAME" attribute, or, without one, the
// element's own name (so the shipped form, a name that is an XML name, still reads).
//
// Add puts a workspace file at the top of the list and writes it: the list was once only read,
// so a workspace saved or opened never reached it. Entries are written as <FILE NAME="..."/>,
// since a workspace's name ("Pump structure.zylitms") is seldom an XML element name.
//
// Captions: "&" + number + " " + the name without its last extension, and for the six kinds
// of item, document and change-order workspaces "- (" + type label + " " + kind label + ")"
// (resource texts); an empty slot has an empty caption.

#include <QObject>
#include <QString>
#include <QStringList>

class clsMRUFiles : public QObject {
    Q_OBJECT
    Q_PROPERTY(int MaxFiles READ MaxFiles WRITE setMaxFiles)
public:
    // The most slots a list may have: a larger "MAXFILES" is refused as a non-number is.
    static constexpr int kMostSlots = 100;

    explicit clsMRUFiles(QObject* parent = nullptr);

    // Empties the slots, reads the list and announces every slot; True when all was read.
    // False without any announcement when the file does not load, "MAXFILES" is missing, not
    // a number or above kMostSlots, "FILES" is missing, or it has more entries than slots
    // (the names read so far stay in their slots).
    Q_INVOKABLE bool Load();
    // Announces slots 1 to MaxFiles.
    Q_INVOKABLE void Refresh();
    // Puts strFileName first in the list of "zyl.xml" (an entry of the same name, in any letter
    // case, moves up; entries beyond MAXFILES drop off), writes the file whole and loads the
    // list again. False, with the file unchanged, when the list cannot be read or written.
    Q_INVOKABLE bool Add(const QString& strFileName);
    // Takes strFileName (any letter case) out of the list and writes it, as Add does: the entry
    // of a workspace that no longer exists. False, with the file unchanged, when the list cannot
    // be read or written.
    bool Remove(const QString& strFileName);
    // The caption of slot iIndex (1 .. MaxFiles); error 9 outside.
    Q_INVOKABLE QString MenuCaption(int iIndex) const;

    int MaxFiles() const { return int(m_files.size()); }
    // Resizes the slots, keeping the names of those that remain; below 1 means no slots.
    void setMaxFiles(int count);
    // The file name of slot iIndex (1 .. MaxFiles).
    QString fileName(int iIndex) const;

signals:
    // One slot: its key, its file name, its caption, and a flag that is always False.
    void MenuItemChanged(const QString& key, const QString& fileName, const QString& caption, bool flag);

private:
    // Writes the list with `first` (when not empty) at its top and without `dropped`.
    bool rewrite(const QString& first, const QString& dropped);
    QStringList m_files;  // slot i is m_files[i - 1]
    int m_namesRead = 0;
};
