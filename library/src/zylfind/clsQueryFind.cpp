/*
 * Turns the text typed in the find window into a wildcard query to the server and the reply into
 * marked grid rows. Show stores the grid, the query name and the parent item, then opens the
 * window; MarkFoundRows runs while it is open: RunQuery builds the request, SendRequestToServer
 * fetches the reply, getArrValues draws the find numbers from it, and the rows are compared with
 * these. FindByRefDesignators leaves m_casePattern behind for getArrValues, so the request has to
 * be built before its reply is read. Each step traps its own errors and hands back an empty
 * result, which the next step takes as nothing found.
 */
#include "clsQueryFind.h"

#include "ModConstResource.h"
#include "clsFind.h"
#include "frmFind.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsUtils.h"
#include "clsXmlWrapper.h"

#include "Collection.h"
#include "Dialogs.h"
#include "FlexGridConstants.h"
#include "FlexGridModel.h"
#include "IComm.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"

#include <QRegularExpression>

namespace zylfind {

namespace {
const QString kKnownQuery = QStringLiteral("FindChildItemsByRefDesignators");
// The two REFERENCE_DESIGNATION names are used twice, as select fields of the request and as
// attribute names when the reply's rows are read, so both uses must keep the same spelling.
// CHILD_LINKS.FIND_NO is the key of a column in the caller's grid.
const QString kFindNumberField = QStringLiteral("REFERENCE_DESIGNATION.FIND_NO");
const QString kFindNumberColumn = QStringLiteral("CHILD_LINKS.FIND_NO");
const QString kDesignationField = QStringLiteral("REFERENCE_DESIGNATION.DESIGNATION_KEY");

// A pattern as the server reads it ("*" any run, "?" one character, every other character
// itself), matched with the letters as typed.
bool matchesWithCase(const QString& text, const QString& pattern) {
    // Built character by character so that regex signs in the typed text stay literal: "R?1*"
    // becomes "R.1.*", while a typed "+" is escaped and matches only a plus sign.
    QString expression;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*')) expression += QStringLiteral(".*");
        else if (c == QLatin1Char('?')) expression += QLatin1Char('.');
        else expression += QRegularExpression::escape(QString(c));
    }
    // Anchored at both ends, so the pattern must cover the whole key: "R1" does not match "R12",
    // "R1*" does. The option lets "*" and "?" run over line breaks too.
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

// Called from catch blocks, while the exception to be shown is still the current one.
void report(const char* place) { ModGeneral::ShowCriticalError(zyl::currentError(), QLatin1String(place)); }
}  // namespace

clsQueryFind::clsQueryFind() : m_comm(std::make_unique<clsCommWrapper2>()) {}

// Defined here because the header only declares clsCommWrapper2, and the unique_ptr needs the
// complete type to delete it.
clsQueryFind::~clsQueryFind() = default;

void clsQueryFind::Show(QObject* fg, const QString& strQuery, const QString& strObjId, const QString& strObjRevision,
                        bool bTree, const QString& strResFilePath, bool blnOnTop) {
    try {
        loadResourceFile(strResFilePath);
        m_grid = fg;
        m_queryName = strQuery;
        m_objectId = strObjId;
        m_objectRevision = strObjRevision;
        setIsTree(bTree);
        setOnTop(blnOnTop);
        // Comes last: a search started from the open window reads the grid, the object and the
        // flags stored above.
        showWindow();
    } catch (...) {
        report("clsQueryFind:Show");
    }
}

void clsQueryFind::MarkFoundRows(const QString& strFindText, const QString& strFindType, bool bCaseSensitive) {
    try {
        // The QPointer turns null when the grid is destroyed, so a grid that has gone ends here
        // with error 91 instead of a dangling pointer.
        zyl::FlexGridModel& grid = clsFind::gridModel(m_grid.data());
        // With one row at most the server is not asked at all. The window is unloaded before the
        // message is shown.
        if (grid.Rows() <= 1) {
            FindForm().Unload();
            ModConstResource::ShowNotFound(resources());
            return;
        }
        grid.setRow(-1);
        // Clears the marks of an earlier search from all cells outside the fixed rows and columns;
        // with 10 rows, 1 of them fixed, these are rows 1 to 9. It happens before the request is
        // sent, so a failed request leaves no old marks behind.
        grid.setCell(zyl::flex::cpBackColor, grid.FixedRows(), grid.FixedCols(), grid.Rows() - 1, grid.Cols() - 1, 0);

        const QString request = RunQuery(strFindText, strFindType, bCaseSensitive);
        // Stays Empty when nothing is sent, the sending fails or the reply holds no usable row;
        // the IsArray test below then skips the marking and the search ends as not found.
        QVariant numbers;
        QString response;
        // No request (an unknown query, a request that could not be built) is not sent: an
        // empty text would only come back as the server's error.
        if (!request.isEmpty() && SendRequestToServer(request, response)) numbers = getArrValues(response);

        bool found = false;
        if (zyl::IsArray(numbers)) {
            const zyl::VbArray values = zyl::toArray(numbers);
            const int findNumberCol = grid.ColIndex(kFindNumberColumn);
            const int lastRow = grid.Rows() - 1;
            for (int r = grid.FixedRows(); r <= lastRow; ++r) {
                const QString cell = grid.TextMatrix(r, findNumberCol);
                for (int k = 0; k <= values.ubound(); ++k) {
                    // Compared as text, not as numbers: a cell "010" does not match the find
                    // number "10".
                    if (cell != zyl::vbText(values.at(k))) continue;
                    grid.setCell(zyl::flex::cpBackColor, r, grid.FixedCols(), r, grid.Cols() - 1,
                                 qint64(ModConstResource::kMarkColour));
                    if (IsTree()) expandedTree(grid, r);
                    // Tested before found is set, so only the first marked row moves the grid; in
                    // an outline its ancestors have been opened just before.
                    if (!found) grid.setTopRow(r);
                    found = true;
                    break;  // a row is marked once however many numbers it matches
                }
            }
        }
        ModConstResource::EndSearch(FindForm(), OnTop(), found, resources());
    } catch (...) {
        report("clsQueryFind:MarkFoundRows");
    }
}

QString clsQueryFind::RunQuery(const QString& strFindText, const QString& strFindType, bool bCaseSensitive) {
    if (m_queryName == kKnownQuery) return FindByRefDesignators(strFindText, strFindType, bCaseSensitive);
    return QString();
}

QString clsQueryFind::FindByRefDesignators(const QString& strFindText, const QString& strFindType,
                                           bool bCaseSensitive) {
    try {
        // The wildcards are added after the upper-casing: "r1" without the case box gives "*R1*"
        // for Contains and "R1*" for Starts.
        QString pattern = bCaseSensitive ? strFindText : strFindText.toUpper();
        if (strFindType == QLatin1String("Contains")) pattern = QLatin1Char('*') + pattern + QLatin1Char('*');
        else if (strFindType == QLatin1String("Starts")) pattern += QLatin1Char('*');

        // Assigned on every build, so that a pattern left by an earlier case-sensitive search
        // cannot filter the reply of a later one that ignores case.
        m_casePattern = bCaseSensitive ? pattern : QString();
        // One entry per select field in the first dimension: 0 to 0 for the find number alone, 0
        // to 1 when the designation's key is fetched as well.
        zyl::VbArray fields = zyl::VbArray::make2(0, bCaseSensitive ? 1 : 0, 0, 0);
        fields.set(0, 0, kFindNumberField);
        if (bCaseSensitive) fields.set(1, 0, kDesignationField);
        const auto list = [](const QStringList& values) { return zyl::vbArray(zyl::VbArray::fromStrings(values)); };
        // This list and the four below are parallel: the entries at one index form one condition,
        // so all must keep the same length. Index 0 and 4 carry only the brackets; 1 to 3 read
        // PARENT_ITEM EQU id, AND PARENT_REVISION EQU revision, AND DESIGNATION_KEY EQU pattern.
        const QVariant conditionFields = list({QString(), QStringLiteral("REFERENCE_DESIGNATION.PARENT_ITEM"),
                                               QStringLiteral("REFERENCE_DESIGNATION.PARENT_REVISION"),
                                               QStringLiteral("REFERENCE_DESIGNATION.DESIGNATION_KEY"), QString()});
        const QVariant values = list({QString(), m_objectId, m_objectRevision, pattern, QString()});
        const QVariant links = list({QString(), QString(), QString(), QString(), QString()});
        const QVariant operators = list({QString(), QStringLiteral("EQU"), QStringLiteral("EQU"), QStringLiteral("EQU"),
                                         QString()});
        const QVariant relations = list({QStringLiteral("("), QString(), QStringLiteral("AND"), QStringLiteral("AND"),
                                         QStringLiteral(")")});
        const QString objects = clsUtils().getObjectsXmlForQueryByConditions(
            QStringLiteral("REFERENCE_DESIGNATION"), zyl::vbArray(fields), conditionFields, values, links, operators,
            relations, QVariant());

        clsRequestWrapper request;
        request.setobjects(objects);
        return request.buildrequest(QStringLiteral("SelkoQuery"));
    } catch (...) {
        report("clsQueryFind:FindByRefDesignators");
        return QString();
    }
}

bool clsQueryFind::SendRequestToServer(const QString& strRequest, QString& strResponse) {
    try {
        QString resultCode;
        QVariant messages;
        m_comm->SendRequest(strRequest, resultCode, messages, QString());
        // Held in a local shared_ptr so that the reply outlives the raw pointers taken from it
        // below. The cast gives null for a missing reply as well as for an object of another
        // class.
        const std::shared_ptr<QObject> responseObject = m_comm->Response();
        auto* response = qobject_cast<ICommResponse*>(responseObject.get());
        const QString code = resultCode.toUpper();
        if (clsCommWrapper2::IsSuccessCode(code)) {
            // A success code without a usable reply counts as a failure: error 91 goes to the
            // catch below, which reports it and returns false.
            if (!response) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
            auto* first = qobject_cast<ICommMethodResponse*>(zyl::toObject(response->MethodResponses().item(1)));
            if (!first) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
            strResponse = first->Xml();
            return true;
        }
        QString text = QStringLiteral("Faild to send Request");
        // The fixed text stays when there is no reply object or it holds no method response.
        // Collection items count from 1, so item(1) is the first.
        if (response && response->MethodResponses().Count() > 0) {
            auto* first = qobject_cast<ICommMethodResponse*>(zyl::toObject(response->MethodResponses().item(1)));
            if (!first) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
            auto* message = qobject_cast<ICommMessage*>(zyl::toObject(first->Messages().item(1)));
            if (!message) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
            text = message->Description();
        }
        zyl::MsgBox(text, zyl::vb::OKOnly | zyl::vb::Exclamation);  // titled with the application's name
        return false;
    } catch (...) {
        report("clsQueryFind:SendRequestToServer");
        return false;
    }
}

QVariant clsQueryFind::getArrValues(const QString& strXml) {
    try {
        clsXmlWrapper xml;
        QString error;
        // Text that does not load as XML is dropped without a report; the caller then shows the
        // not-found box.
        if (!xml.loadXml(strXml, error)) return QVariant();
        const zyl::XmlNode data = xml.selectSingleNode(QStringLiteral("//rs:data"));
        if (data.isNull() || !data.hasChildNodes()) return QVariant();
        const zyl::XmlNodeList rows = data.childNodes();
        QStringList kept;
        for (int i = 0; i < rows.length(); ++i) {
            const zyl::XmlNamedNodeMap attributes = rows.item(i).attributes();
            // The server has ignored letter case, so this drops its surplus rows: for "m" with
            // Contains the pattern is "*m*", which keeps the key "Cm1" and drops "M1". An empty
            // pattern lets every row through.
            if (!m_casePattern.isEmpty() && !matchesWithCase(attributes.getNamedItem(kDesignationField).text(), m_casePattern))
                continue;
            // Duplicates may stay in the list, as the marking loop stops at the first number equal
            // to the cell.
            kept << attributes.getNamedItem(kFindNumberField).text();
        }
        if (kept.isEmpty()) return QVariant();
        return zyl::vbArray(zyl::VbArray::fromStrings(kept));
    } catch (...) {
        report("clsQueryFind:getArrValues");
        return QVariant();
    }
}

// Trapped for each row, so after a failure the caller still goes on to set the top row and to
// count the row as found.
void clsQueryFind::expandedTree(zyl::FlexGridModel& grid, int row) {
    try {
        clsFind::ExpandOutlineToRow(grid, row);
    } catch (...) {
        report("clsQueryFind:expandedTree");
    }
}

}  // namespace zylfind
