#pragma once
// The band area of the application bar: its groups, one of them open at a time.
//
//   Groups                   the groups in the order they were made (a Collection: Count;
//                            Item by the group's key, compared without regard to case)
//   CurrentGroup             the group of the entry an event is raised for (Nothing before
//                            the first event)
//   SetGroup(key, caption, flag)   makes the group under the key, or gives an existing one
//                            the caption; answers the group. The flag is accepted and not read
//   OpenGroup(key)           shows the group under the key and hides the others' entries; a
//                            key without a group (before any SetGroup) does nothing

#include "Collection.h"
#include "IAppBar.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QVBoxLayout;
class QWidget;

namespace zylappbar {

class AppBarGroup;

class BandArea : public QObject, public IBandArea {
    Q_OBJECT
    Q_INTERFACES(IBandArea)
    Q_PROPERTY(QVariant Groups READ Groups)
    Q_PROPERTY(QObject* CurrentGroup READ CurrentGroup)
public:
    // Headers and lists of the groups are made in the layout of the bar's widget.
    BandArea(QWidget* bar, QVBoxLayout* layout, QObject* parent = nullptr);

    QVariant Groups() const override { return zyl::vbCollection(m_groups); }
    QObject* CurrentGroup() const override;

    Q_INVOKABLE QObject* SetGroup(const QString& key, const QString& caption, const QVariant& flag = QVariant()) override;
    Q_INVOKABLE void OpenGroup(const QString& key) override;

    AppBarGroup* groupByKey(const QString& key) const;
    AppBarGroup* openGroup() const;
    void setCurrentGroup(AppBarGroup* group);

signals:
    // A group's list was made (the bar connects its events).
    void groupCreated(AppBarGroup* group);

private:
    QWidget* m_bar = nullptr;
    QVBoxLayout* m_layout = nullptr;
    zyl::Collection m_groups;
    QPointer<AppBarGroup> m_current;
    QPointer<AppBarGroup> m_open;
};

}  // namespace zylappbar
