#pragma once
// The printing deliverable's public class "zylprint.IclsPrint": prints grids, structures,
// classification trees and the objects or attributes of a category, through its report
// engine, with a preview or saved as a workbook.
//
// The members are declared in the order of the class's interface and are Q_INVOKABLE on the
// implementing class: the printing wrapper (clsReportWrapper) creates the class by name and
// calls every member by name.
//
// Failure: when the report engine fails, the member raises error 0x800401F4
// (zyl::err::PrintError) with the description "printError(" + the engine's failure text + ")".
// Nothing else is caught.
//
// Grids are the program's grid controls (a zyl::FlexGrid or its zyl::FlexGridModel).

#include "Collection.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class IclsPrint {
public:
    virtual ~IclsPrint() = default;

    // One report line per row that is not hidden, one column per visible column (heading and
    // width from the grid); with bolBarcode a bar code from column intBarcodeDataCol; shown in
    // a preview captioned strPreviewCaption. True on success.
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
    // The classification tree; with bolSave a workbook in the work folder instead of the preview.
    // The answer is a Variant holding a flag.
    virtual QVariant printsaveClassificationTree(const QVariant& arrTreeNodes, const QString& strPreviewCaption,
                                                 const QString& strOriginatorCaption, const QString& strOriginatorValue,
                                                 const QString& strDateCaption, const QString& strDateValue,
                                                 const QString& strClassificationTreeCaption, bool bolSave) = 0;
    // The objects of a category (a recordset held in a Variant, the caller's own variable).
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
    // The grid's whole layout and contents copied into the report's own grid.
    virtual bool printGrid(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                           const QString& strPageHeader, const QString& strPageFooter, const QString& strReportFooter,
                           bool bolBarcode, qint16 intBarcodeCol, bool bolLandscape) = 0;
};

#define IclsPrint_iid "org.zyl.zylprint.IclsPrint/1.0"
Q_DECLARE_INTERFACE(IclsPrint, IclsPrint_iid)
