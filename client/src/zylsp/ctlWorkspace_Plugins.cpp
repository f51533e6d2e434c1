// ctlWorkspace: the call of a function plug-in. Object operations (create, update, check-in,
// links, ...) are done by outside components, one per family, created by programmatic
// identifier for each call and called by the operation's name; each command names its
// component, operation and arguments and reads the result members it needs.

#include "ctlWorkspace.h"
#include "IHostServices.h"

#include "ModGeneral.h"

#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>

namespace zylsp {

namespace {

// True when the component answers the member by name (a property, or a method taking no
// required argument); the result members are optional in most families.
bool pluginHasMember(const QObject* plugin, const char* name) {
    const QMetaObject* meta = plugin->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (qstricmp(meta->property(i).name(), name) == 0)
            return true;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal && method.parameterCount() == 0
            && qstricmp(method.name().constData(), name) == 0)
            return true;
    }
    return false;
}

QVariant pluginMember(QObject* plugin, const char* name) {
    return pluginHasMember(plugin, name) ? zyl::GetProperty(plugin, QString::fromLatin1(name)) : QVariant();
}

// Resets the workspace parameters when it goes out of scope, on every way out of a call.
class BufferReset {
public:
    BufferReset(ctlWorkspace* workspace, bool active) : m_workspace(workspace), m_active(active) {}
    ~BufferReset() {
        if (m_active)
            m_workspace->SetUIDefParam();
    }
    BufferReset(const BufferReset&) = delete;
    BufferReset& operator=(const BufferReset&) = delete;

private:
    ctlWorkspace* m_workspace;
    bool m_active;
};

}  // namespace

ctlWorkspace::PluginCall ctlWorkspace::callFunctionPlugin(const QString& progId, const QString& operation,
                                                          QVariantList& args, bool resetBuffer) {
    BufferReset reset(this, resetBuffer);
    PluginCall call;
    // The creation reports its own failure; the command then counts as not done.
    const std::shared_ptr<QObject> plugin = ModGeneral::CreateComponent(progId);
    if (!plugin) {
        qCWarning(zyl::lcWorkspace()) << "ctlWorkspace: function component" << progId << "could not be created";
        return call;
    }
    call.created = true;
    zyl::handCallingClass(plugin.get(), this);
    call.done = zyl::CBool(zyl::CallByName(plugin.get(), operation, args));
    call.LastResult = pluginMember(plugin.get(), "LastResult");
    call.collObjects = pluginMember(plugin.get(), "collObjects");
    call.result = pluginMember(plugin.get(), "result");
    call.LastErrData = pluginMember(plugin.get(), "LastErrData");
    call.ObjectKeys = pluginMember(plugin.get(), "ObjectKeys");
    call.ObjectValues = pluginMember(plugin.get(), "ObjectValues");
    call.FailedObjValues = pluginMember(plugin.get(), "FailedObjValues");
    return call;
}

ctlWorkspace::PluginCall ctlWorkspace::callFunctionPlugin(const QString& progId, const QString& operation,
                                                          bool resetBuffer) {
    QVariantList args;
    return callFunctionPlugin(progId, operation, args, resetBuffer);
}

}  // namespace zylsp
