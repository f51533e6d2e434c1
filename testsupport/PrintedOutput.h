#pragma once
// Reading back what the report engine writes, for tests: a PDF file's pages (count, size,
// texts, through Qt PDF; programs that include this link Qt6::Pdf) and a workbook's rows
// (the ".xlsx" ZIP file read with the "unzip" program: the first sheet and its shared
// strings). Header-only, so only the test programs that print need Qt PDF.

#include "xml/Xml.h"

#include <QFileInfo>
#include <QList>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace zyltest {

struct PdfPages {
    bool loaded = false;
    QList<QSizeF> sizes;  // points
    QStringList texts;    // per page, blanks and line breaks folded to one blank
    int count() const { return int(texts.size()); }
};

inline QString foldBlanks(const QString& text) {
    return text.simplified();
}

inline PdfPages readPdf(const QString& path) {
    PdfPages pages;
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None) return pages;
    pages.loaded = true;
    for (int page = 0; page < document.pageCount(); ++page) {
        pages.sizes << document.pagePointSize(page);
        pages.texts << foldBlanks(document.getAllText(page).text());
    }
    return pages;
}

// A member of a ZIP file as text ("" when it is missing).
inline QString zipMember(const QString& zip, const QString& member) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    if (!unzip.waitForFinished(20000) || unzip.exitCode() != 0) return QString();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// The column of a cell reference ("C12" -> 2).
inline int workbookColumn(const QString& reference) {
    int column = 0;
    for (const QChar c : reference) {
        if (!c.isLetter()) break;
        column = column * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return column - 1;
}

// The rows of the workbook's first sheet, each the texts of its cells from column A (cells
// missing in between are ""); nothing when the file cannot be read.
inline QList<QStringList> workbookRows(const QString& path) {
    QList<QStringList> rows;
    if (!QFileInfo::exists(path)) return rows;
    QStringList strings;
    zyl::XmlDocument shared;
    if (shared.loadXML(zipMember(path, QStringLiteral("xl/sharedStrings.xml")))) {
        const zyl::XmlNodeList items = shared.selectNodes(QStringLiteral("//si"));
        for (int i = 0; i < items.length(); ++i) {
            QString text;
            const zyl::XmlNodeList parts = items.item(i).selectNodes(QStringLiteral(".//t"));
            for (int j = 0; j < parts.length(); ++j) text += parts.item(j).text();
            strings << text;
        }
    }
    zyl::XmlDocument sheet;
    if (!sheet.loadXML(zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml")))) return rows;
    const zyl::XmlNodeList rowNodes = sheet.selectNodes(QStringLiteral("//sheetData/row"));
    for (int r = 0; r < rowNodes.length(); ++r) {
        QStringList row;
        const zyl::XmlNodeList cells = rowNodes.item(r).selectNodes(QStringLiteral("c"));
        for (int c = 0; c < cells.length(); ++c) {
            const zyl::XmlNode cell = cells.item(c);
            const int column = workbookColumn(cell.getAttribute(QStringLiteral("r")));
            while (row.size() < column) row << QString();
            const QString type = cell.getAttribute(QStringLiteral("t"));
            const zyl::XmlNode value = cell.selectSingleNode(QStringLiteral("v"));
            QString text;
            if (type == QLatin1String("s") && !value.isNull()) text = strings.value(value.text().toInt());
            else if (type == QLatin1String("inlineStr")) text = cell.selectSingleNode(QStringLiteral("is/t")).text();
            else if (!value.isNull()) text = value.text();
            row << text;
        }
        rows << row;
    }
    return rows;
}

}  // namespace zyltest
