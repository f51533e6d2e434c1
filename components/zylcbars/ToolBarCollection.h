#pragma once
// The control's `ToolBars` as reached by name: Count and Item(position from 1, or name).

#include <QObject>
#include <QVariant>

namespace zylcbars {

class ActiveToolBars;

class ToolBarCollection : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
public:
    explicit ToolBarCollection(ActiveToolBars* control);
    int Count() const;
    Q_INVOKABLE QObject* Item(const QVariant& indexOrName);  // 40002 when absent

private:
    ActiveToolBars* m_control;
};

}  // namespace zylcbars
