#pragma once
// A collection of tools of the tool-bar control: the control's own `Tools` (every tool
// once), or the `Tools` of one bar or one menu (the instances placed there, in order,
// with the separators between them).

#include "ICommandBars.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>

#include <QAction>
#include <QWidget>

namespace zylcbars {

class ActiveTool;
class ActiveToolBars;

class ActiveTools : public QObject, public IActiveTools {
    Q_OBJECT
    Q_INTERFACES(IActiveTools)
    Q_PROPERTY(int Count READ Count)
public:
    // The control's own collection (container null), or the collection of a bar or menu
    // whose widget (QMenuBar, QToolBar, QMenu) shows the instances.
    ActiveTools(ActiveToolBars* control, QWidget* container);
    ~ActiveTools() override;

    int Count() const override;
    IActiveTool* tool(int position) override;
    IActiveTool* tool(const QString& id) override;
    bool Exists(const QString& id) const override;
    IActiveTool* addTool(const QString& id, int type = -1, int position = -1) override;
    void removeTool(const QString& id) override;

    // By name: Item(position or identifier), Add(identifier, [type], [position]),
    // Remove(position or identifier).
    Q_INVOKABLE QObject* Item(const QVariant& indexOrId);
    Q_INVOKABLE QObject* Add(const QString& id, const QVariant& type = QVariant(), const QVariant& position = QVariant());
    Q_INVOKABLE void Remove(const QVariant& indexOrId);

    // The control's collection: a new tool as addTool makes it, a combo tool with its box's
    // STYLE from the start (0 or 1).
    ActiveTool* createTool(const QString& id, int type, int comboStyle);

    ActiveTool* activeTool(int position) const;          // from 1; 40002 outside
    ActiveTool* findTool(const QString& id) const;       // nullptr when absent
    QVector<ActiveTool*> toolList() const;
    // A bar's or menu's separator at the end.
    void appendSeparator();
    // Places a tool (bar or menu collections); see IActiveTools::addTool.
    void placeTool(ActiveTool* tool, int position);
    // Takes every instance of the tool out (the tool is being removed or re-made).
    void takeInstancesOf(ActiveTool* tool);
    // The control's collection: deletes every tool.
    void deleteAll();
    // Makes the tool's instance anew (its kind changed).
    void renewInstanceOf(ActiveTool* tool);
    QWidget* container() const { return m_container.data(); }

private:
    struct Entry {
        ActiveTool* tool = nullptr;  // nullptr: a separator
        QPointer<QAction> action;    // the action shown in the container
    };
    int entryIndexOfPosition(int position) const;  // -1 when beyond the last tool
    void releaseEntry(const Entry& entry);
    ActiveTool* resolve(const QVariant& indexOrId) const;

    ActiveToolBars* m_control;
    QPointer<QWidget> m_container;
    bool m_isControl;
    QVector<Entry> m_entries;
    QHash<QString, ActiveTool*> m_byId;  // the control's collection only
};

}  // namespace zylcbars
