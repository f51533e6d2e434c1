#pragma once
// clsReportWrapper: lets a pane print what it shows, through the printing deliverable's
// class "zylprint.IclsPrint" (interfaces/IclsPrint.h): the contents or the structure of a
// grid, several grids at once, a classification tree, the objects or attributes of a
// category. Everything the user sees (previews, workbooks, messages) comes from there.
//
// Creating the wrapper does nothing; the first print creates the printing component
// (GetPrintComponent) and later prints reuse it until the wrapper is destroyed. Each print
// calls the component's member of the same name through IclsPrint (13 when the component is
// no IclsPrint), with all arguments in the order given: texts and flags as copies, the
// grid, the recordset and the collection as the caller's own (after printMultiGridsContents
// the caller's collection is what the component left in it). printsaveClassificationTree
// answers the component's Variant unchanged. Nothing is trapped: an error creating the
// component, and a failed print (0x800401F4 "printError(...)"), reach the caller unchanged.

#include "Collection.h"

#include <QObject>
#include <QString>
#include <QVariant>

class IclsPrint;

#include <memory>

class clsReportWrapper : public QObject {
    Q_OBJECT
public:
    static QString progId() { return QStringLiteral("zylprint.IclsPrint"); }

    explicit clsReportWrapper(QObject* parent = nullptr);
    ~clsReportWrapper() override;

    Q_INVOKABLE bool printGridContents(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                                       const QString& strPageHeader, const QString& strPageFooter,
                                       const QString& strReportFooter, bool bolBarcode, qint16 intBarcodeDataCol,
                                       bool bolLandscape);
    Q_INVOKABLE bool printGridStructure(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                                        const QString& strPageHeader, const QString& strPageFooter,
                                        const QString& strReportFooter, bool bolBarcode, qint16 intBarcodeDataCol,
                                        bool bolLandscape);
    Q_INVOKABLE bool printMultiGridsContents(zyl::Collection& colMultiGrids, const QString& strPreviewCaption,
                                             const QString& strReportHeader, const QString& strPageHeader,
                                             const QString& strPageFooter, const QString& strReportFooter,
                                             bool bolBarcode, qint16 intBarcodeDataCol, bool bolLandscape);
    Q_INVOKABLE QVariant printsaveClassificationTree(const QVariant& arrTreeNodes, const QString& strPreviewCaption,
                                                     const QString& strOriginatorCaption,
                                                     const QString& strOriginatorValue, const QString& strDateCaption,
                                                     const QString& strDateValue,
                                                     const QString& strClassificationTreeCaption, bool bolSave);
    Q_INVOKABLE bool printsaveCategoryObjs(QVariant& adorsObjects, const QString& strObjectIDCaption,
                                           const QString& strObjectDescriptionCaption,
                                           const QString& strObjectRevisionCaption,
                                           const QString& strObjectTypeCaption, const QString& strPreviewCaption,
                                           const QString& strOriginatorCaption, const QString& strOriginatorValue,
                                           const QString& strDateCaption, const QString& strDateValue,
                                           const QString& strCategoryCaption, const QString& strCategoryNameCaption,
                                           const QString& strCategoryNameValue, const QString& strCategoryIDCaption,
                                           const QString& strCategoryIDValue, const QString& strObjectsCaption,
                                           bool bolSave);
    Q_INVOKABLE bool printsaveCategoryAttrs(const QVariant& arrAttrs, const QString& strPreviewCaption,
                                            const QString& strOriginatorCaption, const QString& strOriginatorValue,
                                            const QString& strDateCaption, const QString& strDateValue,
                                            const QString& strCategoryCaption, const QString& strCategoryNameCaption,
                                            const QString& strCategoryNameValue, const QString& strCategoryIDCaption,
                                            const QString& strCategoryIDValue, const QString& strAttrsCaption,
                                            bool bolSave);
    Q_INVOKABLE bool printGrid(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                               const QString& strPageHeader, const QString& strPageFooter,
                               const QString& strReportFooter, bool bolBarcode, qint16 intBarcodeCol,
                               bool bolLandscape);

private:
    // The held printing component, created on first use.
    QObject* GetPrintComponent();
    // The held component through its interface; error 13 when it is no IclsPrint.
    IclsPrint& printer();

    std::shared_ptr<QObject> m_print;
};
