/*
 * Gives a control its position, size, kind names and page font. A line keeps its place as two end
 * points while the other kinds keep a box, so the geometry methods branch on the kind and let
 * callers treat both as a box. The setters for lines rest on the matching getters or on the order
 * of the ends, which keeps the line's direction.
 */
#include "ReportControl.h"

#include "FlexGridModel.h"

#include <algorithm>
#include <cmath>

namespace zyl {

ReportControl::ReportControl(Kind kind, const QString& name) : m_kind(kind), m_name(name) {
    if (kind == Kind::Field) m_canGrow = true;
    if (kind == Kind::Line) m_height = 0;
}

QString ReportControl::kindName(Kind kind) {
    switch (kind) {
    case Kind::Label: return QStringLiteral("Label");
    case Kind::Field: return QStringLiteral("Field");
    case Kind::Image: return QStringLiteral("Image");
    case Kind::Line: return QStringLiteral("Line");
    case Kind::Barcode: return QStringLiteral("Barcode");
    case Kind::GridPicture: return QStringLiteral("GridPicture");
    }
    return QString();
}

std::optional<ReportControl::Kind> ReportControl::kindFromName(const QString& name) {
    // A name without a dot comes through whole, as section -1 is then the entire string.
    const QString last = name.section(QLatin1Char('.'), -1);
    for (Kind kind : {Kind::Label, Kind::Field, Kind::Image, Kind::Line, Kind::Barcode, Kind::GridPicture})
        if (last.compare(kindName(kind), Qt::CaseInsensitive) == 0) return kind;
    // ActiveReports names its text box "TextBox" and its picture "Picture".
    if (last.compare(QLatin1String("TextBox"), Qt::CaseInsensitive) == 0) return Kind::Field;
    if (last.compare(QLatin1String("Picture"), Qt::CaseInsensitive) == 0) return Kind::Image;
    return std::nullopt;
}

int ReportControl::Left() const { return m_kind == Kind::Line ? std::min(m_x1, m_x2) : m_left; }
int ReportControl::Top() const { return m_kind == Kind::Line ? std::min(m_y1, m_y2) : m_top; }
int ReportControl::Width() const { return m_kind == Kind::Line ? std::abs(m_x2 - m_x1) : m_width; }
int ReportControl::Height() const { return m_kind == Kind::Line ? std::abs(m_y2 - m_y1) : m_height; }

void ReportControl::setLeft(int twips) {
    if (m_kind == Kind::Line) {
        // Both ends move by the same distance, so length and slope stay. With ends 500 and 200,
        // setLeft(300) gives dx 100 and ends 600 and 300.
        const int dx = twips - Left();
        m_x1 += dx;
        m_x2 += dx;
    } else {
        m_left = twips;
    }
}

void ReportControl::setTop(int twips) {
    if (m_kind == Kind::Line) {
        const int dy = twips - Top();
        m_y1 += dy;
        m_y2 += dy;
    } else {
        m_top = twips;
    }
}

void ReportControl::setWidth(int twips) {
    twips = std::max(0, twips);
    if (m_kind == Kind::Line) {
        // The left end stays and the right one moves, whichever end that is: with x1 500 and x2
        // 200, a width of 100 sets x1 to 300. Equal ends move x2.
        if (m_x2 >= m_x1) m_x2 = m_x1 + twips;
        else m_x1 = m_x2 + twips;
    } else {
        m_width = twips;
    }
}

void ReportControl::setHeight(int twips) {
    twips = std::max(0, twips);
    if (m_kind == Kind::Line) {
        // The upper end stays. A level line has equal ends, so a height above 0 lowers its second
        // end and makes it slope.
        if (m_y2 >= m_y1) m_y2 = m_y1 + twips;
        else m_y1 = m_y2 + twips;
    } else {
        m_height = twips;
    }
}

void ReportControl::setFontSize(double points) { m_fontSize = std::clamp(points, 1.0, 400.0); }

void ReportControl::copyFont(const ReportControl& other) {
    m_fontName = other.m_fontName;
    m_fontSize = other.m_fontSize;
    m_fontBold = other.m_fontBold;
    m_fontItalic = other.m_fontItalic;
    m_fontUnderline = other.m_fontUnderline;
}

QFont ReportControl::pageFont() const {
    QFont font(m_fontName);
    // 8.25 points become 165 pixels. Qt needs a pixel size above 0, hence the lower bound.
    font.setPixelSize(std::max(1, int(std::lround(m_fontSize * 20))));
    font.setBold(m_fontBold);
    font.setItalic(m_fontItalic);
    font.setUnderline(m_fontUnderline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Null once the grid has been destroyed, because the QPointer clears itself; test it before use.
FlexGridModel* ReportControl::grid() const { return m_grid.data(); }

void ReportControl::setGrid(FlexGridModel* grid) { m_grid = grid; }

}  // namespace zyl
