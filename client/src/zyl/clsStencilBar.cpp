/*
 * Rebuilds the two groups of the application bar from the store's lists. A refresh makes a new
 * store wrapper, finds its group by key, empties it, points the store at the resource file in the
 * download folder and passes the returned list to the matching fill method. The fill methods are
 * static and work on the group they are given, so they need neither the bar nor the store. The
 * groups have to exist first, which UpdStencilGrpTitle sees to under the same keys.
 */
#include "clsStencilBar.h"
#include "IAppBar.h"

#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsSharedRes.h"
#include "clsStoreWrapper.h"
#include "modEnvironment.h"

#include "Collection.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

namespace {

struct StencilSpaceExtension {
    const char* extension;
    int icon;
};

// The extensions of saved workspaces (upper case) and the icon numbers of their types.
const StencilSpaceExtension kStencilSpaceExtensions[] = {
    {"ZYLITMC", 1}, {"ZYLITMS", 2}, {"ZYLDOCC", 3}, {"ZYLDOCS", 4}, {"ZYLEOC", 5},   {"ZYLEOS", 6},
    {"ZYLFLDC", 7}, {"ZYLFLDS", 8}, {"ZYLGENS", 11}, {"ZYLFRMC", 12}, {"ZYLMATC", 13},
};

constexpr int kStencilQueryIcon = 50;

QString stencilResFilePath() {
    return modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml");
}

QObject* stencilGroup(IBandArea& band, const QString& key) {
    return zyl::toObject(zyl::toCollection(band.Groups()).item(key));
}

// Removes the group's entries, the first one each time, until none is left.
void stencilEmptyGroup(QObject* group) {
    IAppBarGroup& typed = zyl::appBarGroup(group);
    for (;;) {
        // The collection is asked for again on each round, so the count and the first item are
        // those left after the last removal. The loop ends only because every removal by key
        // shortens the list.
        const zyl::Collection items = zyl::toCollection(typed.GroupItems());
        if (items.Count() == 0) return;
        typed.RemoveGroupItem(zyl::appBarItem(zyl::toObject(items.item(1))).KEY());
    }
}

// Calls `add(position, name)` for every name of the store's list (element (i, 0)); nothing
// for an answer that is no array.
template <typename Add>
void stencilEachName(const QVariant& list, Add add) {
    if (!zyl::IsArray(list)) return;
    const zyl::VbArray array = zyl::toArray(list);
    if (array.isEmptyArray()) return;
    // The upper bound is inclusive: an upper bound of 2 gives the positions 0, 1 and 2.
    for (int i = 0; i <= array.ubound(1); ++i) {
        const QVariant& element = array.dimensions() == 2 ? array.at(i, array.lbound(2)) : array.at(i);
        add(i, zyl::vbText(element));
    }
}

void stencilAdd(QObject* group, const QString& name, int position, int icon) {
    // Only the last extension goes: "Sales.2024.zyldocc" gets the caption "Sales.2024". Both
    // callers have checked that the name has a dot.
    const QString caption = name.left(name.lastIndexOf(QLatin1Char('.')));
    // Positions count the names that were filtered out too, so the numbers in the keys can have
    // gaps: after one skipped name, "b.zyldocc" gets the key "b.zyldocc_1".
    zyl::appBarGroup(group).AddGroupItem(name + QLatin1Char('_') + QString::number(position), caption, icon, name);
}

}  // namespace

clsStencilBar::clsStencilBar(QObject* appBar, QObject* parent) : QObject(parent), m_appBar(appBar) {}

// Defined here because the unique_ptr member needs the complete clsStoreWrapper to delete it, and
// the header only declares that class.
clsStencilBar::~clsStencilBar() = default;

IBandArea& clsStencilBar::bandArea() const {
    // The QPointer turns null when the control is destroyed, so a late call ends in the caller's
    // error box instead of using a deleted object.
    if (!m_appBar)
        throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
    return zyl::bandAreaOf(m_appBar.data());
}

int clsStencilBar::spaceIcon(const QString& fileName) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return 0;
    // "plan.ZylDocC" becomes "ZYLDOCC" and gives 3; "plan." leaves an empty extension, which
    // matches no entry and gives 0.
    const QString extension = fileName.mid(dot + 1).toUpper();
    for (const StencilSpaceExtension& entry : kStencilSpaceExtensions)
        if (extension == QLatin1String(entry.extension)) return entry.icon;
    return 0;
}

void clsStencilBar::fillQueryGroup(QObject* group, const QVariant& list) {
    stencilEmptyGroup(group);
    stencilEachName(list, [&](int position, const QString& name) {
        if (name.contains(QLatin1Char('.'))) stencilAdd(group, name, position, kStencilQueryIcon);
    });
}

void clsStencilBar::fillSpacesGroup(QObject* group, const QVariant& list) {
    stencilEmptyGroup(group);
    stencilEachName(list, [&](int position, const QString& name) {
        if (!name.contains(QLatin1Char('.'))) return;
        const QString caption = name.left(name.lastIndexOf(QLatin1Char('.')));
        // Drops names that are only dots before the extension: "..zyldocc" has the caption "." and
        // "...zyldocc" has "..".
        if (caption == QLatin1String(".") || caption == QLatin1String("..")) return;
        const int icon = spaceIcon(name);
        if (icon > 0) stencilAdd(group, name, position, icon);
    });
}

void clsStencilBar::RefreshQueryFolder() {
    try {
        m_store = std::make_unique<clsStoreWrapper>();
        QObject* group = stencilGroup(bandArea(), QStringLiteral("keyQueries"));
        if (!group)
            throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
        // Emptied before the store is asked, so a failing load leaves an empty group, not outdated
        // entries. The fill method's own emptying then finds nothing to remove.
        stencilEmptyGroup(group);
        m_store->LoadResFilePath(stencilResFilePath());
        fillQueryGroup(group, m_store->IGetQueryList(true, QString(), QString()));
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("clsStencilBar:RefreshQueryFolder"));
    }
}

void clsStencilBar::RefreshSpacesFolder() {
    try {
        m_store = std::make_unique<clsStoreWrapper>();
        IBandArea& band = bandArea();
        // A bar without groups is skipped without an error box.
        if (zyl::toCollection(band.Groups()).Count() > 0) {
            QObject* group = stencilGroup(band, QStringLiteral("keyWorkSpaces"));
            if (!group)
                throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                                   QStringLiteral("Object variable or With block variable not set"));
            stencilEmptyGroup(group);
            m_store->LoadResFilePath(stencilResFilePath());
            fillSpacesGroup(group, m_store->IGetWorkspacesList(QString(), QString()));
        }
        // An error jumps past this release; the store then stays until the next refresh replaces
        // it.
        m_store.reset();
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("clsStencilBar:RefreshSpacesFolder"));
    }
}

void clsStencilBar::RefreshGroups() {
    try {
        // Each refresh catches its own VbError, so the queries are still refreshed when the
        // workspaces fail.
        RefreshSpacesFolder();
        RefreshQueryFolder();
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("clsStencilBar:RefreshGroups"));
    }
}

void clsStencilBar::UpdStencilGrpTitle() {
    try {
        IBandArea& band = bandArea();
        clsSharedRes* res = modGlobals::SharedRes();
        if (!res)
            throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
        band.SetGroup(QStringLiteral("keyWorkSpaces"), res->strResString(QStringLiteral("LBL_WORKSPACES")), true);
        band.SetGroup(QStringLiteral("keyQueries"), res->strResString(QStringLiteral("LBL_QUERIES")), true);
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("clsStencilBar:UpdStencilGrpTitle"));
    }
}
