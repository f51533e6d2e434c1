/*
 * Each printing member adds a line to calls and then goes through result(), which either raises or
 * reduces the planned answer to a Boolean. The plan and the record are static, so a test can set
 * and read them without a pointer to the instance in use. They carry over from one test to the
 * next until reset() runs.
 */
#pragma once
// A small printing component for the tests of the printing wrapper, until the printing
// deliverable exists: it implements its interface (interfaces/IclsPrint.h), records each
// call, answers what the test planned, and fails as the deliverable fails.

#include "IclsPrint.h"

#include "VbError.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

// QObject has to stay the first base, because moc requires it. Q_INTERFACES lets qobject_cast
// reach IclsPrint, and Q_INVOKABLE makes the members callable by name.
class FakePrint : public QObject, public IclsPrint {
    Q_OBJECT
    Q_INTERFACES(IclsPrint)
public:
    // Counts constructions since the last reset(); destroying an instance does not lower it.
    static inline int created = 0;
    // One text per call, in call order, in the form that record() builds.
    static inline QStringList calls;
    // Kept as a variant because printsaveClassificationTree hands it back whole, while the other
    // members convert it with toBool().
    static inline QVariant answer = true;
    static inline QString failure;  // not empty: the engine fails with this text
    static inline zyl::Collection replacement;  // handed back by printMultiGridsContents when it has items

    FakePrint() { ++created; }

    // Restores the defaults: no calls, a True answer, no failure and no replacement. Instances
    // that still exist are no longer counted in created.
    static void reset() {
        created = 0;
        calls.clear();
        answer = true;
        failure.clear();
        replacement = zyl::Collection();
    }

    Q_INVOKABLE bool printGridContents(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                                       const QString& strPageHeader, const QString& strPageFooter,
                                       const QString& strReportFooter, bool bolBarcode, qint16 intBarcodeDataCol,
                                       bool bolLandscape) override {
        // A null grid is recorded as an empty name instead of being dereferenced. A grid named g
        // with caption P, four empty texts, no barcode, column 0 and landscape gives
        // "printGridContents(g,P,,,,,False,0,True)".
        record(QStringLiteral("printGridContents"), {objGrid ? objGrid->objectName() : QString(), strPreviewCaption,
                                                     strReportHeader, strPageHeader, strPageFooter, strReportFooter,
                                                     flag(bolBarcode), QString::number(intBarcodeDataCol), flag(bolLandscape)});
        return result();
    }
    Q_INVOKABLE bool printGridStructure(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                                        const QString& strPageHeader, const QString& strPageFooter,
                                        const QString& strReportFooter, bool bolBarcode, qint16 intBarcodeDataCol,
                                        bool bolLandscape) override {
        record(QStringLiteral("printGridStructure"), {objGrid ? objGrid->objectName() : QString(), strPreviewCaption,
                                                      strReportHeader, strPageHeader, strPageFooter, strReportFooter,
                                                      flag(bolBarcode), QString::number(intBarcodeDataCol), flag(bolLandscape)});
        return result();
    }
    Q_INVOKABLE bool printMultiGridsContents(zyl::Collection& colMultiGrids, const QString& strPreviewCaption,
                                             const QString&, const QString&, const QString&, const QString&, bool,
                                             qint16, bool) override {
        // The count is taken before the replacement below, so the record shows what the caller
        // passed in.
        record(QStringLiteral("printMultiGridsContents"), {QString::number(colMultiGrids.Count()), strPreviewCaption});
        // An empty replacement means none is planned, so the caller's collection stays as it was.
        // The exchange comes before result(), so it has happened even when the call then raises.
        if (replacement.Count() > 0) colMultiGrids = replacement;
        return result();
    }
    Q_INVOKABLE QVariant printsaveClassificationTree(const QVariant&, const QString& strPreviewCaption, const QString&,
                                                     const QString&, const QString&, const QString&,
                                                     const QString& strClassificationTreeCaption, bool bolSave) override {
        record(QStringLiteral("printsaveClassificationTree"), {strPreviewCaption, strClassificationTreeCaption, flag(bolSave)});
        // Called only for its planned failure; the Boolean is dropped because this member returns
        // the answer unconverted.
        result();
        return answer;
    }
    Q_INVOKABLE bool printsaveCategoryObjs(QVariant&, const QString& strObjectIDCaption, const QString&, const QString&,
                                           const QString&, const QString&, const QString&, const QString&,
                                           const QString&, const QString&, const QString&, const QString&,
                                           const QString&, const QString&, const QString&,
                                           const QString& strObjectsCaption, bool bolSave) override {
        // Only the two captions and the save flag are recorded, and the variant passed by
        // reference is left unchanged.
        record(QStringLiteral("printsaveCategoryObjs"), {strObjectIDCaption, strObjectsCaption, flag(bolSave)});
        return result();
    }
    Q_INVOKABLE bool printsaveCategoryAttrs(const QVariant&, const QString& strPreviewCaption, const QString&,
                                            const QString&, const QString&, const QString&, const QString&,
                                            const QString&, const QString&, const QString&, const QString&,
                                            const QString& strAttrsCaption, bool bolSave) override {
        record(QStringLiteral("printsaveCategoryAttrs"), {strPreviewCaption, strAttrsCaption, flag(bolSave)});
        return result();
    }
    Q_INVOKABLE bool printGrid(QObject* objGrid, const QString& strPreviewCaption, const QString&, const QString&,
                               const QString&, const QString&, bool bolBarcode, qint16 intBarcodeCol,
                               bool bolLandscape) override {
        // Headers and footers are left out of this record, so its line has five values where
        // printGridContents has nine.
        record(QStringLiteral("printGrid"), {objGrid ? objGrid->objectName() : QString(), strPreviewCaption, flag(bolBarcode),
                                             QString::number(intBarcodeCol), flag(bolLandscape)});
        return result();
    }

private:
    static QString flag(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
    static void record(const QString& member, const QStringList& args) {
        // Arguments are joined without escaping, so a comma inside a caption looks the same as a
        // separator.
        calls << member + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // The deliverable's rule: a failing engine raises printError with its failure text.
    static bool result() {
        // The raise leaves the function, so a planned failure wins over any planned answer. With
        // the failure text "no paper" the description is "printError(no paper)".
        if (!failure.isEmpty())
            zyl::vbRaise(zyl::err::PrintError, QStringLiteral("printError(") + failure + QLatin1Char(')'),
                         QStringLiteral("zylprint.IclsPrint"));
        return answer.toBool();
    }
};
