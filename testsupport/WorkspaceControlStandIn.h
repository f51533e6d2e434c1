#pragma once
// A workspace control that does nothing: the members of IWorkspaceControl as plain stores (the
// key, the type, the Host and the tool-bar holders), a load that succeeds, no changes, and
// steps that do nothing. A test's or benchmark's control derives from it beside its QObject
// base, declares Q_OBJECT and Q_INTERFACES(IWorkspaceControl), and overrides what it shows.

#include "IWorkspaceControl.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace zyltest {

class WorkspaceControlStandIn : public IWorkspaceControl {
public:
    QString KEY() const override { return key; }
    void setKEY(const QString& value) override { key = value; }
    QObject* Host() const override { return host; }
    void setHost(QObject* value) override { host = value; }
    QString SpaceType() const override { return spaceType; }
    void setSpaceType(const QString& value) override { spaceType = value; }
    void setSSActiveToolBars1(const QVariant& value) override { holders = value; }
    bool Load(const QString&) override { return true; }
    bool loadData() override { return true; }
    QVariant SpaceIcon() override { return QVariant(); }
    QString SpaceCaption() override { return key; }
    QString fullSpaceCaption() override { return key; }
    bool IsDirty() const override { return false; }
    QString FileFullPath() const override { return QString(); }
    void Save() override {}
    void RestoreWindow() override {}
    void CloseWorkspace() override {}
    void CleanUp() override {}
    void SSActiveToolBars1_ToolClick(QObject*) override {}
    void SSActiveToolBars1_ToolDropDown(QObject*, float, float) override {}
    void SSActiveToolBars1_ComboCloseUp(qint16, QObject*) override {}

    QString key;
    QString spaceType;
    QObject* host = nullptr;
    QVariant holders;
};

}  // namespace zyltest
