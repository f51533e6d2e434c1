#pragma once
// One control of a report section: a label, a field, an image, a line, a bar code (Code 39)
// or a grid picture. Positions and sizes are in twips (1440 per inch), relative to the
// section's top left corner. Members are named as the report's callers name them (Caption,
// Visible, Left, Tag, DataField, ...).
//
// Texts: a label shows its Caption, a field its Text or, when DataField names a report field
// or a field of the report's recordset, that field's value; a bar code encodes its Caption.
// Caption and Text are one text (AR's label and field use one or the other name).
// A field may instead show the page number or the page count (PageValue).
//
// Colours are VB colour numbers (&HBBGGRR). BackStyle 0 is transparent, 1 fills the control
// with BackColor. Alignment: 0 left, 1 right, 2 centre; VerticalAlignment: 0 top, 1 middle,
// 2 bottom. CanGrow lets the control (and its section) grow to show all of its text;
// CanShrink lets it shrink to its text. MultiLine False shows line breaks as blanks;
// WordWrap False keeps each line on one line (cut at the right edge).

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

namespace zyl {

class FlexGridModel;

class ReportControl {
public:
    enum class Kind { Label, Field, Image, Line, Barcode, GridPicture };
    enum class PageValue { None, Number, Count };

    ReportControl(Kind kind, const QString& name);

    Kind kind() const { return m_kind; }
    // "Label", "Field", "Image", "Line", "Barcode", "GridPicture".
    static QString kindName(Kind kind);
    // A kind by its name, without regard to case; "DDActiveReports2.Label" and the like are
    // taken as their last part. Nothing for an unknown name.
    static std::optional<Kind> kindFromName(const QString& name);
    bool showsText() const { return m_kind == Kind::Label || m_kind == Kind::Field; }

    const QString& Name() const { return m_name; }

    QString Caption() const { return m_text; }
    void setCaption(const QString& text) { m_text = text; }
    QString Text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }

    bool Visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // A line's Left, Top, Width and Height are the box around its two ends.
    int Left() const;
    void setLeft(int twips);
    int Top() const;
    void setTop(int twips);
    int Width() const;
    void setWidth(int twips);  // below 0 counts as 0
    int Height() const;
    void setHeight(int twips);  // below 0 counts as 0
    QVariant Tag() const { return m_tag; }
    void setTag(const QVariant& tag) { m_tag = tag; }

    int BackStyle() const { return m_backStyle; }
    void setBackStyle(int style) { m_backStyle = style; }
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 colour) { m_backColor = colour; }
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 colour) { m_foreColor = colour; }
    bool MultiLine() const { return m_multiLine; }
    void setMultiLine(bool multiLine) { m_multiLine = multiLine; }
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap) { m_wordWrap = wrap; }
    int Alignment() const { return m_alignment; }
    void setAlignment(int alignment) { m_alignment = alignment; }
    int VerticalAlignment() const { return m_verticalAlignment; }
    void setVerticalAlignment(int alignment) { m_verticalAlignment = alignment; }
    bool CanGrow() const { return m_canGrow; }
    void setCanGrow(bool grow) { m_canGrow = grow; }
    bool CanShrink() const { return m_canShrink; }
    void setCanShrink(bool shrink) { m_canShrink = shrink; }
    QString DataField() const { return m_dataField; }
    void setDataField(const QString& name) { m_dataField = name; }
    PageValue pageValue() const { return m_pageValue; }
    void setPageValue(PageValue value) { m_pageValue = value; }

    // The font: family, size in points, bold, italic, underline.
    QString FontName() const { return m_fontName; }
    void setFontName(const QString& family) { m_fontName = family; }
    double FontSize() const { return m_fontSize; }
    void setFontSize(double points);  // kept between 1 and 400
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool bold) { m_fontBold = bold; }
    bool FontItalic() const { return m_fontItalic; }
    void setFontItalic(bool italic) { m_fontItalic = italic; }
    bool FontUnderline() const { return m_fontUnderline; }
    void setFontUnderline(bool underline) { m_fontUnderline = underline; }
    // The font with the other control's family, size and style.
    void copyFont(const ReportControl& other);
    // The font as the pages are laid out and drawn: its pixel size is the size in twips (20
    // a point), without hinting, so that texts measured with it measure as on the page.
    QFont pageFont() const;

    // Images: the picture (null: nothing is drawn) and how it fills the control: 0 clipped at
    // its own size, 1 stretched, 2 zoomed (as large as fits, proportions kept).
    QImage Picture() const { return m_picture; }
    void setPicture(const QImage& picture) { m_picture = picture; }
    int SizeMode() const { return m_sizeMode; }
    void setSizeMode(int mode) { m_sizeMode = mode; }

    // Bar codes: Style 0 draws no bars, 1 Code 39 (texts outside its character set are
    // written in its full-ASCII form), 2 Code 39 full ASCII. CaptionPosition: 0 no caption,
    // 1 above the bars, 2 below.
    int Style() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    int CaptionPosition() const { return m_captionPosition; }
    void setCaptionPosition(int position) { m_captionPosition = position; }

    // Lines: the two ends and the width of the line in twips (0: the thinnest line).
    int X1() const { return m_x1; }
    void setX1(int twips) { m_x1 = twips; }
    int Y1() const { return m_y1; }
    void setY1(int twips) { m_y1 = twips; }
    int X2() const { return m_x2; }
    void setX2(int twips) { m_x2 = twips; }
    int Y2() const { return m_y2; }
    void setY2(int twips) { m_y2 = twips; }
    int LineWeight() const { return m_lineWeight; }
    void setLineWeight(int twips) { m_lineWeight = twips < 0 ? 0 : twips; }

    // Grid pictures: the grid drawn (not owned; nothing is drawn when it is gone).
    FlexGridModel* grid() const;
    void setGrid(FlexGridModel* grid);

private:
    Kind m_kind;
    QString m_name;
    QString m_text;
    bool m_visible = true;
    int m_left = 0, m_top = 0, m_width = 1440, m_height = 270;
    QVariant m_tag;
    int m_backStyle = 0;
    quint32 m_backColor = 0xFFFFFF;
    quint32 m_foreColor = 0;
    bool m_multiLine = true;
    bool m_wordWrap = true;
    int m_alignment = 0;
    int m_verticalAlignment = 0;
    bool m_canGrow = false;
    bool m_canShrink = false;
    QString m_dataField;
    PageValue m_pageValue = PageValue::None;
    QString m_fontName = QStringLiteral("DejaVu Sans");
    double m_fontSize = 10;
    bool m_fontBold = false, m_fontItalic = false, m_fontUnderline = false;
    QImage m_picture;
    int m_sizeMode = 2;
    int m_style = 1;
    int m_captionPosition = 2;
    int m_x1 = 0, m_y1 = 0, m_x2 = 1440, m_y2 = 0;
    int m_lineWeight = 0;
    QPointer<FlexGridModel> m_grid;
};

}  // namespace zyl
