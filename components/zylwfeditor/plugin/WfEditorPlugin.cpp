// The workflow editor as a plugin of the component registry.

#include "clsWFEditor.h"

#include "Automation.h"

#include <QObject>

namespace zylwfeditor {

class WfEditorPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylwfeditor.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylwfeditor.clsWFEditor")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Letter case does not count, so "ZYLWFEDITOR.CLSWFEDITOR" is accepted too, and another
        // identifier gives null. The identifier is written out here and in progIds, so a change
        // must be made in both places.
        if (progId.compare(QLatin1String("zylwfeditor.clsWFEditor"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clsWFEditor>();
    }
};

}  // namespace zylwfeditor

#include "WfEditorPlugin.moc"
