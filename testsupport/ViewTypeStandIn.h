#pragma once
// The base of the tests' stand-ins for the view-type component: it implements the view-type
// interface by handing every member to the shipped component "zylviewtype.clsview" (made on
// first use; the test registers it), so a stand-in overrides only what it fakes.

#include "Automation.h"
#include "IViewType.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace zyltest {

class ViewTypeStandIn : public QObject, public IViewType {
    Q_OBJECT
    Q_INTERFACES(IViewType)
public:
    using QObject::QObject;

    void updateUserViewsList() override { shipped().updateUserViewsList(); }
    bool Load(const QString& viewType) override { return shipped().Load(viewType); }
    QString getViewXml() override { return shipped().getViewXml(); }
    QVariant getuserviews() override { return shipped().getuserviews(); }
    bool isViewValid(const QString& viewType) override { return shipped().isViewValid(viewType); }
    bool isObjectValid(const QString& objectType) override { return shipped().isObjectValid(objectType); }
    void Display(const QString& viewId) override { shipped().Display(viewId); }
    QString getObjectCriteria(const QString& objectType) override { return shipped().getObjectCriteria(objectType); }
    QString getLinkedObjectCriteria(const QString& objectType, const QString& linkKind,
                                    const QString& joiner = QString()) override {
        return shipped().getLinkedObjectCriteria(objectType, linkKind, joiner);
    }
    QVariant getFolders(const QString& objectType) override { return shipped().getFolders(objectType); }
    QString ViewID() const override { return m_shipped ? m_shipped->ViewID() : QString(); }

protected:
    IViewType& shipped() {
        if (!m_shipped) m_shipped = zyl::createObjectAs<IViewType>(QStringLiteral("zylviewtype.clsview"));
        return *m_shipped;
    }

private:
    std::shared_ptr<IViewType> m_shipped;
};

}  // namespace zyltest
