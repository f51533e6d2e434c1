#pragma once
// clsUIDefultsWrapper: the default attribute values of "defaults.xml" in the download
// folder, grouped into named templates per object type (and per link type of an object
// type). The document is loaded when the object is made; one object answers one question
// and is dropped, so the file is read afresh each time.
//
// A template's defaults are a two-dimensional array, one row per child of its "ATTRS" in
// document order (from 0): column 0 "ATTR_NAME", column 1 "DEFAULT_VALUE"; a comment
// gives a row that holds nothing.
//
// Names placed into the XPath expressions go in as XPath literals, so a template or type
// name holding an apostrophe is found like any other.

#include <QString>
#include <QVariant>

#include <memory>

class clsXmlWrapper;

class clsUIDefultsWrapper {
public:
    // Loads DOWNLOAD_DIR + "defaults.xml"; a document that does not load raises 0x800403E8
    // " Can not load file :" + the path.
    clsUIDefultsWrapper();
    ~clsUIDefultsWrapper();

    // The defaults of the object type's template (the preferred one, PREFERRED="1", for an
    // empty name); Empty when there is no such template or it has no defaults.
    QVariant GetObjectDefaultValues(const QString& strObjectType, const QString& strTemplate);
    // The same for a template of a link type of the object type.
    QVariant GetLinkDefaultValues(const QString& strObjectType, const QString& strLinkType, const QString& strTemplate);
    // The first "ATTR" of that name in document order, whichever template holds it (the
    // link type's templates for a non-empty link type); "" when there is none.
    QString GetAttrDefaultValue(const QString& strObjectType, const QString& strAttrName, const QString& strLinkType);
    // The names of the object type's templates (from 0), the preferred one first.
    QVariant GetObjectDefTypeList(const QString& strObjectType);

    static QString defaultsPath();

private:
    QVariant templateDefaults(const QString& ownerPath, const QString& strTemplate);
    std::unique_ptr<clsXmlWrapper> m_xml;
};
