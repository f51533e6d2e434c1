#include "clsFind.h"

#include "ModConstResource.h"
#include "frmFind.h"

#include "FlexGrid.h"
#include "FlexGridConstants.h"
#include "FlexGridModel.h"
#include "FlexGridNode.h"
#include "Logging.h"
#include "VbError.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace zylfind {

clsFind::clsFind() = default;

void clsFind::Show(QObject* fg, bool bTree, const QString& strResFilePath, bool blnOnTop) {
    try {
        loadResourceFile(strResFilePath);
        m_grid = fg;
        setIsTree(bTree);
        setOnTop(blnOnTop);
        showWindow();
    } catch (...) {
        zyl::logSkippedStep(lcFind(), "clsFind:Show", QStringLiteral("showing the find window"));
    }
}

zyl::FlexGridModel& clsFind::gridModel(QObject* grid) {
    if (!grid) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    if (auto* widget = qobject_cast<zyl::FlexGrid*>(grid)) return *widget->model();
    if (auto* model = qobject_cast<zyl::FlexGridModel*>(grid)) return *model;
    zyl::vbRaise(zyl::err::MemberNotSupported,
                 QStringLiteral("The object %1 is no grid").arg(QString::fromLatin1(grid->metaObject()->className())));
}

// The first marked row becomes the current row once the search has marked its rows, and a
// search that marks nothing puts back the row that was current before it: the search no longer
// ends with no current row (Row -1), which left the host's commands for the selection without
// a row until the user clicked one. The marks are painted after the current row is set, since
// a host may clear the colours when its current row changes.
void clsFind::MarkFoundRows(const QString& strFindText, const QString& strFindType, bool bCaseSensitive) {
    try {
        m_count = 0;
        zyl::FlexGridModel& grid = gridModel(m_grid.data());
        if (grid.Rows() <= 1) {
            FindForm().Unload();
            ModConstResource::ShowNotFound(resources());
            return;
        }
        const int previousRow = grid.Row();
        grid.setRow(-1);
        grid.setCell(zyl::flex::cpBackColor, grid.FixedRows(), grid.FixedCols(), grid.Rows() - 1, grid.Cols() - 1, 0);

        Condition condition(strFindText, strFindType, bCaseSensitive);
        QList<int> found;
        const int lastRow = grid.Rows() - 1;
        // The shown columns once, and each cell's text read in place: a search of a million
        // rows compares some ten million cells, and a copy of each text (a reference count
        // taken and given back) and a hidden-column check per cell were most of its time.
        std::vector<int> columns;
        for (int c = grid.FixedCols(); c < grid.Cols(); ++c)
            if (!grid.ColHidden(c)) columns.push_back(c);
        // Most of a tree's cells share their text with many others (its statuses, classes,
        // revisions, dates: the fill gives every row the one text of a value): a text's answer
        // is kept by the place of its characters, so a shared text is tested once a column, not
        // once a row. Kept only while no handler runs: opening the outline may change cells.
        struct Answer {
            const QChar* data = nullptr;
            qsizetype size = -1;
            bool match = false;
        };
        // Each column's answer of the row before is asked first: a shared text mostly stands
        // in runs of rows (a structure's statuses, revisions, dates), and one comparison is
        // cheaper than the look-up.
        // The columns' texts are read from their storage by the row's slot, once per row (read
        // again after a handler ran); a text too short to match is not tested.
        constexpr size_t kAnswers = 64;
        std::vector<Answer> answers(columns.size() * kAnswers);
        std::vector<Answer> before(columns.size());
        std::vector<const zyl::FlexGridModel::CellTexts*> texts(columns.size());
        const auto readColumns = [&] {
            for (size_t i = 0; i < columns.size(); ++i) texts[i] = &grid.columnTexts(columns[i]);
        };
        readColumns();
        const qsizetype shortest = condition.shortestMatch();
        for (int r = grid.FixedRows(); r <= lastRow; ++r) {
            const quint32 slot = grid.rowSlot(r);
            for (size_t i = 0; i < columns.size(); ++i) {
                const QString& text = (*texts[i])[slot];
                Answer& previous = before[i];
                if (previous.data != text.constData() || previous.size != text.size()) {
                    if (text.size() < shortest) {
                        previous = {text.constData(), text.size(), false};
                        continue;
                    }
                    const quintptr place = quintptr(text.constData());
                    Answer& known = answers[i * kAnswers + ((place >> 4) ^ (place >> 10)) % kAnswers];
                    if (known.data != text.constData() || known.size != text.size())
                        known = {text.constData(), text.size(), condition.matches(text)};
                    previous = known;
                }
                if (!previous.match) continue;
                found << r;
                ++m_count;
                if (IsTree()) {
                    try {
                        ExpandOutlineToRow(grid, r);
                    } catch (...) {
                        zyl::logSkippedStep(lcFind(), "clsFind:ExpandOutlineToRow",
                                            QStringLiteral("opening the outline to row %1").arg(r));
                    }
                    std::fill(answers.begin(), answers.end(), Answer());
                    std::fill(before.begin(), before.end(), Answer());
                    readColumns();
                }
                break;  // a row is marked and counted once
            }
        }
        if (!found.isEmpty()) grid.setRow(found.first());
        else if (previousRow >= grid.FixedRows() && previousRow < grid.Rows()) grid.setRow(previousRow);
        for (int r : found)
            grid.setCell(zyl::flex::cpBackColor, r, grid.FixedCols(), r, grid.Cols() - 1, qint64(ModConstResource::kMarkColour));
        if (!found.isEmpty()) grid.setTopRow(found.first());
        ModConstResource::EndSearch(FindForm(), OnTop(), !found.isEmpty(), resources());
    } catch (...) {
        zyl::logSkippedStep(lcFind(), "clsFind:MarkFoundRows", QStringLiteral("the search (the window stays open)"));
    }
}

// The ancestors (each the nearest row above at a lower level), the nearest first, from the
// grid's parent links: reading the level of every row above the found one reached the top
// node of a structure through all of them, most of a million rows for a row near the end.
void clsFind::ExpandOutlineToRow(zyl::FlexGridModel& grid, int row) {
    for (int parent = grid.GetNodeRow(row, zyl::flex::ntParent); parent >= 0;
         parent = grid.GetNodeRow(parent, zyl::flex::ntParent))
        grid.GetNode(parent).setExpanded(true);
    grid.GetNode(row).EnsureVisible();
}

bool clsFind::IsTextMatch(QStringView strFind, QStringView strText, bool bCaseSensitive) {
    if (strText.isEmpty()) return false;
    if (strText.indexOf(strFind, 0, Qt::CaseInsensitive) < 0) return false;
    return !bCaseSensitive || strText.indexOf(strFind, 0, Qt::CaseSensitive) >= 0;
}

clsFind::Condition::Condition(const QString& findText, const QString& findType, bool caseSensitive,
                              bool exactAlwaysCaseSensitive)
    : m_find(findText), m_caseSensitive(caseSensitive), m_exactAlwaysCaseSensitive(exactAlwaysCaseSensitive) {
    if (findType == QLatin1String("Contains")) m_kind = Kind::Contains;
    else if (findType == QLatin1String("Exact")) m_kind = Kind::Exact;
    else if (findType == QLatin1String("Starts")) m_kind = Kind::Starts;
    else if (findType == QLatin1String("WildCard")) m_kind = Kind::WildCard;
    else m_kind = Kind::Nothing;
    if (m_kind == Kind::Contains && !m_caseSensitive) {
        // A character folds as the search without regard to case folds it (one UTF-16 unit at
        // a time; a surrogate never folds to ASCII).
        for (const QChar c : m_find) {
            const char16_t folded = c.isSurrogate() ? c.unicode() : c.toCaseFolded().unicode();
            if (folded >= 0x80) m_foldsOutsideAscii = true;
            m_asciiFolded.push_back(folded);
        }
    }
}

// IsTextMatch without regard to case (the search of the Find tool's first condition, in every
// shown cell of a tree of up to a million rows): a text of ASCII characters alone, as nearly
// every cell of a structure is, is compared with the folded find text character by character;
// ASCII letters fold to ASCII letters, so a find text with a character that folds outside ASCII
// is in no such text. Any other text is searched as IsTextMatch searches it.
bool clsFind::Condition::containsIgnoringCase(QStringView text) const {
    const qsizetype m = qsizetype(m_asciiFolded.size());
    const qsizetype length = text.size();
    // A text shorter than the find text never holds it (case folding keeps the length).
    if (length == 0 || length < m) return false;
    if (m == 0) return true;
    const char16_t* h = reinterpret_cast<const char16_t*>(text.utf16());
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    // One pass for the places of the find text's first character (either case of a letter,
    // compared as it stands: most characters are no candidate and are not folded), the rest
    // compared folded at each candidate; where the folded find text stands nowhere, a text
    // with a character beyond ASCII is searched again as IsTextMatch searches it (such a
    // character may fold to one of the find text's).
    if (!m_foldsOutsideAscii) {
        const char16_t first = m_asciiFolded[0];
        const char16_t other = first >= u'a' && first <= u'z' ? char16_t(first - 32) : first;
        for (qsizetype i = 0; i + m <= length; ++i) {
            if (h[i] != first && h[i] != other) continue;
            qsizetype j = 1;
            while (j < m && fold(h[i + j]) == m_asciiFolded[size_t(j)]) ++j;
            if (j == m) return true;
        }
    }
    // Whether any character is beyond ASCII, four at a time.
    quint64 any = 0;
    qsizetype i = 0;
    for (; i + 4 <= length; i += 4) {
        quint64 four;
        std::memcpy(&four, h + i, sizeof four);
        any |= four;
    }
    for (; i < length; ++i) any |= h[i];
    return (any & 0xFF80FF80FF80FF80ull) != 0 && IsTextMatch(m_find, text, false);
}

// Texts of one length equal but for letter case. Texts that differ mostly differ in a
// character that is no letter (the keys of a structure in their digits): the first difference
// decides them without folding the characters before it. A difference inside a surrogate pair
// is left to the full comparison, which folds whole code points.
bool clsFind::Condition::sameIgnoringCase(QStringView a, QStringView b) {
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin());
    if (x == a.end()) return true;
    if (!x->isSurrogate() && !y->isSurrogate() && x->toCaseFolded() != y->toCaseFolded())
        return false;
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

qsizetype clsFind::Condition::shortestMatch() const {
    // "Contains" finds nothing in an empty text, and nothing shorter than the find text
    // (folding case keeps the length).
    return m_kind == Kind::Contains ? std::max<qsizetype>(1, m_find.size()) : 0;
}

bool clsFind::Condition::matches(QStringView text) {
    switch (m_kind) {
    case Kind::Contains:
        // Found with the same characters is found without regard to case too.
        if (m_caseSensitive) return !text.isEmpty() && text.contains(m_find, Qt::CaseSensitive);
        return containsIgnoringCase(text);
    case Kind::Exact:
        if (m_exactAlwaysCaseSensitive) return text == m_find;
        // Of equal length, to contain is to be equal: one comparison, not a search (a
        // structure's keys all have the length of the key sought).
        if (text.size() != m_find.size() || text.isEmpty()) return false;
        if (m_caseSensitive) return text == m_find;
        return sameIgnoringCase(text, m_find);
    case Kind::Starts: {
        const QStringView start = QStringView(text).left(m_find.size());
        return start.compare(m_find, Qt::CaseInsensitive) == 0 && IsTextMatch(m_find, start, m_caseSensitive);
    }
    case Kind::WildCard:
        if (!m_pattern) m_pattern.emplace(m_find, Qt::CaseInsensitive);
        return m_pattern->matches(text);
    case Kind::Nothing: break;
    }
    return false;
}

}  // namespace zylfind
