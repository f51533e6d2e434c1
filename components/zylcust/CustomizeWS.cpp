#include "CustomizeWS.h"

#include "zylcust.h"
#include "CustomizeColumns.h"

#include "Automation.h"
#include "Variant.h"
#include "VbError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zylcust {

namespace {

const char* const kPanes[] = {"TRACEPANEL", "VIEWER", "PROPERTYPANEL"};
const char* const kPaneCaptions[] = {"Trace pane", "Viewer", "Property pane"};
// SpaceLayout1 to SpaceLayout4, as the workspace places its panes (ctlWorkspace_Layout.cpp).
const char* const kLayoutCaptions[] = {
    "Tree left; viewer above the property pane",
    "Tree above; viewer left of the property pane",
    "Tree above; viewer right of the property pane",
    "Tree left; viewer below the property pane",
};

zyl::XmlNode custChild(const zyl::XmlNode& parent, const QString& name) {
    for (const zyl::XmlNode& child : parent.elementChildren())
        if (child.nodeName() == name) return child;
    return zyl::XmlNode();
}

// The text of a node, empty when the node is missing: a tab or pane without ORDER or VISIBLE
// is shown with the defaults instead of failing the whole dialog.
QString custText(const zyl::XmlNode& node) {
    return node.isNull() ? QString() : node.text();
}

// The child of that name, made when missing.
zyl::XmlNode custEnsure(zyl::XmlDocument& doc, zyl::XmlNode parent, const QString& name) {
    zyl::XmlNode child = custChild(parent, name);
    if (child.isNull()) child = parent.appendChild(doc.createElement(name));
    return child;
}

zyl::XmlNode custTabs(const zyl::XmlDocument& doc) {
    return doc.selectSingleNode(QStringLiteral("/SPACE/COMPONENTS/PROPERTYPANEL/TABS"));
}

// One row of a list with a check box: the key it stands for and the caption the user reads.
struct CustRow {
    QString key;
    QString caption;
    bool checked = true;
};

// A list whose rows carry a check box and move up and down with two buttons.
QWidget* custOrderedList(QWidget* parent, const QString& name, const QList<CustRow>& rows) {
    auto* page = new QWidget(parent);
    auto* layout = new QHBoxLayout(page);
    auto* list = new QListWidget(page);
    list->setObjectName(name);
    for (const CustRow& row : rows) {
        auto* item = new QListWidgetItem(row.caption, list);
        item->setData(Qt::UserRole, row.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(row.checked ? Qt::Checked : Qt::Unchecked);
    }
    auto* buttons = new QVBoxLayout;
    auto* up = new QPushButton(QStringLiteral("\u2191"), page);
    up->setObjectName(name + QStringLiteral("Up"));
    auto* down = new QPushButton(QStringLiteral("\u2193"), page);
    down->setObjectName(name + QStringLiteral("Down"));
    QObject::connect(up, &QPushButton::clicked, list, [list] {
        const int row = list->currentRow();
        if (row <= 0) return;
        list->insertItem(row - 1, list->takeItem(row));
        list->setCurrentRow(row - 1);
    });
    QObject::connect(down, &QPushButton::clicked, list, [list] {
        const int row = list->currentRow();
        if (row < 0 || row >= list->count() - 1) return;
        list->insertItem(row + 1, list->takeItem(row));
        list->setCurrentRow(row + 1);
    });
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addStretch();
    layout->addWidget(list);
    layout->addLayout(buttons);
    return page;
}

void custListed(QListWidget* list, QStringList& order, QStringList& checked) {
    for (int i = 0; list && i < list->count(); ++i) {
        const QString key = list->item(i)->data(Qt::UserRole).toString();
        if (key.isEmpty()) continue;  // the line that says there is nothing to choose
        order << key;
        if (list->item(i)->checkState() == Qt::Checked) checked << key;
    }
}

}  // namespace

CustomizeWS::CustomizeWS(QObject* parent) : QObject(parent) {}

QVariant CustomizeWS::XmlDomDoc() const {
    return m_haveDocument ? QVariant::fromValue(m_document) : QVariant();
}

// A copy: the dialog never changes the caller's document.
void CustomizeWS::setXmlDomDoc(const QVariant& document) {
    m_haveDocument = false;
    m_document = zyl::XmlDocument();
    if (!document.canConvert<zyl::XmlDocument>()) return;
    m_haveDocument = m_document.loadXML(document.value<zyl::XmlDocument>().xml());
}

void CustomizeWS::CloseMe() {}

zyl::XmlNode CustomizeWS::fieldsNode(const zyl::XmlDocument& doc, const QString& tabId) {
    if (tabId.isEmpty()) return doc.selectSingleNode(QStringLiteral("/SPACE/COMPONENTS/MAIN/GRID_COLS"));
    const zyl::XmlNode tab = custChild(custTabs(doc), tabId);
    if (tab.isNull()) return zyl::XmlNode();
    const zyl::XmlNode rows = custChild(tab, QStringLiteral("GRID_ROWS"));
    return rows.isNull() ? custChild(tab, QStringLiteral("GRID_COLS")) : rows;
}

bool CustomizeWS::isAttributeTab(const zyl::XmlDocument& doc, const QString& tabId) {
    if (tabId.isEmpty()) return false;
    const zyl::XmlNode tab = custChild(custTabs(doc), tabId);
    return !tab.isNull() && custText(custChild(tab, QStringLiteral("TYPE"))).trimmed().compare(QLatin1String("ATTRIBUTE"), Qt::CaseInsensitive) == 0;
}

void CustomizeWS::applyAttributeRows(zyl::XmlDocument& doc, const QString& tabId, const QString& objectType,
                                     const QStringList& chosenInOrder) {
    zyl::XmlNode tab = custChild(custTabs(doc), tabId);
    if (tab.isNull()) return;
    zyl::XmlNode rows = custEnsure(doc, tab, QStringLiteral("GRID_ROWS"));
    rows.setAttribute(QStringLiteral("BASE_OBJECT"), objectType);
    for (const zyl::XmlNode& child : rows.elementChildren()) rows.removeChild(child);
    for (const QString& name : chosenInOrder)
        if (zyl::isXmlName(name)) rows.appendChild(doc.createElement(name));
}

QStringList CustomizeWS::tabNames(const zyl::XmlDocument& doc) {
    QList<QPair<int, QString>> tabs;
    const QList<zyl::XmlNode> children = custTabs(doc).isNull() ? QList<zyl::XmlNode>() : custTabs(doc).elementChildren();
    for (int i = 0; i < children.size(); ++i) {
        bool ok = false;
        const int order = custText(custChild(children[i], QStringLiteral("ORDER"))).toInt(&ok);
        tabs.append({ok ? order : 100000 + i, children[i].nodeName()});
    }
    std::stable_sort(tabs.begin(), tabs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList names;
    for (const auto& tab : tabs) names << tab.second;
    return names;
}

void CustomizeWS::applyMain(zyl::XmlDocument& doc, const QString& layout, bool trace, bool viewer, bool property) {
    zyl::XmlNode space = doc.documentElement();
    if (space.isNull()) return;
    custEnsure(doc, space, QStringLiteral("LAYOUT")).setText(layout);
    zyl::XmlNode components = custEnsure(doc, space, QStringLiteral("COMPONENTS"));
    const bool flags[] = {trace, viewer, property};
    for (int i = 0; i < 3; ++i) {
        zyl::XmlNode pane = custEnsure(doc, components, QString::fromLatin1(kPanes[i]));
        custEnsure(doc, pane, QStringLiteral("VISIBLE")).setText(flags[i] ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

void CustomizeWS::applyFields(zyl::XmlDocument& doc, const QString& tabId, const QStringList& keptInOrder) {
    zyl::XmlNode fields = fieldsNode(doc, tabId);
    if (fields.isNull()) return;
    QList<zyl::XmlNode> kept;
    for (const QString& name : keptInOrder) {
        zyl::XmlNode field = custChild(fields, name);
        // A field the tab did not list, chosen by the user: a new column or row (a grid's
        // columns have their width; the rows of an attributes grid have none).
        if (field.isNull() && zyl::isXmlName(name)) {
            field = doc.createElement(name);
            if (fields.nodeName() == QLatin1String("GRID_COLS"))
                field.setAttribute(QStringLiteral("WIDTH"), QString::number(kAddedColumnWidth));
        }
        if (!field.isNull()) kept << field;
    }
    for (const zyl::XmlNode& child : fields.elementChildren()) fields.removeChild(child);
    for (const zyl::XmlNode& field : kept) fields.appendChild(field);
}

void CustomizeWS::applyTabs(zyl::XmlDocument& doc, const QStringList& order, const QStringList& visible) {
    zyl::XmlNode tabs = custTabs(doc);
    if (tabs.isNull()) return;
    int position = 0;
    for (const QString& name : order) {
        zyl::XmlNode tab = custChild(tabs, name);
        if (tab.isNull()) continue;
        custEnsure(doc, tab, QStringLiteral("ORDER")).setText(QString::number(position++));
        custEnsure(doc, tab, QStringLiteral("VISIBLE"))
            .setText(visible.contains(name) ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

void CustomizeWS::Show(const QString& strCustTabID, const QString& ssTabId) {
    m_changeMade = false;
    if (!m_haveDocument) m_haveDocument = m_document.loadXML(m_currentXml);
    if (!m_haveDocument || m_document.documentElement().isNull())
        zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("No space document to customise"));
    const QString before = m_document.xml();

    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmCustomizeWS"));
    dialog.setWindowTitle(QStringLiteral("Customize workspace"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* tabs = new QTabWidget(&dialog);
    tabs->setObjectName(QStringLiteral("tabCustomize"));

    // Layout and panes.
    auto* main = new QWidget(tabs);
    main->setObjectName(QStringLiteral("CUST_TAB_MAIN"));
    auto* mainLayout = new QVBoxLayout(main);
    // The layouts and panes by what they look like ("Tree left, viewer above the property pane",
    // "Trace pane"), never by their stored names ("SpaceLayout1", "TRACEPANEL"), which the entries
    // keep as their data.
    auto* layouts = new QComboBox(main);
    layouts->setObjectName(QStringLiteral("cmbLayout"));
    for (int i = 0; i < 4; ++i) layouts->addItem(QString::fromUtf8(kLayoutCaptions[i]), QStringLiteral("SpaceLayout%1").arg(i + 1));
    const QString current = custText(m_document.selectSingleNode(QStringLiteral("/SPACE/LAYOUT")));
    layouts->setCurrentIndex(std::max(0, layouts->findData(current.isEmpty() ? m_layout : current)));
    mainLayout->addWidget(layouts);
    QCheckBox* paneBoxes[3];
    for (int i = 0; i < 3; ++i) {
        const QString pane = QString::fromLatin1(kPanes[i]);
        paneBoxes[i] = new QCheckBox(QString::fromUtf8(kPaneCaptions[i]), main);
        paneBoxes[i]->setObjectName(QStringLiteral("chk") + pane);
        const QString flag =
            custText(m_document.selectSingleNode(QStringLiteral("/SPACE/COMPONENTS/") + pane + QStringLiteral("/VISIBLE"))).trimmed();
        paneBoxes[i]->setChecked(flag == QLatin1String("1") || flag.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
        mainLayout->addWidget(paneBoxes[i]);
    }
    mainLayout->addStretch();
    tabs->addTab(main, QStringLiteral("Layout"));
    const int initialLayout = layouts->currentIndex();
    const bool initialPanes[3] = {paneBoxes[0]->isChecked(), paneBoxes[1]->isChecked(), paneBoxes[2]->isChecked()};

    // The fields of one property tab, or without one the columns of the main pane; then the
    // fields the UI definition offers beside them.
    QList<CustRow> fieldRows;
    const zyl::XmlNode fields = fieldsNode(m_document, ssTabId);
    // The attributes tab lists no rows of its own: it shows the object's attributes as the UI
    // definition says. Its fields are those attributes, ticked as shown; the user's choice
    // becomes the tab's row list (GRID_ROWS), which the tab then follows.
    const bool attributeRows = fields.isNull() && isAttributeTab(m_document, ssTabId);
    QStringList shownAttributes;
    if (attributeRows) {
        for (const ColumnOffer& offer : attributeOffers(m_pdmObject, m_uiXml)) {
            fieldRows.append({offer.key, offer.caption, offer.shown});
            if (offer.shown) shownAttributes << offer.key;
        }
    } else {
        for (const ColumnOffer& offer : columnOffers(fields, m_uiXml)) fieldRows.append({offer.key, offer.caption, offer.listed});
    }
    QWidget* fieldsPage = custOrderedList(tabs, QStringLiteral("lstFields"), fieldRows);
    if (fieldRows.isEmpty()) {
        // An empty list would leave the user wondering: the tab says why it is empty.
        auto* none = new QListWidgetItem(QStringLiteral("There are no fields to choose here."),
                                         fieldsPage->findChild<QListWidget*>(QStringLiteral("lstFields")));
        none->setFlags(Qt::NoItemFlags);
    }
    fieldsPage->setObjectName(QStringLiteral("CUST_TAB_FIELDS"));
    tabs->addTab(fieldsPage, QStringLiteral("Fields"));

    // The property tabs.
    QList<CustRow> tabRows;
    for (const QString& name : tabNames(m_document)) {
        const QString visible = m_document.selectSingleNode(QStringLiteral("/SPACE/COMPONENTS/PROPERTYPANEL/TABS")).isNull()
                                    ? QString()
                                    : custText(custChild(custChild(custTabs(m_document), name), QStringLiteral("VISIBLE")));
        // The user reads a tab by the caption the property pane gives it (its LABEL's text),
        // not by the element's name ("WHEREUSED"); a tab without a label, or whose label the
        // resources do not hold, goes by its name.
        const QString label = custText(custChild(custChild(custTabs(m_document), name), QStringLiteral("LABEL"))).trimmed();
        const QString caption = label.isEmpty() ? name : resourceCaption(label);
        tabRows.append({name, caption == label ? name : caption,
                        visible.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0});
    }
    QWidget* tabsPage = custOrderedList(tabs, QStringLiteral("lstTabs"), tabRows);
    tabsPage->setObjectName(QStringLiteral("CUST_TAB_TABS"));
    tabs->addTab(tabsPage, QStringLiteral("Tabs"));

    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->objectName() == strCustTabID) tabs->setCurrentIndex(i);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    dialog.resize(480, 360);
    // What each list offered, to tell later whether the user changed it.
    QStringList fieldsOrder, fieldsTicked, tabsOrder, tabsTicked;
    auto* fieldList = fieldsPage->findChild<QListWidget*>(QStringLiteral("lstFields"));
    auto* tabList = tabsPage->findChild<QListWidget*>(QStringLiteral("lstTabs"));
    custListed(fieldList, fieldsOrder, fieldsTicked);
    custListed(tabList, tabsOrder, tabsTicked);
    if (dialog.exec() != QDialog::Accepted) return;

    // The layout and pane flags are written only when one of them was changed, so a document
    // whose flags read "True" is not rewritten as "1" for nothing.
    bool mainChanged = layouts->currentIndex() != initialLayout;
    for (int i = 0; i < 3; ++i) mainChanged = mainChanged || paneBoxes[i]->isChecked() != initialPanes[i];
    if (mainChanged)
        applyMain(m_document, layouts->currentData().toString(), paneBoxes[0]->isChecked(), paneBoxes[1]->isChecked(),
                  paneBoxes[2]->isChecked());
    // Each list is written only when the user changed it (a tick or the order), as the pane
    // flags above: writing a list the user left alone rewrites what its document wrote in
    // another form (a tab without ORDER or VISIBLE, the order counted from 1, the columns' place
    // among the document's blanks), which made a plain OK a change and the workspace ask to be
    // saved on close.
    QStringList order, checked;
    custListed(fieldList, order, checked);
    const bool fieldsChanged = order != fieldsOrder || checked != fieldsTicked;
    if (!fields.isNull() && fieldsChanged)
        applyFields(m_document, ssTabId, checked);
    else if (attributeRows && checked != shownAttributes)
        applyAttributeRows(m_document, ssTabId, m_pdmObject, checked);
    order.clear();
    checked.clear();
    custListed(tabList, order, checked);
    if (order != tabsOrder || checked != tabsTicked)
        applyTabs(m_document, order, checked);
    m_changeMade = m_document.xml() != before;
}

}  // namespace zylcust

void registerZylCustomizeWSComponent() {
    zyl::registerComponent(zylcust::CustomizeWS::progId(), [] { return std::make_shared<zylcust::CustomizeWS>(); });
}
