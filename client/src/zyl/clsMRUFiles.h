#pragma once
// clsMRUFiles: the recently used workspace files at the end of the File menu. Load reads the
// list from "zyl.xml" ("//ZYL/MRU/MAXFILES" slots, "//ZYL/MRU/FILES" one child element per
// file, most recent first, named by the file's name) and announces every slot through
// MenuItemChanged with the key "Recent" + the slot's number, the slot's file name and its
// menu caption; the main window fills its tool of that key. The program never writes the list.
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
    QStringList m_files;  // slot i is m_files[i - 1]
    int m_namesRead = 0;
};
