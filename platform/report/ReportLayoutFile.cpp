/*
 * Turns an XML layout into the sections and controls of a report, refusing the whole file at the
 * first thing that does not fit. The readers of single attributes throw a LayoutFault with the
 * reason, and controlOf and pictureOf build one control from what they return.
 * ReportLayoutFile::load walks the root's children, collects everything in local variables and
 * hands it to the report only at the end, so a refused file leaves the earlier design as it was.
 * It also turns a LayoutFault into an error that names the file.
 */
#include "ReportLayoutFile.h"

#include "Report.h"

#include "VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace zyl {

namespace {

// A failure reading the file, with the reason; turned into 321 naming the file.
struct LayoutFault {
    QString reason;
};

// Being [[noreturn]], it lets boolAttr, paperOf and orientationOf end in a call to it without a
// return value.
[[noreturn]] void fault(const QString& reason) { throw LayoutFault{reason}; }

// A missing attribute reads as an empty string, since pugixml hands back an empty attribute whose
// value is ""; use has() where absent and empty must differ.
QString attr(const pugi::xml_node& node, const char* name) {
    return QString::fromUtf8(node.attribute(name).value());
}

// True also for an attribute written with an empty value: Left="" counts as given and is then
// refused as no number, instead of taking the fallback.
bool has(const pugi::xml_node& node, const char* name) { return !node.attribute(name).empty(); }

QString where(const pugi::xml_node& node) {
    const QString name = attr(node, "Name");
    return QString::fromUtf8(node.name()) + (name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name));
}

// The fallback is returned unchecked, so it may lie outside low to high, as the -1 for PrintWidth
// does. The range is tested before rounding: with 0 to 2, "1.6" gives 2, while "2.2" is refused
// although it would round to 2.
int intAttr(const pugi::xml_node& node, const char* name, int fallback, int low, int high) {
    if (!has(node, name)) return fallback;
    const QString text = attr(node, name).trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    // NaN would slip through both range comparisons, as an ordered comparison with it is false, so
    // isfinite is needed as well.
    if (!ok || !std::isfinite(value) || value < low || value > high)
        fault(QStringLiteral("%1: %2 is not a number from %3 to %4: \"%5\"")
                  .arg(where(node), QString::fromLatin1(name)).arg(low).arg(high).arg(text));
    return int(std::lround(value));
}

int twipsAttr(const pugi::xml_node& node, const char* name, int fallback) {
    return intAttr(node, name, fallback, -ReportLayoutFile::MaxTwips, ReportLayoutFile::MaxTwips);
}

int sizeAttr(const pugi::xml_node& node, const char* name, int fallback) {
    return intAttr(node, name, fallback, 0, ReportLayoutFile::MaxTwips);
}

bool boolAttr(const pugi::xml_node& node, const char* name, bool fallback) {
    if (!has(node, name)) return fallback;
    const QString text = attr(node, name).trimmed();
    if (text == QLatin1String("1") || text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (text == QLatin1String("0") || text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    fault(QStringLiteral("%1: %2 is neither 1 nor 0: \"%3\"").arg(where(node), QString::fromLatin1(name), text));
}

// A VB colour number: decimal, or hexadecimal after "&H" (&HBBGGRR).
quint32 colourAttr(const pugi::xml_node& node, const char* name, quint32 fallback) {
    // The bytes stay as VB orders them, red lowest: "&H0000FF" and "255" both give red. System
    // colours such as &H80000005 fit too, because the value is unsigned; a negative decimal is
    // refused.
    if (!has(node, name)) return fallback;
    QString text = attr(node, name).trimmed();
    bool ok = false;
    quint32 value = 0;
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        text = text.mid(2);
        if (text.endsWith(QLatin1Char('&'))) text.chop(1);
        value = text.toUInt(&ok, 16);
    } else {
        value = text.toUInt(&ok, 10);
    }
    if (!ok) fault(QStringLiteral("%1: %2 is not a colour number: \"%3\"").arg(where(node), QString::fromLatin1(name), text));
    return value;
}

// No Paper, or an empty one, means A4; another name must match the table, in upper or lower case.
// For Custom the caller reads the size from further attributes.
QPageSize::PageSizeId paperOf(const pugi::xml_node& node) {
    const QString text = attr(node, "Paper").trimmed();
    if (text.isEmpty()) return QPageSize::A4;
    static const std::pair<const char*, QPageSize::PageSizeId> papers[] = {
        {"A3", QPageSize::A3}, {"A4", QPageSize::A4}, {"A5", QPageSize::A5}, {"Letter", QPageSize::Letter},
        {"Legal", QPageSize::Legal}, {"Custom", QPageSize::Custom}};
    for (const auto& [name, id] : papers)
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return id;
    fault(QStringLiteral("PageSettings: unknown paper \"%1\"").arg(text));
}

// Gives the numbers 1 for portrait and 2 for landscape, the form that ReportPaginator::begin
// compares with.
int orientationOf(const pugi::xml_node& node) {
    const QString text = attr(node, "Orientation").trimmed();
    if (text.isEmpty() || text == QLatin1String("1") || text.compare(QLatin1String("Portrait"), Qt::CaseInsensitive) == 0)
        return 1;
    if (text == QLatin1String("2") || text.compare(QLatin1String("Landscape"), Qt::CaseInsensitive) == 0) return 2;
    fault(QStringLiteral("PageSettings: unknown orientation \"%1\"").arg(text));
}

// Returns a null image when no picture is named. A missing or unreadable picture is raised
// directly with its own error number, not through fault(), so load's catch does not turn it into
// the invalid layout error.
QImage pictureOf(const pugi::xml_node& node, const QString& layoutFolder) {
    const QString name = attr(node, "Picture");
    if (name.isEmpty()) return QImage();
    // Both kinds of slash are refused on every platform, so a name that carries a folder part does
    // not get as far as the path below.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..") ||
        name == QLatin1String("."))
        fault(QStringLiteral("%1: the picture must be a file name beside the layout: \"%2\"").arg(where(node), name));
    const QString path = QDir(layoutFolder).filePath(name);
    if (!QFileInfo::exists(path))
        vbRaise(rpt::ErrFileNotFound, QStringLiteral("File not found: %1").arg(path), QStringLiteral("Report"));
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        vbRaise(rpt::ErrInvalidPicture, QStringLiteral("Invalid picture: %1 (%2)").arg(path, reader.errorString()),
                QStringLiteral("Report"));
    return image;
}

// Builds one control of the kind the element's name gives. Where an attribute is absent, settings
// such as Width and BackColor keep what the ReportControl constructor gave them, which is why
// their getters are passed as fallbacks. The layoutFolder serves only to find a picture.
std::unique_ptr<ReportControl> controlOf(const pugi::xml_node& node, const QString& layoutFolder) {
    const auto kind = ReportControl::kindFromName(QString::fromUtf8(node.name()));
    if (!kind) fault(QStringLiteral("unknown control kind \"%1\"").arg(QString::fromUtf8(node.name())));
    const QString name = attr(node, "Name").trimmed();
    if (name.isEmpty()) fault(QStringLiteral("a %1 without a name").arg(QString::fromUtf8(node.name())));
    auto control = std::make_unique<ReportControl>(*kind, name);
    ReportControl& c = *control;
    if (*kind == ReportControl::Kind::Line) {
        c.setX1(twipsAttr(node, "X1", 0));
        c.setY1(twipsAttr(node, "Y1", 0));
        // A missing end takes the start's coordinate, so the start must be set first: X1="0"
        // Y1="300" X2="9000" without Y2 gives a level line at 300.
        c.setX2(twipsAttr(node, "X2", c.X1()));
        c.setY2(twipsAttr(node, "Y2", c.Y1()));
        c.setLineWeight(sizeAttr(node, "LineWeight", 0));
    } else {
        c.setLeft(twipsAttr(node, "Left", 0));
        c.setTop(twipsAttr(node, "Top", 0));
        c.setWidth(sizeAttr(node, "Width", c.Width()));
        c.setHeight(sizeAttr(node, "Height", c.Height()));
    }
    if (has(node, "Caption")) c.setCaption(attr(node, "Caption"));
    if (has(node, "Text")) c.setText(attr(node, "Text"));
    c.setVisible(boolAttr(node, "Visible", true));
    if (has(node, "Tag")) c.setTag(attr(node, "Tag"));
    c.setBackStyle(intAttr(node, "BackStyle", c.BackStyle(), 0, 1));
    c.setBackColor(colourAttr(node, "BackColor", c.BackColor()));
    c.setForeColor(colourAttr(node, "ForeColor", c.ForeColor()));
    c.setMultiLine(boolAttr(node, "MultiLine", c.MultiLine()));
    c.setWordWrap(boolAttr(node, "WordWrap", c.WordWrap()));
    c.setAlignment(intAttr(node, "Alignment", c.Alignment(), 0, 2));
    c.setVerticalAlignment(intAttr(node, "VerticalAlignment", c.VerticalAlignment(), 0, 2));
    c.setCanGrow(boolAttr(node, "CanGrow", c.CanGrow()));
    c.setCanShrink(boolAttr(node, "CanShrink", c.CanShrink()));
    if (has(node, "DataField")) c.setDataField(attr(node, "DataField"));
    if (has(node, "PageValue")) {
        const QString value = attr(node, "PageValue").trimmed();
        if (value.compare(QLatin1String("Number"), Qt::CaseInsensitive) == 0) c.setPageValue(ReportControl::PageValue::Number);
        else if (value.compare(QLatin1String("Count"), Qt::CaseInsensitive) == 0) c.setPageValue(ReportControl::PageValue::Count);
        else if (!value.isEmpty()) fault(QStringLiteral("%1: PageValue is neither Number nor Count").arg(where(node)));
    }
    if (has(node, "FontName")) c.setFontName(attr(node, "FontName"));
    if (has(node, "FontSize")) {
        bool ok = false;
        const double size = attr(node, "FontSize").trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(size) || size < 1 || size > 400)
            fault(QStringLiteral("%1: FontSize is not a number from 1 to 400").arg(where(node)));
        c.setFontSize(size);
    }
    c.setFontBold(boolAttr(node, "FontBold", false));
    c.setFontItalic(boolAttr(node, "FontItalic", false));
    c.setFontUnderline(boolAttr(node, "FontUnderline", false));
    c.setSizeMode(intAttr(node, "SizeMode", c.SizeMode(), 0, 2));
    c.setStyle(intAttr(node, "Style", c.Style(), 0, 2));
    c.setCaptionPosition(intAttr(node, "CaptionPosition", c.CaptionPosition(), 0, 2));
    // Picture is read for an Image only; on another kind the attribute is ignored and no file is
    // opened.
    if (*kind == ReportControl::Kind::Image) c.setPicture(pictureOf(node, layoutFolder));
    return control;
}

}  // namespace

void ReportLayoutFile::load(Report& report, const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        vbRaise(rpt::ErrFileNotFound, QStringLiteral("File not found: %1").arg(path), QStringLiteral("Report"));
    try {
        if (info.size() > MaxBytes) fault(QStringLiteral("the file is larger than %1 bytes").arg(MaxBytes));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) fault(file.errorString());
        // Reads one byte past the limit, so a file that grew after the size check above is still
        // caught: 4194305 bytes read means too large.
        const QByteArray bytes = file.read(MaxBytes + 1);
        if (bytes.size() > MaxBytes) fault(QStringLiteral("the file is larger than %1 bytes").arg(MaxBytes));

        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_buffer(bytes.constData(), size_t(bytes.size()));
        if (!parsed)
            fault(QStringLiteral("not XML (%1 at byte %2)").arg(QString::fromUtf8(parsed.description())).arg(parsed.offset));
        const pugi::xml_node root = document.document_element();
        if (std::strcmp(root.name(), "Report") != 0)
            fault(QStringLiteral("the root element is \"%1\", not \"Report\"").arg(QString::fromUtf8(root.name())));

        ReportPageSettings page;
        // -1 marks that the file gives no PrintWidth; as sizeAttr accepts nothing below 0, a file
        // cannot write it itself.
        int printWidth = -1;
        if (has(root, "PrintWidth")) printWidth = sizeAttr(root, "PrintWidth", -1);
        std::vector<std::unique_ptr<ReportSection>> sections;
        // Case-folded names of the controls in all sections so far: a name must be unique in the
        // whole report, so lblTotal and LBLTOTAL clash even in different sections.
        QSet<QString> names;
        int controls = 0;
        const QString folder = info.absolutePath();

        for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
            if (node.type() != pugi::node_element) continue;
            const QString element = QString::fromUtf8(node.name());
            if (element == QLatin1String("PageSettings")) {
                page.paper = paperOf(node);
                // PaperWidth and PaperHeight count only for Custom paper and must be at least 1440
                // twips, one inch.
                if (page.paper == QPageSize::Custom)
                    page.customSize = QSize(intAttr(node, "PaperWidth", 11906, 1440, MaxTwips),
                                            intAttr(node, "PaperHeight", 16838, 1440, MaxTwips));
                page.orientation = orientationOf(node);
                page.leftMargin = sizeAttr(node, "LeftMargin", page.leftMargin);
                page.rightMargin = sizeAttr(node, "RightMargin", page.rightMargin);
                page.topMargin = sizeAttr(node, "TopMargin", page.topMargin);
                page.bottomMargin = sizeAttr(node, "BottomMargin", page.bottomMargin);
                continue;
            }
            if (element != QLatin1String("Section")) fault(QStringLiteral("unknown element \"%1\"").arg(element));
            const auto type = ReportSection::typeFromName(attr(node, "Type"));
            if (!type) fault(QStringLiteral("unknown section type \"%1\"").arg(attr(node, "Type")));
            // At most one section of each type is let in, so looking a section up by its type has
            // a single answer.
            for (const auto& s : sections)
                if (s->type() == *type) fault(QStringLiteral("a second %1 section").arg(ReportSection::typeName(*type)));
            QString name = attr(node, "Name").trimmed();
            if (name.isEmpty()) name = ReportSection::typeName(*type);
            auto section = std::make_unique<ReportSection>(*type, name);
            section->setHeight(sizeAttr(node, "Height", 0));
            section->setVisible(boolAttr(node, "Visible", true));
            section->setCanGrow(boolAttr(node, "CanGrow", true));
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element) continue;
                // Counted over all sections together and before the control is built, so the
                // 5001st is refused without reading its picture.
                if (++controls > MaxControls) fault(QStringLiteral("more than %1 controls").arg(MaxControls));
                std::unique_ptr<ReportControl> control = controlOf(child, folder);
                const QString folded = control->Name().toCaseFolded();
                if (names.contains(folded)) fault(QStringLiteral("a second control named \"%1\"").arg(control->Name()));
                names.insert(folded);
                section->add(std::move(control));
            }
            sections.push_back(std::move(section));
        }

        // The checks are all done by now, which is what allows the old design to go; a new check
        // belongs above this line.
        report.clearDesign();
        report.m_sections = std::move(sections);
        report.m_page = page;
        report.m_printWidth = printWidth;
        report.m_layoutPath = info.absoluteFilePath();
    } catch (const LayoutFault& f) {
        vbRaise(rpt::ErrInvalidLayout, QStringLiteral("Invalid report layout %1: %2").arg(path, f.reason),
                QStringLiteral("Report"));
    }
}

}  // namespace zyl
