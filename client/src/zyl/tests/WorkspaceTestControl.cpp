/*
 * Acts as a workspace control whose outcomes a test sets through flags, and logs the calls it
 * receives in order. Instances built through the registered factory are also listed in made(), so
 * a test can reach controls that the host created. Load, Save and tool clicks report back through
 * raiseEvent, and inCall marks the stretches in which a handler might destroy the control.
 */
#include "WorkspaceTestControl.h"

#include "Automation.h"
#include "VbError.h"

#include <QMdiSubWindow>

void WorkspaceTestControl::registerComponent() {
    zyl::registerComponent(QString::fromLatin1(progId), [] {
        auto control = std::make_shared<WorkspaceTestControl>();
        // The list holds QPointers and owns nothing; an entry turns null once its control is
        // destroyed, so check it before use.
        made().append(control.get());
        return std::static_pointer_cast<QObject>(control);
    });
}

QList<QPointer<WorkspaceTestControl>>& WorkspaceTestControl::made() {
    static QList<QPointer<WorkspaceTestControl>> controls;
    return controls;
}

WorkspaceTestControl::WorkspaceTestControl(QWidget* parent) : QWidget(parent) {}

WorkspaceTestControl::~WorkspaceTestControl() {
    // The result goes into a static flag because it has to outlive the control. Nothing here
    // resets it, but the returned reference lets a caller do so.
    if (inCall > 0) deletedInOwnCall() = true;
}

bool& WorkspaceTestControl::deletedInOwnCall() {
    static bool deleted = false;
    return deleted;
}

bool WorkspaceTestControl::Load(const QString& xmlWorkspaceInfo) {
    ++inCall;
    calls << "Load";
    loadedInfo = xmlWorkspaceInfo;
    if (!loadResult) raiseEvent(QStringLiteral("CLOSE"));
    --inCall;
    return loadResult;
}

bool WorkspaceTestControl::loadData() {
    calls << "loadData";
    return loadDataResult;
}

QString WorkspaceTestControl::fullSpaceCaption() { return caption + " [" + key + "]"; }

void WorkspaceTestControl::Save() {
    calls << "Save";
    // Failing or cancelling leaves dirty as it was and raises no SAVE event.
    if (saveFails) throw zyl::VbError(5, QStringLiteral("The store refused the workspace"));
    if (saveCancels) return;
    dirty = false;
    raiseEvent(QStringLiteral("SAVE"));
}

void WorkspaceTestControl::SSActiveToolBars1_ToolClick(QObject* Tool) {
    ++inCall;
    calls << "ToolClick:" + (Tool ? Tool->objectName() : QString());
    if (closeOnTool) raiseEvent(QStringLiteral("CLOSE"));
    --inCall;
}

void WorkspaceTestControl::SSActiveToolBars1_ToolDropDown(QObject* Tool, float ScreenX, float ScreenY) {
    calls << QStringLiteral("ToolDropDown:%1:%2:%3").arg(Tool ? Tool->objectName() : QString()).arg(ScreenX).arg(ScreenY);
}

void WorkspaceTestControl::SSActiveToolBars1_ComboCloseUp(qint16 index, QObject* Tool) {
    calls << QStringLiteral("ComboCloseUp:%1:%2").arg(index).arg(Tool ? Tool->objectName() : QString());
}

QVariant WorkspaceTestControl::SpaceIcon() {
    QPixmap icon(16, 16);
    icon.fill(Qt::darkCyan);
    return QVariant::fromValue(icon);
}

bool WorkspaceTestControl::IsDirty() const {
    if (dirtyFails) throw zyl::VbError(5, QStringLiteral("The space document is gone"));
    return dirty;
}

QObject* WorkspaceTestControl::myParent() const {
    for (QObject* object = parent(); object; object = object->parent())
        if (qobject_cast<QMdiSubWindow*>(object)) return object;
    return window();
}

void WorkspaceTestControl::raiseEvent(const QString& action) {
    // With key "3", a save emits <XML><KEY>3</KEY><ACTION>SAVE</ACTION></XML>.
    emit WorkspaceEvent("<XML><KEY>" + key + "</KEY><ACTION>" + action + "</ACTION></XML>");
}
