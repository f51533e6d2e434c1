// The report engine's design: layout files read whole or refused, controls and sections by
// name, controls and report fields added at run time.
#include "ReportTestSupport.h"

#include "Report.h"
#include "ReportLayoutFile.h"

#include "TestSupport.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reporttest;
using zyltest::raisedError;

namespace {

// Each attribute of the field gets a value that is checked after loading, so one dropped or
// misread in parsing shows up by name. Flags come in three spellings ("True", "false", "0") and
// colours in two.
TEST(ReportLayoutTest, ReadsSectionsControlsAndPageSettings) {
    QTemporaryDir dir;
    // In the XML the ampersand has to be escaped, so "&amp;H0000FF" reaches the parser as
    // &H0000FF, which is 255, the same number that BackColor gives in decimal.
    const QString detail = QStringLiteral(
        "<Field Name=\"fldA\" Left=\"10\" Top=\"20\" Width=\"3000\" Height=\"300\" DataField=\"A\" Tag=\"3\" "
        "ForeColor=\"&amp;H0000FF\" BackColor=\"255\" BackStyle=\"1\" Alignment=\"1\" VerticalAlignment=\"2\" "
        "FontName=\"DejaVu Serif\" FontSize=\"9.5\" FontItalic=\"True\" CanGrow=\"0\" WordWrap=\"false\" Visible=\"0\"/>"
        "<Line Name=\"Line1\" X1=\"0\" Y1=\"250\" X2=\"5000\" Y2=\"250\" LineWeight=\"20\"/>"
        "<Barcode Name=\"BarCodeMaster\" Left=\"0\" Top=\"0\" Width=\"2400\" Height=\"600\" Style=\"2\" CaptionPosition=\"1\"/>");
    zyl::Report report;
    report.LoadLayout(writeLayout(dir, layoutText(detail, QStringLiteral(
        "<PageSettings Paper=\"Letter\" Orientation=\"Landscape\" LeftMargin=\"720\" RightMargin=\"360\" TopMargin=\"500\" BottomMargin=\"600\"/>"))));

    // An ASSERT, because the lookups below make no sense on a layout that was read in part.
    ASSERT_EQ(report.sections().size(), 5u);
    EXPECT_EQ(report.Sections(QStringLiteral("PageHeader")).Height(), 400);
    const zyl::ReportControl& field = report.Controls(QStringLiteral("fldA"));
    EXPECT_EQ(field.kind(), zyl::ReportControl::Kind::Field);
    EXPECT_EQ(field.Left(), 10);
    EXPECT_EQ(field.Top(), 20);
    EXPECT_EQ(field.DataField(), "A");
    EXPECT_EQ(field.Tag().toString(), "3");
    EXPECT_EQ(field.ForeColor(), 0xFFu);
    EXPECT_EQ(field.BackColor(), 255u);
    EXPECT_EQ(field.BackStyle(), 1);
    EXPECT_EQ(field.Alignment(), 1);
    EXPECT_EQ(field.VerticalAlignment(), 2);
    EXPECT_EQ(field.FontName(), "DejaVu Serif");
    EXPECT_DOUBLE_EQ(field.FontSize(), 9.5);
    EXPECT_TRUE(field.FontItalic());
    EXPECT_FALSE(field.CanGrow());
    EXPECT_FALSE(field.WordWrap());
    EXPECT_FALSE(field.Visible());
    const zyl::ReportControl& line = report.Controls(QStringLiteral("Line1"));
    // The line has no Width attribute; its width follows from its ends, X2 - X1 = 5000 - 0.
    EXPECT_EQ(line.Width(), 5000);
    EXPECT_EQ(line.LineWeight(), 20);
    const zyl::ReportControl& barcode = report.Controls(QStringLiteral("BarCodeMaster"));
    EXPECT_EQ(barcode.Style(), 2);
    EXPECT_EQ(barcode.CaptionPosition(), 1);

    // Letter is 12240 x 15840 twips; landscape turns it.
    EXPECT_EQ(report.PageSettings().paper, QPageSize::Letter);
    EXPECT_EQ(report.Orientation(), 2);
    EXPECT_EQ(report.PageSettings().paperSize(), QSize(15840, 12240));
    // With no print width set, it is what the margins leave of the turned paper: 15840 - 720 - 360
    // = 14760 twips.
    EXPECT_EQ(report.PrintWidth(), 15840 - 720 - 360);
    // Turning the paper after loading must recompute the derived width without reading the file
    // again: 12240 - 720 - 360 = 11160.
    report.setOrientation(1);
    EXPECT_EQ(report.PrintWidth(), 12240 - 720 - 360);
    // A width set by hand takes the place of the derived one, even though paper and margins have
    // not changed.
    report.setPrintWidth(9000);
    EXPECT_EQ(report.PrintWidth(), 9000);
}

// Names are matched without regard to case, for controls and sections alike, and a failed lookup
// raises an error instead of returning something empty.
TEST(ReportLayoutTest, FindsControlsAndSectionsWithoutRegardToCaseAndNamesWhatIsMissing) {
    QTemporaryDir dir;
    zyl::Report report;
    report.LoadLayout(writeLayout(dir, layoutText()));
    // Comparing addresses shows that both spellings reach the same object, not two controls with
    // equal contents.
    EXPECT_EQ(&report.Controls(QStringLiteral("LBLTITLE")), &report.Controls(QStringLiteral("lblTitle")));
    EXPECT_EQ(report.Sections(QStringLiteral("detail")).type(), zyl::ReportSection::Type::Detail);
    const zyl::VbError missing = raisedError([&] { report.Controls(QStringLiteral("imgLogo")); });
    EXPECT_EQ(missing.number(), zyl::rpt::ErrNoSuchControl);
    // The description has to carry both the name asked for and the layout file, so that a misspelt
    // name in a program can be traced to its report.
    EXPECT_TRUE(missing.description().contains("imgLogo")) << missing.description().toStdString();
    EXPECT_TRUE(missing.description().contains("test.rpx"));
    // A missing section raises the same number as a missing control, so callers tell the two apart
    // by the description, not the number.
    EXPECT_EQ(raisedError([&] { report.Sections(QStringLiteral("GroupHeader")); }).number(), zyl::rpt::ErrNoSuchControl);
}

// One row of the table of refused files. The name serves the failure messages, since the cases
// share one loop and would otherwise look alike.
struct BadLayout {
    const char* name;
    QString text;  // the file's content; "<missing>" for no file
    qint32 number;
    // A fragment the error's description must contain, not the whole text; it shows that the file
    // was refused for the intended reason, as many cases share one number.
    const char* reason;
};

// A good layout is loaded before each bad one. The second load must raise the expected error and
// leave the first design and its path in place, so a load may replace the design only once the
// whole file has proved usable.
TEST(ReportLayoutTest, RefusesFilesThatAreNoLayoutAndKeepsTheDesign) {
    QTemporaryDir dir;
    // The file exists under a picture's name but cannot be decoded, so its case fails on the
    // contents and not on the lookup.
    zyltest::writeFile(dir.filePath("notapicture.png"), QByteArray("GIF89a but not really"));
    // Declares fldA, so that the later label FLDA collides with it; the two differ in case only,
    // which does not make them different names.
    const QString detailPrefix = QStringLiteral("<Field Name=\"fldA\" Left=\"0\" Top=\"0\" Width=\"30\" Height=\"30\"/>");
    // A missing layout or picture is a file error, an undecodable picture has its own number, and
    // the rest are layout errors. The last case is well-formed XML padded with MaxBytes spaces, 17
    // bytes over the limit with its two tags, so nothing but its size can refuse it.
    const QList<BadLayout> cases = {
        {"missing file", QStringLiteral("<missing>"), zyl::rpt::ErrFileNotFound, "File not found"},
        {"not XML", QStringLiteral("<Report><Section"), zyl::rpt::ErrInvalidLayout, "not XML"},
        {"other root", QStringLiteral("<Layout/>"), zyl::rpt::ErrInvalidLayout, "not \"Report\""},
        {"unknown section", QStringLiteral("<Report><Section Type=\"GroupHeader\"/></Report>"), zyl::rpt::ErrInvalidLayout,
         "unknown section type"},
        {"second detail", QStringLiteral("<Report><Section Type=\"Detail\"/><Section Type=\"detail\"/></Report>"),
         zyl::rpt::ErrInvalidLayout, "a second Detail"},
        {"unknown control", layoutText(QStringLiteral("<Chart Name=\"c\"/>")), zyl::rpt::ErrInvalidLayout, "unknown control kind"},
        {"control without a name", layoutText(QStringLiteral("<Label Left=\"0\"/>")), zyl::rpt::ErrInvalidLayout,
         "without a name"},
        {"name used twice", layoutText(detailPrefix + QStringLiteral("<Label Name=\"FLDA\"/>")), zyl::rpt::ErrInvalidLayout,
         "a second control named"},
        {"no number", layoutText(QStringLiteral("<Label Name=\"l\" Left=\"abc\"/>")), zyl::rpt::ErrInvalidLayout, "Left"},
        {"negative size", layoutText(QStringLiteral("<Label Name=\"l\" Width=\"-5\"/>")), zyl::rpt::ErrInvalidLayout, "Width"},
        {"beyond the paper", layoutText(QStringLiteral("<Label Name=\"l\" Left=\"2000000\"/>")), zyl::rpt::ErrInvalidLayout,
         "Left"},
        {"no flag", layoutText(QStringLiteral("<Label Name=\"l\" Visible=\"maybe\"/>")), zyl::rpt::ErrInvalidLayout, "Visible"},
        {"picture outside the folder", layoutText(QStringLiteral("<Image Name=\"i\" Picture=\"../logo.gif\"/>")),
         zyl::rpt::ErrInvalidLayout, "beside the layout"},
        {"picture that is none", layoutText(QStringLiteral("<Image Name=\"i\" Picture=\"notapicture.png\"/>")),
         zyl::rpt::ErrInvalidPicture, "Invalid picture"},
        {"picture missing", layoutText(QStringLiteral("<Image Name=\"i\" Picture=\"absent.gif\"/>")),
         zyl::rpt::ErrFileNotFound, "absent.gif"},
        {"too large", QStringLiteral("<Report>") + QString(int(zyl::ReportLayoutFile::MaxBytes), QLatin1Char(' ')) +
                          QStringLiteral("</Report>"),
         zyl::rpt::ErrInvalidLayout, "larger than"},
    };
    for (const BadLayout& bad : cases) {
        // A new report for every case, so that what one refused file leaves behind cannot hide or
        // cause a failure in the next.
        zyl::Report report;
        report.LoadLayout(writeLayout(dir, layoutText()));
        const QString path = dir.filePath(QStringLiteral("bad.rpx"));
        // All cases share one path. Without removing the file, a "<missing>" case could find the
        // text of the case before it.
        QFile::remove(path);
        if (bad.text != QLatin1String("<missing>")) zyltest::writeFile(path, bad.text.toUtf8());
        const zyl::VbError error = raisedError([&] { report.LoadLayout(path); });
        EXPECT_EQ(error.number(), bad.number) << bad.name << ": " << error.description().toStdString();
        EXPECT_TRUE(error.description().contains(QString::fromUtf8(bad.reason))) << bad.name << ": " << error.description().toStdString();
        // Layout errors must name the file they are about. The other numbers are not held to this,
        // since the file at fault there may be the picture.
        if (bad.number == zyl::rpt::ErrInvalidLayout) {
            EXPECT_TRUE(error.description().contains(path)) << bad.name;
        }
        // The design read before is whole.
        EXPECT_EQ(report.Controls(QStringLiteral("lblTitle")).Caption(), "Title text") << bad.name;
        // The path changes together with the design: after a refusal it still names the good
        // layout, which later error descriptions refer to.
        EXPECT_TRUE(report.layoutPath().endsWith("test.rpx")) << bad.name;
    }
}

// Picture="mark.png" carries no folder, so it can only be found if the name is resolved against
// the layout's own folder, not the current one.
TEST(ReportLayoutTest, ALayoutNamesAPictureBesideIt) {
    QTemporaryDir dir;
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Without the saved picture the load itself would raise an error, so the test stops here with
    // the true cause.
    ASSERT_TRUE(picture.save(dir.filePath("mark.png")));
    zyl::Report report;
    report.LoadLayout(writeLayout(dir, layoutText(QStringLiteral("<Image Name=\"imgMark\" Picture=\"mark.png\"/>"))));
    // The size in pixels shows that the picture was decoded while loading, not just that its name
    // was kept.
    EXPECT_EQ(report.Controls(QStringLiteral("imgMark")).Picture().size(), QSize(20, 10));
}

// Covers the names given to added controls, the ways to write their kind, and the refusals; then
// the report's fields, which are kept apart from its controls.
TEST(ReportLayoutTest, ControlsAndFieldsAddedAtRunTime) {
    QTemporaryDir dir;
    zyl::Report report;
    report.LoadLayout(writeLayout(dir, layoutText()));
    // Without a name the control gets its kind and the next number. The second label goes to
    // another section and still becomes Label2, so the numbers run over the whole report and not
    // per section.
    EXPECT_EQ(report.addControl(QStringLiteral("PageHeader"), QStringLiteral("DDActiveReports2.Label")).Name(), "Label1");
    EXPECT_EQ(report.addControl(QStringLiteral("Detail"), QStringLiteral("DDActiveReports2.Label")).Name(), "Label2");
    zyl::ReportControl& barcode = report.addControl(QStringLiteral("Detail"), QStringLiteral("DDActiveReports2.Barcode"));
    EXPECT_EQ(barcode.Name(), "Barcode1");
    EXPECT_EQ(barcode.kind(), zyl::ReportControl::Kind::Barcode);
    // The kind may also stand alone, without the "DDActiveReports2." prefix.
    EXPECT_EQ(report.addControl(QStringLiteral("Detail"), QStringLiteral("Field")).Name(), "Field1");
    // Three of the five were added above (Label2, Barcode1 and Field1); the other two come from
    // the layout. Label1 went to the page header and does not count here.
    EXPECT_EQ(report.Sections(QStringLiteral("Detail")).count(), 5);

    // A taken name, an unknown kind and a missing section are refused with three different
    // numbers, so a caller can tell which argument was wrong.
    EXPECT_EQ(raisedError([&] { report.addControl("Detail", "Label", "LBLTITLE"); }).number(), zyl::err::DuplicateKey);
    EXPECT_EQ(raisedError([&] { report.addControl("Detail", "Chart"); }).number(), zyl::err::InvalidProcedureCall);
    EXPECT_EQ(raisedError([&] { report.addControl("GroupFooter", "Label"); }).number(), zyl::rpt::ErrNoSuchControl);

    // A control named Field1 exists already, yet the field can be added: fields and controls do
    // not share their names.
    report.addField(QStringLiteral("Field1"));
    EXPECT_EQ(raisedError([&] { report.addField("FIELD1"); }).number(), zyl::err::DuplicateKey);
    // Setting and reading a field ignore case too, as the three spellings of Field1 show.
    report.setField(QStringLiteral("field1"), QStringLiteral("x"));
    EXPECT_EQ(report.field(QStringLiteral("FIELD1")).toString(), "x");
    // Setting a value does not create the field. One that was never added raises an error, so a
    // typing mistake cannot pass silently.
    EXPECT_EQ(raisedError([&] { report.setField("Field9", 1); }).number(), zyl::err::RecordsetItemNotFound);
}

}  // namespace

// A layout drawn upright, turned to landscape: the rule and the label from its left edge to
// its right take the page's new width, the numbering at its right edge keeps its place
// against it, a label at the left stays. Turned back, the design is as drawn; a print width the
// layout sets keeps the design as it is.
TEST(ReportLayoutTest, TheDesignFollowsThePagesWidthWhenTurned) {
    QTemporaryDir dir;
    // A4 upright between margins of 1000: 11906 - 2000 = 9906 twips.
    const QString detail = QStringLiteral(
        "<Line Name=\"linRule\" X1=\"0\" Y1=\"10\" X2=\"9900\" Y2=\"10\"/>"
        "<Label Name=\"lblWide\" Left=\"0\" Top=\"20\" Width=\"9906\" Height=\"300\"/>"
        "<Label Name=\"lblLeft\" Left=\"0\" Top=\"20\" Width=\"6000\" Height=\"300\"/>"
        "<Field Name=\"fldCount\" Left=\"9200\" Top=\"20\" Width=\"700\" Height=\"300\"/>"
        "<Label Name=\"lblTo\" Left=\"8700\" Top=\"20\" Width=\"400\" Height=\"300\"/>");
    // Puts the five positions into one string, so that a single comparison covers the whole design
    // and a failure prints all of it. The rule is given by its two ends, the others as left edge
    // plus width.
    const auto geometry = [](const zyl::Report& report) {
        const auto& rule = report.Controls(QStringLiteral("linRule"));
        QStringList parts{QStringLiteral("rule %1-%2").arg(rule.X1()).arg(rule.X2())};
        for (const char* name : {"lblWide", "lblLeft", "fldCount", "lblTo"}) {
            const auto& c = report.Controls(QString::fromLatin1(name));
            parts << QStringLiteral("%1 %2+%3").arg(QString::fromLatin1(name)).arg(c.Left()).arg(c.Width());
        }
        return parts.join(QStringLiteral(", "));
    };
    zyl::Report report;
    report.LoadLayout(writeLayout(dir, layoutText(detail)));
    // Taken before any turn; turning back must reproduce exactly this string.
    const QString upright = geometry(report);
    report.setOrientation(2);
    // Landscape: 16838 - 2000 = 14838 twips, 4932 more.
    ASSERT_EQ(report.PrintWidth(), 14838);
    // The 4932 extra twips go to the right end of the rule (9900 to 14832) and the width of
    // lblWide (9906 to 14838). fldCount moves from 9200 to 14132, and lblTo, standing just left of
    // it, from 8700 to 13632; both keep their widths. lblLeft is 6000 wide, ends well short of the
    // right edge and stays.
    EXPECT_EQ(geometry(report), "rule 0-14832, lblWide 0+14838, lblLeft 0+6000, fldCount 14132+700, lblTo 13632+400");
    // Setting the same orientation again must not add the 4932 twips a second time.
    report.setOrientation(2);
    EXPECT_EQ(geometry(report), "rule 0-14832, lblWide 0+14838, lblLeft 0+6000, fldCount 14132+700, lblTo 13632+400");
    // The positions return to the drawn ones exactly, with no remainder from the turn there and
    // back.
    report.setOrientation(1);
    EXPECT_EQ(geometry(report), upright);

    zyl::Report fixed;
    fixed.LoadLayout(writeLayout(dir, layoutText(detail)));
    // 9906 is the very width the page gives upright, so the number changes nothing here; that it
    // was set by hand is what keeps the design still in the turn that follows.
    fixed.setPrintWidth(9906);
    fixed.setOrientation(2);
    EXPECT_EQ(geometry(fixed), upright);
}
