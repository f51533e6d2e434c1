/*
 * Splits a clicked tool's tag at its semicolons; a field the tag lacks becomes an empty string.
 */
#include "CommandItem.h"

#include <QStringList>

namespace zylcbars {

void CommandItem::setFromTag(const QString& tag) {
    const QStringList fields = tag.split(QLatin1Char(';'));
    m_tagName = fields.value(0);
    m_actionName = fields.value(1);
    m_typeName = fields.value(2);
    m_menuName = fields.value(3);
    m_classId.clear();
}

}  // namespace zylcbars
