/*
 * Declares the outer face of the printing library, which can be reached by method name through
 * Qt's meta-object system or, after a cast, through the interface. A call goes from a public
 * method to the engine in m_engine, and the answer comes back through checked. The grid and
 * category operations answer with a plain bool, the classification tree with a variant. The engine
 * stays the same object from one call to the next, and its last error number stays until an
 * operation sets it anew.
 */
#pragma once
// The public class "zylprint.IclsPrint" (interfaces/IclsPrint.h): holds its report engine
// (clsPrint), made and released with it, and hands every call on unchanged. A False from the
// engine is raised as 0x800401F4 "printError(" + the engine's LastError + ")" with the
// source of the operation ("IclsPrint.printGridContents" also for the structure and
// multi-grid operations). Errors of the classification and category operations reach the
// caller as the engine raised them.

#include "IclsPrint.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace zylprint {

// A forward declaration is enough for a pointer and a reference, and it spares users of this class
// the engine's header. In return, the constructor and destructor must be defined in the source
// file.
class clsPrint;

// QObject has to be the first base, as Qt's meta-object compiler requires. Q_INTERFACES lets
// qobject_cast find IclsPrint on an object known only as a QObject. A QObject cannot be copied,
// which fits the single owner of the engine.
class PrintFacade : public QObject, public IclsPrint {
    Q_OBJECT
    Q_INTERFACES(IclsPrint)
public:
    PrintFacade();
    // Releases the engine, so a reference taken from engine() must not outlive this object.
    ~PrintFacade() override;

    Q_INVOKABLE bool printGridContents(QObject* objGrid, const QString& strPreviewCaption,
                                       const QString& strReportHeader, const QString& strPageHeader,
                                       const QString& strPageFooter, const QString& strReportFooter, bool bolBarcode,
                                       qint16 intBarcodeDataCol, bool bolLandscape) override;
    // Works with a layout file of its own, while the other grid operations share one.
    Q_INVOKABLE bool printGrid(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                               const QString& strPageHeader, const QString& strPageFooter,
                               const QString& strReportFooter, bool bolBarcode, qint16 intBarcodeCol,
                               bool bolLandscape) override;
    // The truth value comes inside a QVariant, unlike in the other operations. arrTreeNodes is
    // read as (column, record), with the headings in record 0.
    Q_INVOKABLE QVariant printsaveClassificationTree(const QVariant& arrTreeNodes, const QString& strPreviewCaption,
                                                     const QString& strOriginatorCaption,
                                                     const QString& strOriginatorValue, const QString& strDateCaption,
                                                     const QString& strDateValue,
                                                     const QString& strClassificationTreeCaption,
                                                     bool bolSave) override;
    // An empty strCategoryIDCaption hides both the caption and the value of the category's ID in
    // the report.
    Q_INVOKABLE bool printsaveCategoryObjs(QVariant& adorsObjects, const QString& strObjectIDCaption,
                                           const QString& strObjectDescriptionCaption,
                                           const QString& strObjectRevisionCaption,
                                           const QString& strObjectTypeCaption, const QString& strPreviewCaption,
                                           const QString& strOriginatorCaption, const QString& strOriginatorValue,
                                           const QString& strDateCaption, const QString& strDateValue,
                                           const QString& strCategoryCaption, const QString& strCategoryNameCaption,
                                           const QString& strCategoryNameValue, const QString& strCategoryIDCaption,
                                           const QString& strCategoryIDValue, const QString& strObjectsCaption,
                                           bool bolSave) override;
    // arrAttrs is read as (column, record), and record 0 supplies the column headings. bolSave
    // chooses between a preview (False) and a workbook in the work folder (True).
    Q_INVOKABLE bool printsaveCategoryAttrs(const QVariant& arrAttrs, const QString& strPreviewCaption,
                                            const QString& strOriginatorCaption, const QString& strOriginatorValue,
                                            const QString& strDateCaption, const QString& strDateValue,
                                            const QString& strCategoryCaption, const QString& strCategoryNameCaption,
                                            const QString& strCategoryNameValue, const QString& strCategoryIDCaption,
                                            const QString& strCategoryIDValue, const QString& strAttrsCaption,
                                            bool bolSave) override;
    // Each item has to be convertible to a grid object. The same captions and headers go on each
    // report.
    Q_INVOKABLE bool printMultiGridsContents(zyl::Collection& colMultiGrids, const QString& strPreviewCaption,
                                             const QString& strReportHeader, const QString& strPageHeader,
                                             const QString& strPageFooter, const QString& strReportFooter,
                                             bool bolBarcode, qint16 intBarcodeDataCol, bool bolLandscape) override;
    Q_INVOKABLE bool printGridStructure(QObject* objGrid, const QString& strPreviewCaption,
                                        const QString& strReportHeader, const QString& strPageHeader,
                                        const QString& strPageFooter, const QString& strReportFooter, bool bolBarcode,
                                        qint16 intBarcodeDataCol, bool bolLandscape) override;

    // The engine behind the class (not part of the public class).
    clsPrint& engine() const { return *m_engine; }

private:
    // Const because it changes nothing in the facade: it reads the error number from the engine
    // and raises.
    bool checked(bool result, const char* source) const;

    // Sole owner of the engine. It is set in the constructor and not reassigned, so engine()
    // dereferences it without a test.
    std::unique_ptr<clsPrint> m_engine;
};

}  // namespace zylprint
