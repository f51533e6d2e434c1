#pragma once
// clsDependency: asks the object definitions (through clsObjDefWrapper) about the
// dependencies of one attribute, with the condition values read from its owner (the
// attributes rules, called by name: GetAttrsValues). Made for one question and dropped.
//   "REF_LIST"  the value list of a reference attribute narrowed by other attributes
//   "SET_VALUE" changing an attribute sets the values of other attributes

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class clsAttributes;
class clsObjDefWrapper;

class clsDependency {
public:
    clsDependency();
    ~clsDependency();

    void setOwner(clsAttributes* owner) { m_owner = owner; }

    // The "SET_VALUE" rows (name, identifier, value) for the attribute, or Empty.
    QVariant SetValue(const QString& strAttr);
    // The dependent list as rowset XML of the fields "SOURCE_SHORT_DESCR" and "VALUE_ID";
    // strStatus "OK" (a dependency: its list, "" when it yields nothing), "NO_DEPEND" (none;
    // "") or "FAILED" (an error, reported; ""). Without condition values: "", the status as
    // it came.
    QString GetRefListWithDepends(const QString& strAttr, QString& strStatus);

private:
    clsAttributes* m_owner = nullptr;
    std::unique_ptr<clsObjDefWrapper> m_definitions;
};
