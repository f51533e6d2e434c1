/*
 * Lets the user reorder, hide and add grid columns in a modal list and writes the result into the
 * settings document. The document has to be set before Show, which finds the node, fills the list
 * from zylcust::columnOffers and, on OK, reduces the rows to two key lists. Apply takes just the
 * node and those lists, so it works without a dialog or an instance. The XML is not touched until
 * Apply runs, which is why Cancel needs no undo.
 */
#include "CustomizeTL.h"

#include "CustomizeColumns.h"

#include "Dialogs.h"


#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QList<zyl::XmlNode> customizeColumns(const zyl::XmlNode& fields) {
    QList<zyl::XmlNode> out;
    for (const zyl::XmlNode& child : fields.elementChildren())
        if (!child.nodeName().startsWith(QLatin1Char('_'))) out << child;
    return out;
}

}  // namespace

CustomizeTL::CustomizeTL(QObject* parent) : QObject(parent) {}

void CustomizeTL::setXmlDomDoc(const QVariant& document) {
    // A variant of any other type is ignored, and the document held before stays in place.
    if (document.metaType() == QMetaType::fromType<zyl::XmlDocument>()) m_document = document.value<zyl::XmlDocument>();
}

// Settles the full order in a list first and only then rewrites the node. With children _X, A, B,
// C, order C, A and hidden A, the node ends as _X, C, A, B, where A has "False", C and B have
// "True", and _X is left alone.
void CustomizeTL::Apply(const zyl::XmlNode& fields, const QStringList& order, const QStringList& hidden) {
    const QList<zyl::XmlNode> columns = customizeColumns(fields);
    QList<zyl::XmlNode> ordered;
    for (const QString& key : order) {
        bool found = false;
        for (const zyl::XmlNode& c : columns)
            if (c.nodeName() == key && !ordered.contains(c)) {
                ordered << c;
                found = true;
            }
        // A field the grid did not list, chosen to be shown: a new column.
        if (!found && !hidden.contains(key) && zyl::isXmlName(key)) ordered << zylcust::addColumn(fields, key);
    }
    // Columns that order does not name follow in their present sequence, so an incomplete list
    // loses none.
    for (const zyl::XmlNode& c : columns)
        if (!ordered.contains(c)) ordered << c;
    zyl::XmlNode parent = fields;
    for (zyl::XmlNode c : ordered) {
        // Removing and appending each one in turn moves it to the end, so after the loop the
        // columns stand in the order of the list, behind any elements that are not columns.
        parent.removeChild(c);
        parent.appendChild(c);
        if (hidden.contains(c.nodeName()))
            c.setAttribute(QStringLiteral("VISIBLE"), QStringLiteral("False"));
        else
            c.setAttribute(QStringLiteral("VISIBLE"), QStringLiteral("True"));
    }
}

void CustomizeTL::Show(const QString& strXPath, const QString& strTitle) {
    m_changeMade = false;
    const zyl::XmlNode fields = m_document.selectSingleNode(strXPath);
    // A document without the columns asked for says so, where returning without a word left
    // the user's click unanswered.
    if (fields.isNull()) {
        zyl::MsgBox(QStringLiteral("There are no columns to customize here."), zyl::vb::Information,
                    strTitle.isEmpty() ? QStringLiteral("Customize columns") : strTitle);
        return;
    }
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmCustomizeTL"));
    dialog.setWindowTitle(strTitle);
    auto* layout = new QVBoxLayout(&dialog);
    auto* row = new QHBoxLayout;
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstColumns"));
    for (const zylcust::ColumnOffer& offer : zylcust::columnOffers(fields, m_uiXml)) {
        auto* item = new QListWidgetItem(offer.caption, list);
        // The key travels with the row, because the caption may be resource text from which the
        // element name cannot be recovered.
        item->setData(Qt::UserRole, offer.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(offer.shown ? Qt::Checked : Qt::Unchecked);
    }
    row->addWidget(list, 1);
    auto* buttons = new QVBoxLayout;
    auto* up = new QPushButton(QStringLiteral("Up"), &dialog);
    up->setObjectName(QStringLiteral("cmdUp"));
    auto* down = new QPushButton(QStringLiteral("Down"), &dialog);
    down->setObjectName(QStringLiteral("cmdDown"));
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addStretch(1);
    row->addLayout(buttons);
    layout->addLayout(row);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(box);
    // currentRow is -1 with nothing selected, and a step past either end is dropped: with three
    // rows, Down on row 2 gives 3 and returns. takeItem hands the item over without deleting it,
    // so it must be inserted again; selecting the new row lets repeated clicks carry the same
    // column on.
    const auto move = [list](int by) {
        const int at = list->currentRow();
        if (at < 0 || at + by < 0 || at + by >= list->count()) return;
        QListWidgetItem* item = list->takeItem(at);
        list->insertItem(at + by, item);
        list->setCurrentRow(at + by);
    };
    QObject::connect(up, &QPushButton::clicked, &dialog, [move] { move(-1); });
    QObject::connect(down, &QPushButton::clicked, &dialog, [move] { move(1); });
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return;
    QStringList order, hidden;
    for (int i = 0; i < list->count(); ++i) {
        const QString key = list->item(i)->data(Qt::UserRole).toString();
        order << key;
        // An offered field left unticked lands here as well, which is what keeps Apply from adding
        // it as a column.
        if (list->item(i)->checkState() == Qt::Unchecked) hidden << key;
    }
    Apply(fields, order, hidden);
    // Set on OK even when no row was changed; Cancel and a missing node return earlier and leave
    // it false.
    m_changeMade = true;
}
