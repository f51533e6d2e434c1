#pragma once
// The application-bar control "zylappbar.appbar" (components/zylappbar) as the main window
// drives it: the bar, its band area of groups, each group and each entry of a group. The
// members are also Q_PROPERTYs and Q_INVOKABLEs of the control's classes, for scripts that
// name them.

#include "ObjectAs.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

// An entry: the key its group knows it by and the data it was added with.
class IAppBarItem {
public:
    virtual ~IAppBarItem() = default;
    virtual QString KEY() const = 0;
    virtual QVariant Data() const = 0;
};

// A group: its entries (a Collection of IAppBarItem objects keyed by entry key); an entry
// added (a key already there raises 457) or removed by key.
class IAppBarGroup {
public:
    virtual ~IAppBarGroup() = default;
    virtual QVariant GroupItems() const = 0;
    virtual QObject* AddGroupItem(const QString& key, const QString& caption, const QVariant& icon,
                                  const QVariant& data) = 0;
    virtual void RemoveGroupItem(const QString& key) = 0;
};

// The band area: its groups (a Collection of IAppBarGroup objects keyed by group key), the
// group of the entry last chosen, a group made or renamed, and a group opened.
class IBandArea {
public:
    virtual ~IBandArea() = default;
    virtual QVariant Groups() const = 0;
    virtual QObject* CurrentGroup() const = 0;
    virtual QObject* SetGroup(const QString& key, const QString& caption, const QVariant& flag = QVariant()) = 0;
    virtual void OpenGroup(const QString& key) = 0;
};

// The bar: its band area and the font of its headers and entries.
class IAppBar {
public:
    virtual ~IAppBar() = default;
    virtual QObject* BandArea() const = 0;
    virtual void SetBarFont(const QString& name, const QVariant& size, const QVariant& charset = QVariant()) = 0;
};

#define IAppBarItem_iid "org.zyl.zylappbar.IAppBarItem/1.0"
Q_DECLARE_INTERFACE(IAppBarItem, IAppBarItem_iid)
#define IAppBarGroup_iid "org.zyl.zylappbar.IAppBarGroup/1.0"
Q_DECLARE_INTERFACE(IAppBarGroup, IAppBarGroup_iid)
#define IBandArea_iid "org.zyl.zylappbar.IBandArea/1.0"
Q_DECLARE_INTERFACE(IBandArea, IBandArea_iid)
#define IAppBar_iid "org.zyl.zylappbar.IAppBar/1.0"
Q_DECLARE_INTERFACE(IAppBar, IAppBar_iid)

namespace zyl {

// Each object as its interface: 91 for none, 13 for an object of another kind.
inline IAppBar& appBar(QObject* bar) { return *objectAs<IAppBar>(bar, QStringLiteral("the application bar")); }
inline IBandArea& bandAreaOf(QObject* bar) {
    return *objectAs<IBandArea>(appBar(bar).BandArea(), QStringLiteral("the band area"));
}
inline IAppBarGroup& appBarGroup(QObject* group) {
    return *objectAs<IAppBarGroup>(group, QStringLiteral("the application bar's group"));
}
inline IAppBarItem& appBarItem(QObject* item) {
    return *objectAs<IAppBarItem>(item, QStringLiteral("the application bar's entry"));
}

}  // namespace zyl
