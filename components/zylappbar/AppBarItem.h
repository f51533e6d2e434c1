#pragma once
// An entry of a group of the application bar: its key, caption, icon number and data, as the
// group's AddGroupItem gave them. The entry shown in the group's list carries the key.

#include "IAppBar.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace zylappbar {

class AppBarItem : public QObject, public IAppBarItem {
    Q_OBJECT
    Q_INTERFACES(IAppBarItem)
    Q_PROPERTY(QString KEY READ KEY)
    Q_PROPERTY(QString Caption READ Caption)
    Q_PROPERTY(int Icon READ Icon)
    Q_PROPERTY(QVariant Data READ Data)
public:
    AppBarItem(const QString& key, const QString& caption, int icon, const QVariant& data, QObject* parent = nullptr)
        : QObject(parent), m_key(key), m_caption(caption), m_icon(icon), m_data(data) {}

    QString KEY() const override { return m_key; }
    QString Caption() const { return m_caption; }
    int Icon() const { return m_icon; }
    QVariant Data() const override { return m_data; }

private:
    QString m_key;
    QString m_caption;
    int m_icon = 0;
    QVariant m_data;
};

}  // namespace zylappbar
