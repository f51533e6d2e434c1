#include "AppBarGroup.h"

#include "AppBarItem.h"

#include "Variant.h"
#include "VbError.h"

#include <QApplication>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>

namespace zylappbar {

namespace {

// The picture of an icon number: 1 to 13 are the workspace types (7 and 8 the folder ones),
// 50 a saved query; any other number shows the plain file picture.
QIcon appBarGroupIcon(int number) {
    QStyle* style = QApplication::style();
    if (number == 50) return style->standardIcon(QStyle::SP_FileDialogContentsView);
    if (number == 7 || number == 8) return style->standardIcon(QStyle::SP_DirIcon);
    if (number >= 1 && number <= 13) return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    return style->standardIcon(QStyle::SP_FileIcon);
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
    auto* row = new QListWidgetItem(appBarGroupIcon(number), caption, m_list);
    row->setData(kAppBarKeyRole, key);
    row->setToolTip(zyl::vbText(data));
    return item;
}

void AppBarGroup::RemoveGroupItem(const QString& key) {
    QObject* item = zyl::toObject(m_items.item(key));  // 5 when absent
    m_items.Remove(key);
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
