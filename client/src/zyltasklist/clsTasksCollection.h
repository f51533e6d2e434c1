#pragma once
// clsTasksCollection: the listed tasks in the order they were added, each under its task
// key, and the current task (the one the window has selected).
//
// The key joins the step, order and route identifiers with a separator that no identifier
// can hold (U+001F, a character XML 1.0 forbids, so no reply can carry it): joined without
// one, step 7 of order 89 and step 78 of order 9 on route 1 would share the key "7891" and
// the second task would fail the whole listing. Keys are compared exactly, as the server
// compares identifiers. taskKey() makes a key; every member that takes a key takes that.

#include "clsTask.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class clsTasksCollection {
public:
    static QString taskKey(const QString& stepId, const QString& eoId, const QString& routeId);

    // Loads a record from the TASK element and adds it at the end. A load failure (5300) or
    // a key already listed (457) reaches the caller and nothing is added.
    void AddFromNode(const zyl::XmlNode& node);
    // Removes the task; 5 when it is not listed. The current task is not touched.
    void Remove(const QString& stepId, const QString& eoId, const QString& routeId);
    void RemoveAll();
    bool ItemExist(const QString& key) const;
    bool ItemExist(int index) const;  // from 1
    // The record by key or by position from 1; 5 or 9 when absent.
    std::shared_ptr<clsTask> Item(const QString& key) const;
    std::shared_ptr<clsTask> Item(int index) const;
    // The listed record of the key becomes the current task; none when it is not listed.
    void SetCurrentTask(const QString& key);
    std::shared_ptr<clsTask> CurrentTask() const { return m_current; }
    qint32 Count() const { return qint32(m_items.size()); }
    qint32 CountNewTasks() const;

private:
    QList<std::shared_ptr<clsTask>> m_items;
    QHash<QString, std::shared_ptr<clsTask>> m_byKey;
    std::shared_ptr<clsTask> m_current;
};
