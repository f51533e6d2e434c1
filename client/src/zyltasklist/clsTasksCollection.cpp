/*
 * Keeps two containers in step: a list that gives tasks their order and position, and a hash that
 * finds the same record by key. Both hold shared pointers to one clsTask, so each add or removal
 * must change both. The current task is a third shared pointer, which keeps its record alive after
 * the record leaves the containers.
 */
#include "clsTasksCollection.h"

#include "VbError.h"

QString clsTasksCollection::taskKey(const QString& stepId, const QString& eoId, const QString& routeId) {
    const QChar sep(0x1F);
    return stepId + sep + eoId + sep + routeId;
}

void clsTasksCollection::AddFromNode(const zyl::XmlNode& node) {
    auto task = std::make_shared<clsTask>();
    task->LoadFromNode(node);
    const QString key = taskKey(task->StepID(), task->EOID(), task->RouteID());
    // Tested before either container changes, because QHash::insert would replace the earlier
    // record while the list kept both.
    if (m_byKey.contains(key))
        throw zyl::VbError(zyl::err::DuplicateKey, QStringLiteral("This key is already associated with an element of this collection"),
                           QStringLiteral("clsTasksCollection:AddFromNode"));
    m_items.append(task);
    m_byKey.insert(key, task);
}

void clsTasksCollection::Remove(const QString& stepId, const QString& eoId, const QString& routeId) {
    const QString key = taskKey(stepId, eoId, routeId);
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end())
        throw zyl::VbError(zyl::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"),
                           QStringLiteral("clsTasksCollection:Remove"));
    // The list entry is found by comparing pointers, not task contents. It has to go before the
    // erase, since the iterator supplies the pointer.
    m_items.removeOne(it.value());
    m_byKey.erase(it);
}

void clsTasksCollection::RemoveAll() {
    m_items.clear();
    m_byKey.clear();
}

bool clsTasksCollection::ItemExist(const QString& key) const { return m_byKey.contains(key); }

bool clsTasksCollection::ItemExist(int index) const { return index >= 1 && index <= m_items.size(); }

std::shared_ptr<clsTask> clsTasksCollection::Item(const QString& key) const {
    const auto it = m_byKey.constFind(key);
    if (it == m_byKey.cend())
        throw zyl::VbError(zyl::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"),
                           QStringLiteral("clsTasksCollection:Item"));
    return it.value();
}

std::shared_ptr<clsTask> clsTasksCollection::Item(int index) const {
    if (!ItemExist(index))
        throw zyl::VbError(zyl::err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"),
                           QStringLiteral("clsTasksCollection:Item"));
    // Position 1 is list element 0; ItemExist has already refused 0 and anything above the size.
    return m_items.at(index - 1);
}

// For an unknown key value() returns a null pointer, which clears the previous choice.
void clsTasksCollection::SetCurrentTask(const QString& key) { m_current = m_byKey.value(key); }

qint32 clsTasksCollection::CountNewTasks() const {
    qint32 count = 0;
    for (const auto& t : m_items)
        if (t->FontStyle() == QLatin1String("Bold")) ++count;
    return count;
}
