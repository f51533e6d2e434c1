// The workflow viewer as a plugin of the component registry.

#include "WorkflowViewer.h"

#include "Automation.h"

#include <QObject>

namespace zylwflow {

// Offers one identifier through progIds and answers create for it with a new viewer on each call,
// so callers share no window or state.
class WorkflowViewerPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylwflow.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {WorkflowViewer::progId()}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Case is ignored, so an identifier differing from progId() only in case still matches.
        if (progId.compare(WorkflowViewer::progId(), Qt::CaseInsensitive) == 0) return std::make_shared<WorkflowViewer>();
        // An unknown identifier gives a null pointer, not an exception.
        return nullptr;
    }
};

}  // namespace zylwflow

#include "WorkflowViewerPlugin.moc"
