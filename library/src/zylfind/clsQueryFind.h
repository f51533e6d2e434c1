#pragma once
// The reference-designator finder behind IclsQueryFind: the user types a reference
// designator (or a part of one) in the find window; the finder asks the server which
// reference designations of one parent item revision match it ("SelkoQuery" on
// "REFERENCE_DESIGNATION"), and marks every row of the caller's grid (a bill of material)
// whose "CHILD_LINKS.FIND_NO" cell equals, exactly, a find number of the reply. It then
// unloads the window and says so when nothing was marked (ModConstResource::EndSearch).
//
// The request: the pattern is the typed text, upper-cased unless case-sensitive; "Contains"
// sends "*" + pattern + "*", "Starts" pattern + "*", "Exact" and "WildCard" the pattern as it
// is (the "*" is the server's wildcard). Conditions: PARENT_ITEM = the object id, AND
// PARENT_REVISION = the revision, AND DESIGNATION_KEY = the pattern, in brackets; select
// field REFERENCE_DESIGNATION.FIND_NO; no parameters. Each value is encoded once, by the
// fragment builder. The communication wrapper is never initialised: it sends to the server
// of the process-wide defaults.
//
// Deviation: the server compares texts without regard to letter case (docs/PROTOCOL.md,
// section 8), so with "Match case" the finder asks for each designation's key as well
// (REFERENCE_DESIGNATION.DESIGNATION_KEY after the find number) and keeps only the find
// numbers whose key matches the typed pattern with its letters as typed; sent as it is, the
// pattern "*m*" would have found "M1" too.
//
// Only the query "FindChildItemsByRefDesignators" is known. For any other query name, and
// when the request could not be built, nothing is sent (an empty request would only come
// back as an error of the server): the search marks nothing and shows the not-found box.
//
// Every procedure that traps reports in the critical-error box with its place
// ("clsQueryFind:Show", ":MarkFoundRows", ":FindByRefDesignators", ":SendRequestToServer",
// ":getArrValues", ":expandedTree") and ends; what follows each is that place's rule (a
// failed MarkFoundRows leaves the window open and the rows marked so far, a failed
// getArrValues marks nothing and the not-found box follows, a failed expandedTree leaves
// that row collapsed and the search goes on).

#include "FinderBase.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class clsCommWrapper2;

namespace zyl {
class FlexGridModel;
}

namespace zylfind {

class clsQueryFind : public FinderBase {
    Q_OBJECT
public:
    // Creates the communication wrapper (never initialised). Each search builds its request
    // with a request wrapper of its own; the finder keeps none between searches.
    clsQueryFind();
    ~clsQueryFind() override;

    void Show(QObject* fg, const QString& strQuery, const QString& strObjId, const QString& strObjRevision, bool bTree,
              const QString& strResFilePath, bool blnOnTop);
    Q_INVOKABLE void MarkFoundRows(const QString& strFindText, const QString& strFindType, bool bCaseSensitive);

    // The request of the known query; "" for any other query name. Raises what the
    // builder raises.
    QString RunQuery(const QString& strFindText, const QString& strFindType, bool bCaseSensitive);
    // The "SelkoQuery" request of the reference designations; "" after a failure (reported).
    QString FindByRefDesignators(const QString& strFindText, const QString& strFindType, bool bCaseSensitive);
    // Sends the request; True with the first method response's XML in strResponse when the
    // reply's result code is "OK" or "WARNING". Otherwise shows the first message of the
    // first method response, or "Faild to send Request", in a warning box, and False.
    bool SendRequestToServer(const QString& strRequest, QString& strResponse);
    // The find numbers of the reply's rows ("REFERENCE_DESIGNATION.FIND_NO" of each child of
    // "rs:data", in order) as an array from 0; Empty when the reply is no XML, has no rows,
    // or a row lacks the attribute (reported).
    QVariant getArrValues(const QString& strXml);
    // ExpandOutlineToRow of the grid finder, reporting its errors.
    void expandedTree(zyl::FlexGridModel& grid, int row);

    QObject* Grid() const { return m_grid; }
    QString QueryName() const { return m_queryName; }
    QString ObjectId() const { return m_objectId; }
    QString ObjectRevision() const { return m_objectRevision; }

private:
    QPointer<QObject> m_grid;
    QString m_queryName;
    QString m_objectId;
    QString m_objectRevision;
    QString m_casePattern;  // the pattern a designation's key must match as typed ("" without Match case)
    std::unique_ptr<clsCommWrapper2> m_comm;
};

}  // namespace zylfind
