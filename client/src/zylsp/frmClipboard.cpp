/*
 * Shows what the application's clipboard payload holds, as a summary sentence and a table with one
 * row per object. A single modeless window is shared through g_window and refills itself whenever
 * the system clipboard changes. Each refill parses the payload into ClipboardObject records, works
 * out which fields deserve a column, and then builds the rows against that column list. The table
 * is emptied first on every refill, so a clipboard without objects, or with a keyword, leaves only
 * the summary and no rows.
 */
#include "frmClipboard.h"

#include "ModGeneral.h"
#include "clsClipboard.h"
#include "clsDate.h"
#include "modUserText.h"

#include "xml/Xml.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zylsp {

namespace {

// The window deletes itself on close, and QPointer then turns null by itself; a plain pointer
// would dangle and showWindow would use a destroyed dialog.
QPointer<frmClipboard> g_window;

// One object of the payload: its type, its keys and its fields (name, value) in payload order.
struct ClipboardObject {
    QString type;
    // Parallel to keyValues: both lists grow together, so the same index gives a key's name and
    // its value.
    QStringList keyNames;
    QStringList keyValues;
    QList<QPair<QString, QString>> fields;
};

// The value of an element of the payload (its first attribute, "Value").
QString payloadValue(const zyl::XmlNode& element) {
    const zyl::XmlNamedNodeMap attributes = element.attributes();
    return attributes.length() > 0 ? attributes.item(0).text() : QString();
}

// Returns the objects in payload order, or an empty list when the XML does not parse. A missing
// OBJECT_TYPE, KEYS or FIELDS element leaves that part of the record empty, and the object is
// still listed.
QList<ClipboardObject> payloadObjects(const QString& xml) {
    QList<ClipboardObject> objects;
    zyl::XmlDocument doc;
    // The payload can hold several ZYL_PDM_OBJECT elements side by side, while an XML document
    // must have one root, hence the wrapper element that the path below starts from.
    if (!doc.loadXML(QStringLiteral("<XML_DATA>") + xml + QStringLiteral("</XML_DATA>")))
        return objects;
    for (const zyl::XmlNode& element : doc.selectNodes(QStringLiteral("/XML_DATA/ZYL_PDM_OBJECT"))) {
        ClipboardObject object;
        const zyl::XmlNode type = element.selectSingleNode(QStringLiteral("OBJECT_TYPE"));
        if (!type.isNull())
            object.type = payloadValue(type);
        const zyl::XmlNode keys = element.selectSingleNode(QStringLiteral("KEYS"));
        if (!keys.isNull())
            for (const zyl::XmlNode& key : keys.elementChildren()) {
                object.keyNames << key.nodeName();
                object.keyValues << payloadValue(key);
            }
        const zyl::XmlNode fields = element.selectSingleNode(QStringLiteral("FIELDS"));
        if (!fields.isNull())
            for (const zyl::XmlNode& field : fields.elementChildren())
                object.fields.append({field.nodeName(), payloadValue(field)});
        objects << object;
    }
    return objects;
}

// A field's value as the windows show it: a list's value by its caption, a date in the user's
// own form.
QString shownValue(const QString& field, const QString& value) {
    // A date field whose value is not a server date, or whose conversion comes back empty, is
    // shown as it was received, so the cell never hides a value that is there.
    if (modUserText::KindOfType(modUserText::FieldType(field)) == modUserText::ValueKind::Date) {
        const clsDate dates;
        if (dates.IsServerDate(value)) {
            const QString shown = dates.ToDisplayDate(value);
            if (!shown.isEmpty()) return shown;
        }
        return value;
    }
    return modUserText::ValueCaption(field, value);
}

// "1 object", "3 objects".
QString objectCount(int count) {
    return count == 1 ? QStringLiteral("1 object") : QStringLiteral("%1 objects").arg(count);
}

}  // namespace

frmClipboard::frmClipboard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmClipboard"));
    setWindowTitle(QStringLiteral("Clipboard"));
    setModal(false);
    // Closing destroys the window, which is what lets showWindow build a fresh one next time.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_summary);
    m_objects = new QTreeWidget(this);
    m_objects->setObjectName(QStringLiteral("lstObjects"));
    m_objects->setRootIsDecorated(false);
    m_objects->setAlternatingRowColors(true);
    m_objects->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_objects, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(640, 260);
    // With this window as the receiver, Qt drops the connection when the window is destroyed, so a
    // later clipboard change cannot reach a deleted dialog.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &frmClipboard::reload);
    ModGeneral::ApplyResourceFonts(this);
}

// Creates the window on first use and otherwise brings the existing one forward. The owner counts
// only at creation; on a later call with the window still open it is ignored. The explicit reload
// is needed because dataChanged reports only changes made after the window was built.
frmClipboard* frmClipboard::showWindow(QWidget* owner) {
    if (!g_window)
        g_window = new frmClipboard(owner ? owner->window() : nullptr);
    g_window->reload();
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return g_window;
}

void frmClipboard::reload() {
    // Deletes the old rows before any early return, so objects from the previous clipboard content
    // cannot stay under a new summary.
    m_objects->clear();
    clsClipboard clipboard;
    QString xml, format;
    if (!clipboard.GetClipboardObjectsAndFormat(xml, format)) {
        m_summary->setText(QStringLiteral(
            "The clipboard holds no objects. Choose rows in a workspace, then Edit > Copy (Ctrl+C) to paste copies "
            "of them or link them, or Edit > Select as source to link them with the Link menu."));
        m_objects->setHeaderLabels({QStringLiteral("Object")});
        return;
    }
    // A keyword is handled before the format name is parsed, since it has its own summary and
    // lists no objects.
    if (format == QLatin1String("ZYL_KEYWORD")) {
        m_summary->setText(QStringLiteral(
            "The clipboard holds a keyword taken from a keywords tab. Tools > Associate selected keyword gives it to "
            "the chosen object."));
        m_objects->setHeaderLabels({QStringLiteral("Object")});
        return;
    }
    QString type, status;
    // The result only selects between the copy and the link source wording; the type it yields is
    // the fallback for objects that carry none of their own.
    const bool copy = clipboard.ParseFormatName(QString(), format, type, status);
    const QList<ClipboardObject> objects = payloadObjects(xml);
    if (copy)
        m_summary->setText(
            QStringLiteral("Copied: %1. Edit > Paste a copy (Ctrl+V) makes copies of them (below the chosen row of a "
                           "structure, or in a collection); Edit > Paste as link (Ctrl+Shift+V) links them to the "
                           "chosen row.")
                .arg(objectCount(int(objects.size()))));
    else
        m_summary->setText(
            QStringLiteral("Selected as the link source: %1. The Link menu links them to the chosen row (as a child, "
                           "a reference, a material, ...); Edit > Paste as link (Ctrl+Shift+V) links them too.")
                .arg(objectCount(int(objects.size()))));

    // The columns: the object, then every field the objects carry (their keys, the fields of the
    // tree's own flags and fields that are empty in every object left out), by caption.
    QStringList fields;
    // Columns appear in the order in which a field is first met with a non-blank value. If the
    // first object has A.X = 1 and a blank A.Y, and the second has A.Y = 2, the columns are A.X,
    // then A.Y. A name without a dot is left out too. Keys are checked per object, so a field that
    // is a key in one object can still get a column from another.
    for (const ClipboardObject& object : objects)
        for (const auto& [name, value] : object.fields)
            if (!value.trimmed().isEmpty() && !fields.contains(name) && !object.keyNames.contains(name) &&
                !name.startsWith(QLatin1String("FLAGS.")) && name.contains(QLatin1Char('.')))
                fields << name;
    QStringList headers{QStringLiteral("Object")};
    for (const QString& field : std::as_const(fields))
        headers << modUserText::FieldCaption(field);
    // setHeaderLabels adds columns but does not remove any, so the count is set first; going from
    // five columns to three would otherwise leave two old ones.
    m_objects->setColumnCount(int(headers.size()));
    m_objects->setHeaderLabels(headers);
    QList<QTreeWidgetItem*> items;
    for (const ClipboardObject& object : objects) {
        QStringList texts{modUserText::ObjectText(object.type.isEmpty() ? type : object.type, object.keyValues)};
        for (const QString& field : std::as_const(fields)) {
            // Stays empty when the object lacks the field, and is appended all the same, so that
            // later values do not slide into the wrong column.
            QString value;
            for (const auto& [name, text] : object.fields)
                if (name == field) {
                    value = shownValue(name, text);
                    // The first field of that name wins if an object carries it twice.
                    break;
                }
            texts << value;
        }
        items << new QTreeWidgetItem(texts);
    }
    // The items are created without a parent; the tree takes ownership here, and clear() deletes
    // them on the next reload.
    m_objects->addTopLevelItems(items);
    for (int c = 0; c < m_objects->columnCount(); ++c)
        m_objects->resizeColumnToContents(c);
}

QString frmClipboard::summary() const { return m_summary->text(); }

// Gives each row as one line, cells in column order, for example "P1 | Bolt | 5". Empty cells are
// kept, so the position in the line still tells the column. The list is empty when the clipboard
// holds no objects or a keyword.
QStringList frmClipboard::objectLines() const {
    QStringList lines;
    for (int i = 0; i < m_objects->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_objects->topLevelItem(i);
        QStringList texts;
        for (int c = 0; c < m_objects->columnCount(); ++c)
            texts << item->text(c);
        lines << texts.join(QStringLiteral(" | "));
    }
    return lines;
}

}  // namespace zylsp
