#pragma once
// clsWorkflows: the open workflow viewers of the task-list window, one per task, at most
// "MAX_WORKFLOWS" of "zylTaskList.xml" (5 when not set) at a time. Asking again for an open
// task's viewer brings it to the front; a viewer that closes removes its own entry.
//
// The viewer key joins route, order and step with a separator no identifier can hold
// (U+001F, which XML 1.0 forbids): joined without one, route 1 with order 23 and route 12
// with order 3 would share a key and the second task would bring up the first one's
// workflow instead of its own.

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class clsWorkflow;

class clsWorkflows : public QObject {
    Q_OBJECT
public:
    // Reads the limit from the settings file.
    explicit clsWorkflows(QObject* parent = nullptr);
    ~clsWorkflows() override;

    static QString viewerKey(const QString& routeId, const QString& eoId, const QString& stepId);

    // Brings the task's viewer to the front, refuses at the limit, or opens a new viewer;
    // every failure is shown (place "clsWorkflows:ShowWorkflow").
    void ShowWorkflow(const QString& routeId, const QString& eoId, const QString& stepId);
    // Asks every viewer open when it starts to close.
    void CloseAll();

    // The collection: entries in order, under their keys (compared exactly). Add fails with
    // 457 for a key already held; Item and Remove with 5 (key) or 9 (index) when absent.
    clsWorkflow* Add(std::shared_ptr<clsWorkflow> entry, const QString& key);
    clsWorkflow* Item(int index) const;  // from 1
    clsWorkflow* Item(const QString& key) const;
    qint32 Count() const { return qint32(m_entries.size()); }
    void Remove(int index);
    void Remove(const QString& key);

    qint16 MaxWorkflows() const { return m_maxWorkflows; }

private:
    void ReadMaxWorkflows();
    int indexOf(const QString& key) const;
    void releaseLater(std::shared_ptr<clsWorkflow> entry);

    std::vector<std::pair<QString, std::shared_ptr<clsWorkflow>>> m_entries;
    qint16 m_maxWorkflows = 5;
};
