// Loading objects from a file of key values (iclsbatchload.h).

#include "iclsbatchload.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"
#include "zylbatchload.h"

#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsUtils.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"
#include "IRes.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zylbatchload {

namespace {

// A file larger than this is not read: a list of keys is far smaller.
constexpr qint64 kBatchMaxFileBytes = 8 * 1024 * 1024;

// The fields of one CSV line; a quoted field may hold the separator and "" for a quote.
QStringList batchSplit(const QString& line, QChar separator) {
    // Quotes are read only in the place where they count. With ";" as the separator, the line
    // "x;""y""";2 gives the two fields x;"y" and 2: the first quote opens the field, each doubled
    // quote adds one, and the single quote before the last ";" closes it.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
        } else if (c == separator) {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no separator after it, so it is added here, even when empty: "A," gives
    // "A" and "". The result therefore holds at least one field, which lets readRows use an empty
    // list for a blank line.
    fields << field.trimmed();
    return fields;
}

}  // namespace

// Works on text alone, without the window or the server. Lines are cut before quotes are looked
// at, so a quoted field cannot run on into the next line.
QList<QStringList> iclsbatchload::readRows(const QString& text) {
    QString content = text;
    // A byte order mark would otherwise stick to the first field, and ShowMe would not recognise
    // the heading.
    if (content.startsWith(QChar(0xFEFF))) content.remove(0, 1);
    // "\r\n" stands first in the pattern so that it counts as one break; matched as two, it would
    // add a blank line after each line and double the line numbers shown.
    const QStringList lines = content.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    QChar separator = QLatin1Char(',');
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        const int comma = line.indexOf(QLatin1Char(','));
        const int semicolon = line.indexOf(QLatin1Char(';'));
        // For "A;B,C" the semicolon is at 1 and the comma at 3, so ";" wins and the line has the
        // fields "A" and "B,C". The loop ends at the first line that is not blank, and its choice
        // holds for the whole text.
        if (semicolon >= 0 && (comma < 0 || semicolon < comma)) separator = QLatin1Char(';');
        break;
    }
    QList<QStringList> rows;
    for (const QString& line : lines) rows << (line.trimmed().isEmpty() ? QStringList() : batchSplit(line, separator));
    return rows;
}

// Filled by ShowMe as soon as the type's keys are read, so the names stay available after a
// Cancel; before the first ShowMe the array holds none.
QVariant iclsbatchload::arrKeys() const { return zyl::vbArray(zyl::VbArray::fromStrings(m_keys)); }

// Text of a resource with its arguments filled in. A missing or empty text gives the key itself,
// and the column headings in ShowMe rely on that to notice a label that does not exist.
QString iclsbatchload::res(const char* key, const QVariantList& args) const {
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

// Needs at least as many values as there are keys, since both are read by the same index; ShowMe
// calls it for complete rows only. A reply without records means false, while a failed request
// raises an error.
bool iclsbatchload::exists(const QString& type, const QStringList& values) const {
    // One row per key, numbered from 0, and two columns: the key's name and "TRG". Two keys give
    // rows 0 to 1.
    zyl::VbArray fields = zyl::VbArray::make2(0, int(m_keys.size()) - 1, 0, 1);
    for (int i = 0; i < m_keys.size(); ++i) {
        fields.set(i, 0, m_keys.at(i));
        fields.set(i, 1, QStringLiteral("TRG"));
    }
    clsUtils utils;
    clsRequestWrapper request;
    request.setparams(QStringLiteral("<PARAMS></PARAMS>"));
    request.setobjects(utils.getObjectsXmlForQueryByKeys(type, zyl::vbArray(fields), zyl::vbArray(zyl::VbArray::fromStrings(m_keys)),
                                                         zyl::vbArray(zyl::VbArray::fromStrings(values)), QString(), false));
    clsCommWrapper2 comm;
    QString code;
    QVariant messages;
    const QString reply = comm.SendRequest(request.buildrequest(QStringLiteral("SelkoQuery")), code, messages);
    if (!clsCommWrapper2::IsSuccessCode(code))
        zyl::vbRaise(zyl::err::UserError, zyl::vbText(messages).isEmpty() ? code : zyl::vbText(messages));
    auto records = zyl::Recordset::open(reply);
    if (!records || records->RecordCount() == 0) return false;
    // Only the object of exactly these values: a value holding a wildcard character is a
    // pattern to the server and may answer other objects.
    for (records->MoveFirst(); !records->eof(); records->MoveNext()) {
        bool same = true;
        // The comparison stops at the first key that differs, and the loop over the records goes
        // on until one matches in all keys.
        for (int i = 0; i < m_keys.size() && same; ++i)
            same = zyl::vbText(records->Fields().Item(m_keys.at(i)).Value()) == values.at(i);
        if (same) return true;
    }
    return false;
}

// Runs in a fixed order: read the type's keys, choose and read the file, look up the rows, show
// the result, take over the objects found. The collection is emptied first, so that an early
// return or an error cannot leave the objects of an earlier call.
void iclsbatchload::ShowMe(const QVariant& strObjectType) {
    m_values = zyl::Collection();
    const QString type = zyl::vbText(strObjectType);
    {
        const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        const QVariant keys = zyl::objectAs<IObjectDefinitions>(meta.get())->getObjectKeys(type);
        m_keys = zyl::IsArray(keys) ? zyl::toArray(keys).toStringList() : QStringList();
    }
    if (m_keys.isEmpty()) return;

    const QString path = zyl::dialogs().getOpenFileName(res("TTL_BATCH_LOAD"), QString(), QStringLiteral("CSV (*.csv *.txt);;* (*)"));
    if (path.isEmpty()) return;
    QFile file(path);
    // The size is asked only once the file is open. A file of exactly 8388608 bytes is still read;
    // one byte more brings the message.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kBatchMaxFileBytes) {
        zyl::MsgBox(res("MSG_BATCH_LOAD_UNREADABLE", {path}), zyl::vb::Exclamation | zyl::vb::OKOnly, res("TTL_BATCH_LOAD"));
        return;
    }
    const QList<QStringList> lines = readRows(QString::fromUtf8(file.readAll()));

    // A first line naming the first key (with or without the type) is a heading.
    const QString firstKey = m_keys.first();
    // For "ITEM.ITEM_KEY" this is "ITEM_KEY". A key without a dot gives -1 + 1 = 0 and so keeps
    // its whole name.
    const QString firstField = firstKey.mid(firstKey.indexOf(QLatin1Char('.')) + 1);
    QList<Row> rows;
    bool first = true;
    // The lookups send one request per complete row and can take a while. An error in any of them
    // sets the pointer back before it goes on to the caller, and no window is shown.
    zyl::setMousePointer(11);
    try {
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList& fields = lines.at(i);
            if (fields.isEmpty()) continue;
            if (first) {
                // Cleared before the comparison, so only the first line that is not blank can be a
                // heading; the same words further down are looked up as values.
                first = false;
                if (fields.first().compare(firstKey, Qt::CaseInsensitive) == 0 ||
                    fields.first().compare(firstField, Qt::CaseInsensitive) == 0)
                    continue;
            }
            Row row;
            row.line = i + 1;
            // Fields beyond the keys are dropped: with two keys, "A1,B,note" is looked up as A1
            // and B. "A1" alone or "A1," is refused, and no request is sent for it.
            row.values = fields.mid(0, int(m_keys.size()));
            bool complete = fields.size() >= m_keys.size();
            for (const QString& v : row.values) complete = complete && !v.isEmpty();
            row.state = !complete ? RowState::Refused : exists(type, row.values) ? RowState::Found : RowState::NotFound;
            rows << row;
        }
    } catch (...) {
        zyl::setMousePointer(0);
        throw;
    }
    zyl::setMousePointer(0);

    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("frmBatchLoad"));
    dialog.setWindowTitle(res("TTL_BATCH_LOAD"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* fileLabel = new QLabel(path, &dialog);
    fileLabel->setObjectName(QStringLiteral("lblFile"));
    layout->addWidget(fileLabel);
    // Two columns more than there are keys: the line number in front and the result at the end.
    auto* table = new QTableWidget(int(rows.size()), int(m_keys.size()) + 2, &dialog);
    table->setObjectName(QStringLiteral("grdRows"));
    QStringList headers{res("LBL_BATCH_LINE")};
    for (const QString& key : m_keys) {
        // "LBL_ITEM_REVISION" for "ITEM.REVISION"; the field's own name when there is none.
        const QByteArray label = ("LBL_" + QString(key).replace(QLatin1Char('.'), QLatin1Char('_'))).toLatin1();
        const QString text = res(label.constData());
        headers << (text == QString::fromLatin1(label) ? key.mid(key.indexOf(QLatin1Char('.')) + 1) : text);
    }
    headers << res("LBL_BATCH_RESULT");
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each row adds to exactly one of the three counts, so together they give the number of rows.
    // A repeated object counts each time.
    int found = 0, notFound = 0, refused = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const Row& row = rows.at(r);
        table->setItem(r, 0, new QTableWidgetItem(QString::number(row.line)));
        // value(k) gives an empty text where a refused row has fewer fields than keys.
        for (int k = 0; k < m_keys.size(); ++k) table->setItem(r, k + 1, new QTableWidgetItem(row.values.value(k)));
        const char* state = row.state == RowState::Found      ? "LBL_BATCH_FOUND"
                            : row.state == RowState::NotFound ? "LBL_BATCH_NOT_FOUND"
                                                              : "LBL_BATCH_REFUSED";
        table->setItem(r, int(m_keys.size()) + 1, new QTableWidgetItem(res(state)));
        (row.state == RowState::Found ? found : row.state == RowState::NotFound ? notFound : refused)++;
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);
    auto* summary = new QLabel(res("MSG_BATCH_LOAD_SUMMARY", {found, notFound, refused}), &dialog);
    summary->setObjectName(QStringLiteral("lblSummary"));
    layout->addWidget(summary);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // With nothing found, the window can only be cancelled.
    ok->setEnabled(found > 0);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(520, 360);
    if (dialog.exec() != QDialog::Accepted) return;

    QList<QStringList> taken;
    for (const Row& row : rows) {
        // The same values on two lines give one object, placed where they first appear. The
        // comparison is exact, so "a1" and "A1" remain two.
        if (row.state != RowState::Found || taken.contains(row.values)) continue;
        taken << row.values;
        m_values.Add(zyl::vbArray(zyl::VbArray::fromStrings(row.values)));
    }
}

}  // namespace zylbatchload

// BatchLoadPlugin answers to the same name, so a change of the name has to be made in both places.
void registerZylBatchLoadComponent() {
    zyl::registerComponent(QStringLiteral("zylbatchload.iclsbatchload"),
                           [] { return std::make_shared<zylbatchload::iclsbatchload>(); });
}
