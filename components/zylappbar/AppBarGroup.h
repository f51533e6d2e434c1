#pragma once
// A group of the application bar: a header with its caption and a list of entries, shown only
// while the group is the open one.
//
//   GroupItems             the entries in order (a Collection: Count; Item by position from 1
//                          or by the entry's key, compared without regard to case)
//   AddGroupItem(key, caption, icon, data)   appends an entry (a key already present raises
//                          457, as a Collection does) and answers it
//   RemoveGroupItem(key)   removes the entry (a key not present raises 5)

#include "Collection.h"
#include "IAppBar.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QVariant>

class QListWidget;
class QToolButton;

namespace zylappbar {

class AppBarItem;

class AppBarGroup : public QObject, public IAppBarGroup {
    Q_OBJECT
    Q_INTERFACES(IAppBarGroup)
    Q_PROPERTY(QString KEY READ KEY)
    Q_PROPERTY(QString Caption READ Caption)
    Q_PROPERTY(QVariant GroupItems READ GroupItems)
public:
    AppBarGroup(const QString& key, QToolButton* header, QListWidget* list, QObject* parent = nullptr);

    QString KEY() const { return m_key; }
    QString Caption() const;
    void setCaption(const QString& caption);
    QVariant GroupItems() const override { return zyl::vbCollection(m_items); }

    Q_INVOKABLE QObject* AddGroupItem(const QString& key, const QString& caption, const QVariant& icon,
                                      const QVariant& data) override;
    Q_INVOKABLE void RemoveGroupItem(const QString& key) override;

    // The entry under the key; null when there is none.
    AppBarItem* itemByKey(const QString& key) const;
    QToolButton* header() const { return m_header; }
    QListWidget* list() const { return m_list; }

private:
    QString m_key;
    QToolButton* m_header = nullptr;
    QListWidget* m_list = nullptr;
    zyl::Collection m_items;
    QHash<int, QIcon> m_icons;  // the pictures shown so far, by the style's number
};

}  // namespace zylappbar
