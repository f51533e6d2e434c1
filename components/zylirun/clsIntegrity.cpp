// The integrity check of an object's structure (clsIntegrity.h).

#include "clsIntegrity.h"
#include "zylirun.h"

#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"
#include "xml/XmlText.h"
#include "IRes.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zylirun {

namespace {

// The keys and values may arrive as an array or as one plain value. A plain value becomes a list
// of one and an empty variant an empty list, so callers can loop without checking first.
QStringList irunTexts(const QVariant& array) {
    if (!zyl::IsArray(array)) return zyl::IsEmpty(array) ? QStringList() : QStringList{zyl::vbText(array)};
    return zyl::toArray(array).toStringList();
}

// The arguments are turned into text before the lookup. A resource object that cannot be created,
// a VbError during the lookup and an empty text all end at the key itself, so a window without
// resources shows "LBL_FIND_NO" rather than a blank heading.
QString irunRes(const char* key, const QVariantList& args = {}) {
    try {
        const std::shared_ptr<IRes> resources = zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"));
        QStringList values;
        for (const QVariant& a : args) values << zyl::vbText(a);
        const QString text = resources->strResString(QString::fromLatin1(key), zyl::vbArray(zyl::VbArray::fromStrings(values)));
        if (!text.isEmpty()) return text;
    } catch (const zyl::VbError&) {
        // no resources: the key stands for the text
    }
    return QString::fromLatin1(key);
}

// Key values {"A100", "B"} give the label "A100 B", which names a row in the parent and child
// columns.
QString irunLabel(const clsIntegrity::TreeRow& row) { return row.keys.join(QLatin1Char(' ')); }

}  // namespace

// Walks the rows once and keeps the open ancestors as a stack of row indexes, so each row is
// compared with its direct parent only. This relies on every parent standing before its children.
// With levels 0, 1, 2, 1 the fourth row pops the stack back to the object and is checked against
// row 1, not against the row before it.
QList<clsIntegrity::Finding> clsIntegrity::findings(const QList<TreeRow>& rows, bool lines) {
    QList<Finding> out;
    QList<int> parents;                   // the row index of the open parent of each level
    QHash<int, QStringList> seenLines;    // per parent row: "child|find number" already met
    for (int i = 0; i < rows.size(); ++i) {
        const TreeRow& row = rows.at(i);
        while (parents.size() > row.level) parents.removeLast();
        // The stack must hold exactly as many ancestors as the row's level. The object has no
        // parent to compare with, and a row that skips a level has no known one, so neither gets
        // the parent checks.
        if (row.level > 0 && !parents.isEmpty() && parents.size() == row.level) {
            const int p = parents.last();
            const TreeRow& parent = rows.at(p);
            // The shared part of each finding for this row. The kind set here is only a
            // placeholder, as every check below writes its own. The row number is the index plus
            // one.
            const Finding base{i + 1, Kind::NoQuantity, irunLabel(parent), irunLabel(row), row.findNo};
            if (lines) {
                bool ok = false;
                const double quantity = row.quantity.trimmed().toDouble(&ok);
                if (!ok || quantity <= 0) out << Finding{base.row, Kind::NoQuantity, base.parent, base.child, base.findNo};
            }
            // Both states matter: an obsolete child is reported only while its direct parent is
            // still in work, which the status UNDEFINED marks.
            if (parent.status == QLatin1String("UNDEFINED") && row.status == QLatin1String("OBSOLETE"))
                out << Finding{base.row, Kind::ObsoleteChild, base.parent, base.child, base.findNo};
            // A row without any status is left out here, because nothing then tells whether it is
            // still in work. A date of blanks counts as no date.
            if (!row.status.isEmpty() && row.status != QLatin1String("UNDEFINED") && row.effectiveFrom.trimmed().isEmpty())
                out << Finding{base.row, Kind::NeverEffective, base.parent, base.child, base.findNo};
            if (lines) {
                // Only the first key value goes into the mark, so two rows that differ in a later
                // key still count as the same child. The marks are kept per parent row: "A100|10"
                // below row 1 does not clash with "A100|10" below row 5. Every repeat after the
                // first gives its own finding.
                const QString line = row.keys.value(0) + QLatin1Char('|') + row.findNo.trimmed();
                QStringList& seen = seenLines[p];
                if (seen.contains(line))
                    out << Finding{base.row, Kind::SameChildTwice, base.parent, base.child, base.findNo};
                else
                    seen << line;
            }
        }
        // These lines have no row of their own in the tree, so the finding carries the number and
        // label of the parent. The loop stands outside the parent check because the object itself,
        // at level 0, can have such lines too.
        for (const auto& line : row.obsoleteLines)
            out << Finding{i + 1, Kind::ObsoleteChild, irunLabel(row), line.first, line.second};
        // Pushed after the checks, so a row is never taken for its own parent. A row that skipped
        // a level is not pushed, which keeps the stack size equal to the depth.
        if (parents.size() == row.level) parents << i;
    }
    return out;
}

// Builds one query from the object's keys, sends it in up to two modes and turns the reply into
// rows in reply order, the order findings() depends on. After a failed request the list is empty
// and error holds the server's message, or its code when there is no message.
QList<clsIntegrity::TreeRow> clsIntegrity::readTree(QString& error) const {
    QList<TreeRow> rows;
    const QStringList keys = irunTexts(m_keys);
    const QStringList values = irunTexts(m_values);
    const QString type = m_objectType;
    const QString statusField = type + QStringLiteral(".STATUS");
    const QString dateField = type + QStringLiteral(".DATE_EFF_FROM");
    QString fields;
    // Each wanted field is named by an empty element, such as
    // <CHILD_LINKS.QUANTITY></CHILD_LINKS.QUANTITY>. The attributes read from the reply further
    // down use these same names, so a field added there has to be added here as well.
    for (const QString& f : keys + QStringList{statusField, dateField, QStringLiteral("CHILD_LINKS.FIND_NO"),
                                               QStringLiteral("CHILD_LINKS.QUANTITY")})
        fields += QLatin1Char('<') + f + QStringLiteral("></") + f + QLatin1Char('>');
    QString in;
    // Keys and values are paired by position. A key without a value is sent empty, and values are
    // encoded because they may hold characters such as & or <.
    for (int i = 0; i < keys.size(); ++i)
        in += QLatin1Char('<') + keys.at(i) + QLatin1Char('>') + zyl::xmlEncode(values.value(i)) + QStringLiteral("</") +
              keys.at(i) + QLatin1Char('>');
    const QString objects = QStringLiteral("<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">") + fields +
                            QStringLiteral("</SELECT_FIELDS><IN_OBJECT ID=\"") + zyl::xmlEncode(type) + QStringLiteral("\" TYPE=\"\">") +
                            in + QStringLiteral("</IN_OBJECT></OBJECTS>");
    const QString method = type == QLatin1String("EO") ? QStringLiteral("SelkoQueryTreeEo") : QStringLiteral("SelkoQueryEffectiveTree");
    QString reply;
    // The structure in work; an object not in work is read in the released mode.
    for (const QString& mode : {QStringLiteral("WIP"), QStringLiteral("RELEASED")}) {
        // Request and wrapper are made anew for each mode, so nothing set for the first attempt
        // carries over into the second.
        clsRequestWrapper request;
        request.setobjects(objects);
        request.setparams(QStringLiteral("<PARAMS><Mode>") + mode +
                          QStringLiteral("</Mode><Date></Date><Levels>0</Levels><CheckLastLevel>No</CheckLastLevel><IsRoot>Yes</IsRoot></PARAMS>"));
        clsCommWrapper2 comm;
        QString code;
        QVariant message;
        reply = comm.SendRequest(request.buildrequest(method), code, message);
        error = zyl::vbText(message);
        if (clsCommWrapper2::IsSuccessCode(code)) {
            // A success code clears the error even when the server sent a message with it, since
            // Show() takes any text in error as a failed read.
            error.clear();
            break;
        }
        if (error.isEmpty()) error = code;
        // Only this error leads on to the released mode; any other one ends the read at once. If
        // the released mode fails with the same error, the loop runs out and the error is still
        // set for the check below.
        if (!error.contains(QLatin1String("E-010095"))) return rows;
    }
    if (!error.isEmpty()) return rows;
    zyl::XmlDocument doc;
    if (!doc.loadXML(reply)) return rows;
    const zyl::XmlNodeList found = doc.selectNodes(QStringLiteral("//rs:data/z:row"));
    for (int i = 0; i < found.length(); ++i) {
        const zyl::XmlNode node = found.item(i);
        TreeRow row;
        // A level that is missing or not a number becomes 0, so such a row is treated like the
        // object at the top.
        row.level = node.getAttribute(QStringLiteral("FLAGS.LEVEL")).toInt();
        row.type = node.getAttribute(QStringLiteral("FLAGS.OBJECT_TYPE"));
        for (const QString& k : keys) row.keys << node.getAttribute(k);
        row.status = node.getAttribute(statusField);
        row.effectiveFrom = node.getAttribute(dateField);
        row.findNo = node.getAttribute(QStringLiteral("CHILD_LINKS.FIND_NO"));
        row.quantity = node.getAttribute(QStringLiteral("CHILD_LINKS.QUANTITY"));
        rows << row;
    }
    // Each row that qualifies costs one more request. Rows that are not in work, or that name a
    // different object type, are passed over, because the second query is built with the type and
    // key names of the checked object.
    for (TreeRow& row : rows)
        if (row.status == QLatin1String("UNDEFINED") && (row.level == 0 || row.type.isEmpty() || row.type == type))
            row.obsoleteLines = obsoleteLinesOf(row);
    return rows;
}

// Asks for all revisions of the children of one parent and groups them by line. Any failure, of
// the request or of the reply's XML, gives an empty list and is not passed on to the caller.
QList<QPair<QString, QString>> clsIntegrity::obsoleteLinesOf(const TreeRow& parent) const {
    QList<QPair<QString, QString>> lines;
    if (m_objectType == QLatin1String("EO")) return lines;
    const QStringList keys = irunTexts(m_keys);
    const QString statusField = m_objectType + QStringLiteral(".STATUS");
    QString fields;
    for (const QString& f : keys + QStringList{statusField, QStringLiteral("CHILD_LINKS.FIND_NO")})
        fields += QLatin1Char('<') + f + QStringLiteral("></") + f + QLatin1Char('>');
    QString in;
    for (int i = 0; i < keys.size(); ++i)
        in += QLatin1Char('<') + keys.at(i) + QLatin1Char('>') + zyl::xmlEncode(parent.keys.value(i)) + QStringLiteral("</") +
              keys.at(i) + QLatin1Char('>');
    clsRequestWrapper request;
    request.setobjects(QStringLiteral("<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">") + fields +
                       QStringLiteral("</SELECT_FIELDS><IN_OBJECT ID=\"") + zyl::xmlEncode(m_objectType) + QStringLiteral("\" TYPE=\"\">") +
                       in + QStringLiteral("</IN_OBJECT><LINK1 ID=\"CHILD_LINKS\"></LINK1></OBJECTS>"));
    request.setparams(QStringLiteral("<PARAMS><Mode>WIP</Mode><REVISION_OPTION>ALL_REVISIONS</REVISION_OPTION></PARAMS>"));
    clsCommWrapper2 comm;
    QString code;
    QVariant message;
    const QString reply = comm.SendRequest(request.buildrequest(QStringLiteral("SelkoQueryLinks")), code, message);
    if (!clsCommWrapper2::IsSuccessCode(code)) return lines;
    zyl::XmlDocument doc;
    if (!doc.loadXML(reply)) return lines;
    // Per line (child and find number): the child's last revision, and whether every revision
    // of it is obsolete.
    QStringList order;
    // The hash has no order of its own, so order keeps the lines as they were first met and the
    // findings come out in the sequence of the reply.
    QHash<QString, QPair<QString, bool>> byLine;
    const zyl::XmlNodeList found = doc.selectNodes(QStringLiteral("//rs:data/z:row"));
    for (int i = 0; i < found.length(); ++i) {
        const zyl::XmlNode node = found.item(i);
        QStringList child;
        for (const QString& k : keys) child << node.getAttribute(k);
        const QString findNo = node.getAttribute(QStringLiteral("CHILD_LINKS.FIND_NO"));
        const QString line = child.value(0) + QLatin1Char('|') + findNo;
        // The flag is joined with "and" over the revisions. For A100 at find number 10 with
        // revisions A (OBSOLETE) and B (UNDEFINED) it goes from true to false, and the line is not
        // reported. The label is overwritten each time, so the last row of the reply names the
        // child.
        const bool obsolete = node.getAttribute(statusField) == QLatin1String("OBSOLETE");
        if (!byLine.contains(line)) {
            order << line;
            byLine.insert(line, {child.join(QLatin1Char(' ')), obsolete});
        } else {
            byLine[line] = {child.join(QLatin1Char(' ')), byLine.value(line).second && obsolete};
        }
    }
    // The find number is cut back out of the line's mark: "A100|10" gives "10".
    for (const QString& line : order)
        if (byLine.value(line).second) lines.append({byLine.value(line).first, line.section(QLatin1Char('|'), 1)});
    return lines;
}

// Reads, checks and then shows. The dialog lives on the stack and exec() blocks until it is
// closed; the widgets made with new have it as their parent and are deleted with it.
void clsIntegrity::Show() {
    QString error;
    const QList<TreeRow> rows = readTree(error);
    const QList<Finding> list = findings(rows, m_objectType != QLatin1String("EO"));

    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("frmIntegrity"));
    dialog.setWindowTitle(irunRes("TTL_INTEGRITY_CHECK"));
    auto* layout = new QVBoxLayout(&dialog);
    // The label key follows from the type, so "EO" asks for "LBL_EO". The temporary byte array
    // lasts until the end of the whole expression, which keeps the pointer valid during the call.
    auto* object = new QLabel(irunRes(("LBL_" + m_objectType).toLatin1().constData()) + QStringLiteral(": ") +
                                  irunTexts(m_values).join(QLatin1Char(' ')),
                              &dialog);
    object->setObjectName(QStringLiteral("lblObject"));
    layout->addWidget(object);
    auto* table = new QTableWidget(int(list.size()), 5, &dialog);
    table->setObjectName(QStringLiteral("grdFindings"));
    table->setHorizontalHeaderLabels({irunRes("LBL_INTEGRITY_ROW"), irunRes("LBL_INTEGRITY_PARENT"),
                                      irunRes("LBL_INTEGRITY_CHILD"), irunRes("LBL_FIND_NO"),
                                      irunRes("LBL_INTEGRITY_FINDING")});
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < list.size(); ++i) {
        const Finding& f = list.at(i);
        // The last branch takes whatever is left, so a new Kind needs its own case here or it will
        // show the text for a repeated child.
        const char* text = f.kind == Kind::NoQuantity       ? "MSG_INTEGRITY_NO_QUANTITY"
                           : f.kind == Kind::ObsoleteChild  ? "MSG_INTEGRITY_OBSOLETE_CHILD"
                           : f.kind == Kind::NeverEffective ? "MSG_INTEGRITY_NEVER_EFFECTIVE"
                                                            : "MSG_INTEGRITY_SAME_CHILD_TWICE";
        table->setItem(i, 0, new QTableWidgetItem(QString::number(f.row)));
        table->setItem(i, 1, new QTableWidgetItem(f.parent));
        table->setItem(i, 2, new QTableWidgetItem(f.child));
        table->setItem(i, 3, new QTableWidgetItem(f.findNo));
        table->setItem(i, 4, new QTableWidgetItem(irunRes(text)));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    // Without findings the table is hidden and gives up its stretch; the stretch added below the
    // summary then fills the space.
    table->setVisible(!list.isEmpty());
    layout->addWidget(table, list.isEmpty() ? 0 : 1);
    // The error is tested before the empty list, because a failed request also leaves no findings
    // and must not be reported as a clean structure.
    auto* summary = new QLabel(!error.isEmpty()    ? irunRes("MSG_INTEGRITY_NOT_READ", {error})
                               : list.isEmpty()    ? irunRes("MSG_INTEGRITY_NO_FINDINGS")
                                                   : irunRes("MSG_INTEGRITY_FINDINGS", {int(list.size())}),
                               &dialog);
    summary->setObjectName(QStringLiteral("lblSummary"));
    summary->setWordWrap(true);
    layout->addWidget(summary);
    if (list.isEmpty()) layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("cmdClose"));
    // The Close button has the reject role, so the box emits rejected and not accepted.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(640, list.isEmpty() ? 160 : 360);
    dialog.exec();
}

}  // namespace zylirun

void registerZylIrunComponent() {
    zyl::registerComponent(QStringLiteral("zylirun.clsIntegrity"), [] { return std::make_shared<zylirun::clsIntegrity>(); });
}
