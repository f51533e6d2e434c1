#include "AppBarGroup.h"

#include "AppBarItem.h"

#include "Variant.h"
#include "VbError.h"

#include <QApplication>
#include <QHash>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>

namespace zylappbar {

namespace {

// The picture of an icon number: 1 to 13 are the workspace types (7 and 8 the folder ones),
// 50 a saved query; any other number shows the plain file picture.
QStyle::StandardPixmap appBarGroupPicture(int number) {
    if (number == 50) return QStyle::SP_FileDialogContentsView;
    if (number == 7 || number == 8) return QStyle::SP_DirIcon;
    if (number >= 1 && number <= 13) return QStyle::SP_FileDialogDetailedView;
    return QStyle::SP_FileIcon;
}

constexpr int kAppBarKeyRole = Qt::UserRole + 1;

}  // namespace

AppBarGroup::AppBarGroup(const QString& key, QToolButton* header, QListWidget* list, QObject* parent)
    : QObject(parent), m_key(key), m_header(header), m_list(list) {}

QString AppBarGroup::Caption() const { return m_header->text(); }

void AppBarGroup::setCaption(const QString& caption) { m_header->setText(caption); }

QObject* AppBarGroup::AddGroupItem(const QString& key, const QString& caption, const QVariant& icon,
                                   const QVariant& data) {
    const int number = zyl::CInt(icon);
    auto* item = new AppBarItem(key, caption, number, data, this);
    try {
        m_items.Add(QVariant::fromValue<QObject*>(item), key);
    } catch (...) {
        delete item;
        throw;
    }
    // The style's pictures are looked up once per group (a look-up costs about a
    // millisecond, which a group of a thousand entries would otherwise pay a thousand times).
    const QStyle::StandardPixmap picture = appBarGroupPicture(number);
    auto shown = m_icons.constFind(int(picture));
    if (shown == m_icons.constEnd()) shown = m_icons.insert(int(picture), QApplication::style()->standardIcon(picture));
    auto* row = new QListWidgetItem(shown.value(), caption, m_list);
    row->setData(kAppBarKeyRole, key);
    row->setToolTip(zyl::vbText(data));
    return item;
}

void AppBarGroup::RemoveGroupItem(const QString& key) {
    // The first entry is the common case (a group is emptied from its head) and is removed by
    // position: a removal by key after another removal re-indexes every key, which made
    // emptying a group of n entries cost n * n.
    QObject* item = nullptr;
    if (m_items.Count() > 0) {
        auto* first = qobject_cast<AppBarItem*>(zyl::toObject(m_items.item(1)));
        if (first && first->KEY().compare(key, Qt::CaseInsensitive) == 0) {
            item = first;
            m_items.Remove(1);
        }
    }
    if (!item) {
        item = zyl::toObject(m_items.item(key));  // 5 when absent
        m_items.Remove(key);
    }
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(kAppBarKeyRole).toString().compare(key, Qt::CaseInsensitive) == 0) {
            delete m_list->takeItem(row);
            break;
        }
    }
    delete item;
}

AppBarItem* AppBarGroup::itemByKey(const QString& key) const {
    if (!m_items.Exists(key)) return nullptr;
    return qobject_cast<AppBarItem*>(zyl::toObject(m_items.item(key)));
}

}  // namespace zylappbar
