/*
 * Looks up the control's bars for late-bound callers and keeps no list of its own.
 */
#include "ToolBarCollection.h"

#include "ActiveToolBar.h"
#include "ActiveToolBars.h"

#include "Variant.h"
#include "VbError.h"

namespace zylcbars {

ToolBarCollection::ToolBarCollection(ActiveToolBars* control) : QObject(control), m_control(control) {}

int ToolBarCollection::Count() const { return m_control->toolBarCount(); }

QObject* ToolBarCollection::Item(const QVariant& indexOrName) {
    // A string is a name even when it holds digits: "2" looks for a bar called 2, while the number
    // 2 means the second bar.
    if (indexOrName.metaType().id() == QMetaType::QString) {
        return static_cast<ActiveToolBar*>(m_control->toolBar(indexOrName.toString()));
    }
    if (zyl::IsEmpty(indexOrName) || !zyl::IsNumeric(indexOrName)) {
        zyl::vbRaise(zyl::err::ToolNotFound, QStringLiteral("Tool bar not found"));
    }
    return m_control->activeToolBar(zyl::CLng(indexOrName));
}

}  // namespace zylcbars
