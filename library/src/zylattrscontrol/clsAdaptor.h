#pragma once
// clsAdaptor: reads a server reply into a response: the first row of a query reply
// (with the reply's "CATEGORY_ID"), or the keys and fields of a created object.

#include <QString>

class clsResponse;

class clsAdaptor {
public:
    // The first record's fields as (name, value) rows into arrObjectData (Empty without a
    // record) and the text of "//CATEGORY_ID" into CategoryID.
    void GetValuesFromRowsetXML(const QString& strXml, clsResponse& objResponse);
    // The object type's keys and fields read from "//" + name: arrObjectKeys, arrObjectValues
    // and arrObjectData. A key element the reply lacks (or any other error) shows the
    // critical-error box "clsAdaptor.GetValuesByKeysFromXML" and leaves them unset.
    void GetValuesByKeysFromXML(const QString& strXml, const QString& strObjectType, clsResponse& objResponse);
};
