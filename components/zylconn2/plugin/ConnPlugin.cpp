// The connection component as a plugin of the component registry.

#include "Connection.h"

#include "Automation.h"

#include <QObject>

namespace zylconn2 {

// Declared in a source file, so its meta-object code comes from the moc include at the end.
class ConnPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylconn2.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {Connection::progId()}; }
    // Case of the identifier is ignored; another identifier gives null. Each match makes a new
    // Connection, shared with no earlier caller.
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(Connection::progId(), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<Connection>();
    }
};

}  // namespace zylconn2

#include "ConnPlugin.moc"
