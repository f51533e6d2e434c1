#pragma once
// What the report engine's tests share: a small layout (title, heading, two fields, page
// numbers, an end line), a report that gives a planned number of records and records its
// events, layouts written into a temporary folder, and the texts of laid-out pages.

#include "Report.h"
#include "ReportDocument.h"

#include "TestSupport.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace reporttest {

// A layout of the engine's format; `detail` replaces the detail section's controls and
// `extra` is put after the sections.
inline QString layoutText(const QString& detail = QString(), const QString& pageSettings = QString()) {
    const QString settings = pageSettings.isEmpty()
                                 ? QStringLiteral("<PageSettings Paper=\"A4\" Orientation=\"1\" LeftMargin=\"1000\" "
                                                  "RightMargin=\"1000\" TopMargin=\"1000\" BottomMargin=\"1000\"/>")
                                 : pageSettings;
    const QString fields = detail.isEmpty()
                               ? QStringLiteral("<Field Name=\"fldA\" Left=\"0\" Top=\"0\" Width=\"3000\" Height=\"300\" DataField=\"A\"/>"
                                                "<Field Name=\"fldB\" Left=\"3100\" Top=\"0\" Width=\"3000\" Height=\"300\" CanGrow=\"1\"/>")
                               : detail;
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Report Version=\"1\">%1"
               "<Section Type=\"ReportHeader\" Height=\"600\">"
               "<Label Name=\"lblTitle\" Left=\"0\" Top=\"0\" Width=\"6000\" Height=\"400\" FontSize=\"14\" FontBold=\"1\" "
               "Caption=\"Title text\"/></Section>"
               "<Section Type=\"PageHeader\" Height=\"400\">"
               "<Label Name=\"lblHead\" Left=\"0\" Top=\"0\" Width=\"6000\" Height=\"300\" Caption=\"Heading text\"/></Section>"
               "<Section Type=\"Detail\" Height=\"300\">%2</Section>"
               "<Section Type=\"PageFooter\" Height=\"400\">"
               "<Label Name=\"lblPage\" Left=\"0\" Top=\"0\" Width=\"800\" Height=\"300\" Caption=\"page\"/>"
               "<Field Name=\"txtPageNumber\" Left=\"900\" Top=\"0\" Width=\"600\" Height=\"300\" PageValue=\"Number\"/>"
               "<Label Name=\"lblOf\" Left=\"1600\" Top=\"0\" Width=\"400\" Height=\"300\" Caption=\"of\"/>"
               "<Field Name=\"txtPages\" Left=\"2100\" Top=\"0\" Width=\"600\" Height=\"300\" PageValue=\"Count\"/></Section>"
               "<Section Type=\"ReportFooter\" Height=\"400\">"
               "<Label Name=\"lblEnd\" Left=\"0\" Top=\"0\" Width=\"6000\" Height=\"300\" Caption=\"The end\"/></Section>"
               "</Report>\n")
        .arg(settings, fields);
}

// Writes a layout into the folder and answers its path.
inline QString writeLayout(const QTemporaryDir& dir, const QString& text, const QString& name = QStringLiteral("test.rpx")) {
    const QString path = dir.filePath(name);
    zyltest::writeFile(path, text.toUtf8());
    return path;
}

// A report of `records` records: field "A" is "Row i", fldB's text "B i" (i from 1); its
// events in order ("start", "fetch", "end").
class CountingReport : public zyl::Report {
public:
    explicit CountingReport(int records) : m_records(records) {}
    QStringList events;
    QString longText;  // fldB of record 2 when set

protected:
    void ReportStart() override {
        events << QStringLiteral("start");
        if (!hasField(QStringLiteral("A"))) addField(QStringLiteral("A"));
    }
    void FetchData(bool& eof) override {
        events << QStringLiteral("fetch");
        if (m_next > m_records) return;
        setField(QStringLiteral("A"), QStringLiteral("Row %1").arg(m_next));
        if (zyl::ReportControl* b = findControl(QStringLiteral("fldB")))
            b->setText(m_next == 2 && !longText.isEmpty() ? longText : QStringLiteral("B %1").arg(m_next));
        ++m_next;
        eof = false;
    }
    void ReportEnd() override { events << QStringLiteral("end"); }

private:
    int m_records;
    int m_next = 1;
};

// The texts of every page, one list per page.
inline QList<QStringList> allPageTexts(const zyl::ReportDocument& document) {
    QList<QStringList> pages;
    for (int p = 0; p < document.pageCount(); ++p) pages << document.pageTexts(p);
    return pages;
}

// The top of the first text item that reads `text` on the page (-1 when none).
inline int topOfText(const zyl::ReportDocument& document, int page, const QString& text) {
    for (const auto& item : document.pages[size_t(page)].items)
        if (item.kind == zyl::ReportDocument::Item::Text && item.text == text) return item.rect.top();
    return -1;
}

}  // namespace reporttest
