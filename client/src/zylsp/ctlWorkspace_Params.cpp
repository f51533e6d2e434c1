// ctlWorkspace: the workspace parameters (Buffer) that commands hand to function plug-ins.
// None of the four operations reports an error: a failing step is skipped and logged.

#include "ctlWorkspace.h"

#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

namespace zylsp {

QVariant ctlWorkspace::BufferValue() const {
    return zyl::vbCollection(m_buffer);
}

void ctlWorkspace::setBufferValue(const QVariant& buffer) {
    // Any value that is not a collection leaves the buffer empty, so even UI_DEF_OBJ is gone until
    // SetUIDefParam runs again.
    m_buffer = zyl::IsCollection(buffer) ? zyl::toCollection(buffer) : zyl::Collection();
}

void ctlWorkspace::SetWorkspaceParam(const QString& name, const QVariant& value) {
    try {
        // Adding a key that is already held would fail, so the old entry is removed first and a
        // repeated name replaces its value.
        if (m_buffer.Exists(name))
            m_buffer.Remove(name);
        m_buffer.Add(value, name);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:SetWorkspaceParam", name, e);
    }
}

void ctlWorkspace::RemoveWorkspaceParam(const QString& name) {
    try {
        if (m_buffer.Exists(name))
            m_buffer.Remove(name);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:RemoveWorkspaceParam", name, e);
    }
}

QVariant ctlWorkspace::GetWorkspaceParam(const QString& name) {
    try {
        if (m_buffer.Exists(name))
            return m_buffer.item(name);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:GetWorkspaceParam", name, e);
    }
    // Reached for an unknown name and after a logged failure alike; the caller cannot tell the two
    // apart.
    return QVariant();
}

void ctlWorkspace::SetUIDefParam() {
    // The new collection drops all earlier parameters. callFunctionPlugin gets here through
    // BufferReset when asked to reset, so a value meant to outlast that call must be set after it
    // returns.
    m_buffer = zyl::Collection();
    SetWorkspaceParam(QStringLiteral("UI_DEF_OBJ"), zyl::vbObject(objUI_Def()));
}

}  // namespace zylsp
