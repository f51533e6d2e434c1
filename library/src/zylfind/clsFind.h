#pragma once
// The grid finder behind IclsFind: shows the find window over a caller's grid and, when the
// user presses Find, searches the visible cells of every row for the text, marks each row
// with a matching cell (the whole row in the colour 0x8000000F), counts those rows, makes
// the first of them the top row and, for an outline grid (IsTree), opens the outline to each
// of them. It then unloads the window and says so when nothing matched (ModConstResource::
// EndSearch). The text test and the conditions are the tree finder's too (Condition).
//
// The grid is a zyl::FlexGrid or its zyl::FlexGridModel; any other object lacks the grid's
// members (438), Nothing 91. Every error inside Show and MarkFoundRows ends it silently (the
// window stays open, Count keeps the rows counted so far) and is logged ("zyl.find").
// Rows, columns and text positions are 32-bit: a grid of any size is searched to its end
// (a search that stopped past row 32,767 would report nothing and leave the window open).

#include "FinderBase.h"

#include "Like.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>

#include <optional>
#include <string>

namespace zyl {
class FlexGridModel;
}

namespace zylfind {

class clsFind : public FinderBase {
    Q_OBJECT
    Q_PROPERTY(qint32 Count READ Count)
public:
    clsFind();

    // Keeps the grid and the flags, reads the resource file when the path names one, and
    // shows the window modally until it is unloaded.
    void Show(QObject* fg, bool bTree, const QString& strResFilePath, bool blnOnTop);
    // The search of the Find button (strFindType "Contains", "Exact", "Starts" or
    // "WildCard"; any other matches nothing).
    Q_INVOKABLE void MarkFoundRows(const QString& strFindText, const QString& strFindType, bool bCaseSensitive);

    qint32 Count() const { return m_count; }
    QObject* Grid() const { return m_grid; }
    void setGrid(QObject* grid) { m_grid = grid; }

    // The grid's model; 91 for Nothing, 438 for an object that is no grid.
    static zyl::FlexGridModel& gridModel(QObject* grid);

    // Opens every outline ancestor of the row, nearest first, then makes the row visible.
    // Raises what the grid raises (a row that is no node).
    static void ExpandOutlineToRow(zyl::FlexGridModel& grid, int row);

    // Whether strFind occurs in strText: found without regard to letter case (the empty
    // find text at the start of any text that is not empty, nothing in the empty text);
    // with bCaseSensitive, found with exactly the same characters at some place. Found at any
    // position of a text of any length (a 16-bit position would miss a text found past
    // character 32,767).
    static bool IsTextMatch(QStringView strFind, QStringView strText, bool bCaseSensitive);

    // One search condition, for many texts:
    //   "Contains"  IsTextMatch
    //   "Exact"     the same length and IsTextMatch (equal, letter case ignored unless
    //               case-sensitive); with exactAlwaysCaseSensitive (the tree finder) equal
    //               character for character, whatever the case box says
    //   "Starts"    the text's first Len(find) characters equal the find text upper-cased,
    //               and IsTextMatch on them
    //   "WildCard"  the text upper-cased Like the find text upper-cased (character by
    //               character); letter case never counts. A malformed pattern raises 93 at
    //               the first text tested.
    class Condition {
    public:
        Condition(const QString& findText, const QString& findType, bool caseSensitive,
                  bool exactAlwaysCaseSensitive = false);
        bool matches(QStringView text);
        // The length below which no text matches (0: a text of any length may).
        qsizetype shortestMatch() const;
        static bool sameIgnoringCase(QStringView a, QStringView b);  // a and b of one length

    private:
        enum class Kind { Contains, Exact, Starts, WildCard, Nothing };
        bool containsIgnoringCase(QStringView text) const;
        QString m_find;
        Kind m_kind;
        bool m_caseSensitive;
        bool m_exactAlwaysCaseSensitive;
        std::optional<zyl::LikePattern> m_pattern;  // compiled at the first wildcard test
        // "Contains" without regard to case: the find text's characters case-folded, when each
        // folds to an ASCII character (else m_foldsOutsideAscii).
        std::u16string m_asciiFolded;
        bool m_foldsOutsideAscii = false;
    };

private:
    QPointer<QObject> m_grid;
    qint32 m_count = 0;
};

}  // namespace zylfind
