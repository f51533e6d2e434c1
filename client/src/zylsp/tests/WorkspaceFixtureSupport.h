#pragma once
// A workspace opened on the test server's data the way the main program opens one, and the
// readings of its roots and rows that the workspace tests check.

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace zyltest {

// The texts of an array value; none for anything else.
inline QStringList arrayTexts(const QVariant& array) {
    return zyl::IsArray(array) ? zyl::toArray(array).toStringList() : QStringList();
}

// One object of a workspace's root list, as the workspace-info document carries it.
inline QString workspaceObjectXml(const QString& type, const QStringList& names, const QStringList& values) {
    QString xml = "<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"" + type + "\" /> <KEYS>";
    for (int i = 0; i < names.size(); ++i) xml += "<" + names.at(i) + " Value = \"" + values.value(i) + "\" />";
    return xml + "</KEYS><FIELDS></FIELDS></ZYL_PDM_OBJECT>";
}

// A workspace of `type` ("ITEM_STRUCTURE", "DOC_COLLECTION", ...) under the given key, holding
// the roots of `object` (each its key values in the order of `names`), loaded from the server.
inline std::unique_ptr<zylsp::ctlWorkspace> openWorkspace(QObject* host, const QString& key, const QString& type,
                                                          const QString& object, const QStringList& names,
                                                          const QList<QStringList>& roots, const QString& mode) {
    auto ws = std::make_unique<zylsp::ctlWorkspace>();
    ws->resize(800, 500);
    ws->setKEY(key);
    ws->setHost(host);
    ws->setSpaceType(type);
    QString objects;
    for (const QStringList& r : roots) objects += workspaceObjectXml(object, names, r);
    const QString info = "<ZYL_WORKSPACE_INFO><TYPE>" + type + "</TYPE><WORKSPACE_MODE>" + mode + "</WORKSPACE_MODE>" +
                         (roots.isEmpty() ? QString() : "<ROOT_OBJECTS>" + objects + "</ROOT_OBJECTS>") +
                         "</ZYL_WORKSPACE_INFO>";
    EXPECT_TRUE(ws->Load(info));
    EXPECT_TRUE(ws->loadData());
    ws->SetUIDefParam();
    return ws;
}

// The property pane shown or hidden as a test needs it, whatever its template says (the item
// structure shows its pane from the start): the pane's tool toggled when it is not so.
inline void setPropertyPaneShown(zylsp::ctlWorkspace& ws, bool shown) {
    if (zyl::CBool(ws.getSpaceVisibilityComponent(QStringLiteral("PROPERTYPANEL"))) != shown) ws.PropPaneVisibility();
}

// The workspace's root list: each root's key values.
inline QList<QStringList> workspaceRoots(zylsp::ctlWorkspace& ws) {
    QList<QStringList> list;
    zylsp::cKeysValues* r = ws.keysValuesList();
    for (int i = 1; i <= r->Count(); ++i) list << arrayTexts(r->member(i)->Values());
    return list;
}

// The first row of the main pane whose `column` holds `key`; -1 when none does.
inline int workspaceRowOf(zylsp::ctlWorkspace& ws, const QString& key, const QString& column) {
    const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
    const int col = g->ColIndex(column);
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == key) return r;
    return -1;
}

// Selects exactly the given rows of the main pane, the first of them current.
inline void selectWorkspaceRows(zylsp::ctlWorkspace& ws, const QList<int>& rows) {
    zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
    g->setSelectionMode(3);
    for (int r = g->FixedRows(); r < g->Rows(); ++r) g->setIsSelected(r, false);
    if (!rows.isEmpty()) g->setRow(rows.first());
    for (int r : rows) g->setIsSelected(r, true);
}

}  // namespace zyltest
