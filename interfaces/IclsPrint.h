#pragma once
// The printing deliverable's public class "zylprint.IclsPrint": prints grids, structures,
// classification trees and the objects or attributes of a category, through its report
// engine, with a preview or saved as a workbook.
//
// The members are declared in the order of the class's interface and are Q_INVOKABLE on the
// implementing class: the printing wrapper (clsReportWrapper) creates the class by name and
// calls every member with all its arguments.
//
// Failure: when the report engine answers False, the member raises error 0x800401F4
// (zyl::err::PrintError) with the description "printError(" + the engine's LastError in
// decimal + ")" (the number of the error that ended the engine's operation, 0 when none is
// recorded) and the source "IclsPrint." + the member's name ("IclsPrint.printGridContents"
// for printGridStructure and printMultiGridsContents too). Errors of the classification and
// category members (a missing layout file, an array or recordset of the wrong shape) reach
// the caller with their own number, source and description. Nothing else is caught.
//
// Grids are the program's grid controls (a zyl::FlexGrid or its zyl::FlexGridModel).
// bolBarcode, intBarcodeDataCol, intBarcodeCol and bolLandscape are accepted and not used:
// the orientation comes from the user's preferences, the bar code from the report's layout.

#include "Collection.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class IclsPrint {
public:
    virtual ~IclsPrint() = default;

    // One report line per row that is not hidden, one column per visible column (heading and
    // width from the grid), a bar code when the layout names its column; shown in a preview
    // captioned strPreviewCaption (modal while a modal window of the program is open). The
    // page header is strPageHeader followed by the project line. True on success.
    virtual bool printGridContents(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                                   const QString& strPageHeader, const QString& strPageFooter,
                                   const QString& strReportFooter, bool bolBarcode, qint16 intBarcodeDataCol,
                                   bool bolLandscape) = 0;
    // The same report, each line indented by the row's outline level.
    virtual bool printGridStructure(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                                    const QString& strPageHeader, const QString& strPageFooter,
                                    const QString& strReportFooter, bool bolBarcode, qint16 intBarcodeDataCol,
                                    bool bolLandscape) = 0;
    // printGridContents for each grid of the collection in order; the answer of the last
    // grid (False for an empty collection). The collection is the caller's own variable.
    virtual bool printMultiGridsContents(zyl::Collection& colMultiGrids, const QString& strPreviewCaption,
                                         const QString& strReportHeader, const QString& strPageHeader,
                                         const QString& strPageFooter, const QString& strReportFooter,
                                         bool bolBarcode, qint16 intBarcodeDataCol, bool bolLandscape) = 0;
    // The classification tree (a two-dimensional array (field, row), row 0 the captions); with
    // bolSave a workbook in the work folder, opened with the desktop's program, instead of the
    // preview. The answer is a Variant holding a Boolean.
    virtual QVariant printsaveClassificationTree(const QVariant& arrTreeNodes, const QString& strPreviewCaption,
                                                 const QString& strOriginatorCaption, const QString& strOriginatorValue,
                                                 const QString& strDateCaption, const QString& strDateValue,
                                                 const QString& strClassificationTreeCaption, bool bolSave) = 0;
    // The objects of a category: a recordset held in a Variant (the caller's own variable), as
    // the server's rowset (its text, a zyl::XmlDocument or a zyl::XmlNode); its fields 0 to 3
    // are the object's identifier, description, revision and type.
    virtual bool printsaveCategoryObjs(QVariant& adorsObjects, const QString& strObjectIDCaption,
                                       const QString& strObjectDescriptionCaption,
                                       const QString& strObjectRevisionCaption, const QString& strObjectTypeCaption,
                                       const QString& strPreviewCaption, const QString& strOriginatorCaption,
                                       const QString& strOriginatorValue, const QString& strDateCaption,
                                       const QString& strDateValue, const QString& strCategoryCaption,
                                       const QString& strCategoryNameCaption, const QString& strCategoryNameValue,
                                       const QString& strCategoryIDCaption, const QString& strCategoryIDValue,
                                       const QString& strObjectsCaption, bool bolSave) = 0;
    // The attributes of a category.
    virtual bool printsaveCategoryAttrs(const QVariant& arrAttrs, const QString& strPreviewCaption,
                                        const QString& strOriginatorCaption, const QString& strOriginatorValue,
                                        const QString& strDateCaption, const QString& strDateValue,
                                        const QString& strCategoryCaption, const QString& strCategoryNameCaption,
                                        const QString& strCategoryNameValue, const QString& strCategoryIDCaption,
                                        const QString& strCategoryIDValue, const QString& strAttrsCaption,
                                        bool bolSave) = 0;
    // The grid's picture as it looks (a copy of its layout, contents and formatting, made in
    // memory), over as many pages as its rows need.
    virtual bool printGrid(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                           const QString& strPageHeader, const QString& strPageFooter, const QString& strReportFooter,
                           bool bolBarcode, qint16 intBarcodeCol, bool bolLandscape) = 0;
};

#define IclsPrint_iid "org.zyl.zylprint.IclsPrint/1.0"
Q_DECLARE_INTERFACE(IclsPrint, IclsPrint_iid)
