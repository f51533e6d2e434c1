#pragma once
// The object definitions a test's or benchmark's stand-in hands out (as a host's objOBJ_def, or
// registered as the metadata component) when it knows only some answers: derive from this,
// declare Q_INTERFACES(IObjectDefinitions) and override what the stand-in knows; the rest
// answer as the metadata component does for a type it does not know (no link, no attribute,
// no preference).

#include "IObjectDefinitions.h"

namespace zyltest {

class ObjectDefinitionsStandIn : public IObjectDefinitions {
public:
    QVariant getObjectKeys(const QString&) override { return QVariant(); }
    QVariant getLinkBetween2Obj(const QString&, const QString&, const QString&) override { return QString(); }
    bool ObjectAttrExist(const QString&, const QString&) override { return false; }
    zyl::Collection getLinkAttrs(const QString&, const QString&) override { return zyl::Collection(); }
    QString getPrefValueByName(const QString&) override { return QString(); }
    bool LinkAttrExist(const QString&, const QVariant&, const QString&) override { return false; }
};

}  // namespace zyltest
