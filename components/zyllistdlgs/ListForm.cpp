/*
 * Runs a modal pick list over the rows of a rowset. Init loads the optional texts and UI
 * definition that headings and buttons draw on; without it, field names and built-in button texts
 * are shown. Show takes a ready rowset or has fetchRows get one from the server, fills the dialog,
 * and leaves the choice in m_selected, an array whose row 0 holds the field names. A server
 * refusal is told in a message box and ends as False, while a configuration or connection failure
 * is thrown as an error.
 */
#include "ListForm.h"

#include "zyllistdlgs.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "clsCommWrapper2.h"
#include "modEnvironment.h"
#include "rowset/Recordset.h"
#include "xml/Xml.h"
#include "ResourceTexts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zyllistdlgs {

namespace {

// The client configuration file, found without regard to the case of its name.
QString clientConfigPath() {
    // The names are appended without a separator, so the folder path has to end in one.
    const QString folder = modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR"));
    const QString canonical = folder + QStringLiteral("ClientConfig.xml");
    if (QFileInfo(canonical).isFile()) return canonical;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (name.compare(QLatin1String("ClientConfig.xml"), Qt::CaseInsensitive) == 0) return folder + name;
    // Without a match the usual path is still answered, so that the load error in fetchRows names
    // the file expected.
    return canonical;
}

// A missing element and an empty one both give ""; a missing PortNumber therefore becomes port 0
// in fetchRows.
QString childText(const zyl::XmlNode& parent, const QString& name) {
    const zyl::XmlNode child = parent.selectSingleNode(name);
    return child.isNull() ? QString() : child.text().trimmed();
}

}  // namespace

// Order and duplicates are kept, since each entry becomes one column; empty parts are dropped, so
// " A ; B;" gives A and B.
QStringList splitFields(const QString& fields) {
    QStringList list;
    for (const QString& part : fields.split(QRegularExpression(QStringLiteral("[,;]")))) {
        const QString field = part.trimmed();
        if (!field.isEmpty()) list << field;
    }
    return list;
}

void ListForm::Init(const QString& strResourceFile, const QString& strUIDefinitionFile) {
    // Both sources are cleared first, so a second Init with empty names drops what an earlier one
    // loaded.
    m_resources.reset();
    if (!strResourceFile.isEmpty()) {
        std::shared_ptr<IRes> resources = zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"));
        resources->LoadResFile(strResourceFile);
        m_resources = resources;
    }
    m_haveUiDef = false;
    m_uiDef = zyl::XmlDocument();
    if (!strUIDefinitionFile.isEmpty()) {
        // Parsed into a local document: when the load fails, m_haveUiDef stays false and heading()
        // goes on with field names.
        zyl::XmlDocument uiDef;
        if (!uiDef.loadShared(strUIDefinitionFile))
            zyl::vbRaise(zyl::err::UserError, QStringLiteral(" Can not load file :") + strUIDefinitionFile);
        m_uiDef = uiDef;
        m_haveUiDef = true;
    }
}

// An answer equal to the key counts as no text, so the fallback is shown in its place.
QString ListForm::text(const QString& key, const QString& fallback) const {
    if (!m_resources || key.isEmpty()) return fallback;
    const QString answer = zyl::resText(*m_resources, key);
    return answer.isEmpty() || answer == key ? fallback : answer;
}

// Falls back step by step: resource text of the label, the label itself, then the field name. UI_L
// "User" without a resource file gives the heading "User".
QString ListForm::heading(const QString& field) const {
    if (!m_haveUiDef) return field;
    const zyl::XmlNode attribute = m_uiDef.selectSingleNode(QStringLiteral("//ATTR[@ID=") + zyl::xpathLiteral(field) + QLatin1Char(']'));
    if (attribute.isNull()) return field;
    QString label = attribute.getAttribute(QStringLiteral("UI_L"));
    if (label.isEmpty()) label = attribute.getAttribute(QStringLiteral("UI_LABEL"));
    return label.isEmpty() ? field : text(label, label);
}

// The reply of the request from the configured server, or "" after telling the user why
// there is none.
QString ListForm::fetchRows(const QString& request) {
    const QString path = clientConfigPath();
    zyl::XmlDocument config;
    if (!config.load(path) || config.documentElement().isNull())
        zyl::vbRaise(zyl::err::UserError, QStringLiteral("Unable to load file: ") + path);
    const zyl::XmlNode root = config.documentElement();
    const QString port = childText(root, QStringLiteral("PortNumber"));

    clsCommWrapper2 comm;
    if (!comm.Init(childText(root, QStringLiteral("ServerName")), port.toInt(), childText(root, QStringLiteral("ServletRelPath")),
                   childText(root, QStringLiteral("CommClassID")))) {
        const zyl::VbError error = comm.LastCommError();
        throw error;
    }
    QString code;
    QVariant message;
    const QString reply = comm.SendRequest(request, code, message);
    // Success is judged by the code alone; an empty reply with a success code also makes Show
    // answer False, but without a message.
    if (clsCommWrapper2::IsSuccessCode(code)) return reply;
    // The most telling reason comes first: the server's message, then the wrapper's last error,
    // then the bare code.
    QString why = zyl::vbText(message);
    if (why.isEmpty()) why = comm.LastCommError().description();
    if (why.isEmpty()) why = code;
    zyl::MsgBox(why, zyl::vb::OKOnly | zyl::vb::Critical, m_caption);
    return QString();
}

bool ListForm::Show(const QString& strRequest, const QString& strObjectType, const QString& strFields,
                    const QVariant& vPreselect) {
    Q_UNUSED(strObjectType);
    // Cleared before anything can fail, so no choice of an earlier call survives an error or a
    // cancel.
    m_selected = QVariant();
    const QStringList fields = splitFields(strFields);
    if (fields.isEmpty()) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("No fields to list"));

    zyl::setMousePointer(11);
    QString reply;
    try {
        // Text containing "rs:data" is taken as the rowset itself; no configuration file or server
        // is needed then.
        reply = strRequest.contains(QLatin1String("rs:data")) ? strRequest : fetchRows(strRequest);
    } catch (...) {
        // The pointer is set back here too, or an error from fetchRows would leave it changed.
        zyl::setMousePointer(0);
        throw;
    }
    zyl::setMousePointer(0);
    if (reply.isEmpty()) return false;

    // The rows.
    QList<QStringList> rows;
    // A reply that gives no recordset leaves the rows empty, and the dialog still opens.
    if (const std::unique_ptr<zyl::Recordset> records = zyl::Recordset::open(reply)) {
        QList<int> positions;  // of each requested field in the records, -1 when absent
        for (const QString& field : fields) {
            int position = -1;
            // The loop runs on after a match, so of several fields with the same name the last one
            // counts.
            for (int f = 0; f < records->Fields().Count(); ++f)
                if (records->Fields().Item(f).Name().compare(field, Qt::CaseInsensitive) == 0) position = f;
            positions << position;
        }
        for (; !records->eof(); records->MoveNext()) {
            QStringList values;
            // An absent field gives an empty cell, which keeps the later values under their own
            // headings.
            for (const int position : positions)
                values << (position < 0 ? QString() : zyl::vbText(records->Fields().Item(position).Value()));
            rows << values;
        }
    }
    QStringList preselected;
    if (zyl::IsArray(vPreselect)) preselected = zyl::toArray(vPreselect).toStringList();
    else if (!zyl::IsMissing(vPreselect) && !zyl::IsEmpty(vPreselect) && !zyl::IsNull(vPreselect)) preselected << zyl::vbText(vPreselect);

    // The dialog.
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmListForm"));
    dialog.setWindowTitle(m_caption);
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("lstObjects"));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    QStringList headings;
    for (const QString& field : fields) headings << heading(field);
    list->setHeaderLabels(headings);
    list->setSelectionMode(m_withChecked ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    for (const QStringList& values : rows) {
        // Items are appended in row order, so item i shows rows[i]. The choice is read back by
        // that index; sorting the list would break it.
        auto* item = new QTreeWidgetItem(list, values);
        // Preselection compares the first requested field only, and with regard to case.
        const bool chosen = preselected.contains(values.value(0));
        if (m_withChecked) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, chosen ? Qt::Checked : Qt::Unchecked);
        } else if (chosen && list->selectedItems().isEmpty()) {
            // Making the item current also selects it in single selection; later matches are then
            // passed over.
            list->setCurrentItem(item);
        }
    }
    // The only row of a list of one is the choice offered: it shows chosen, and OK takes it
    // (with the keys, Down has no other row to move to, so nothing could be chosen else).
    if (!m_withChecked && list->topLevelItemCount() == 1 && list->selectedItems().isEmpty())
        list->setCurrentItem(list->topLevelItem(0));
    list->header()->resizeSections(QHeaderView::ResizeToContents);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(text(QStringLiteral("BTN_OK"), QStringLiteral("OK")));
    buttons->button(QDialogButtonBox::Cancel)->setText(text(QStringLiteral("BTN_CANCEL"), QStringLiteral("Cancel")));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (!m_withChecked) {
        // With check boxes this is not connected, so a double click does not close the dialog.
        QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
        // Enter on the row that has the focus chooses it, chosen or merely current.
        QObject::connect(list, &QTreeWidget::itemActivated, &dialog, [&dialog](QTreeWidgetItem* item) {
            item->setSelected(true);
            dialog.accept();
        });
    }
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(600, 400);

    if (dialog.exec() != QDialog::Accepted) return false;

    // Row indexes in list order, not in the order the user picked them.
    QList<int> chosen;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (m_withChecked ? item->checkState(0) == Qt::Checked : item->isSelected()) chosen << i;
    }
    if (chosen.isEmpty()) return false;
    // The bounds are inclusive: two chosen rows of three fields give (0 To 2, 0 To 2), with the
    // names in row 0.
    zyl::VbArray selected = zyl::VbArray::make2(0, int(chosen.size()), 0, int(fields.size()) - 1);
    for (int j = 0; j < fields.size(); ++j) selected.set(0, j, fields[j]);
    // Shifted by one past the names: if only the third row is chosen, chosen is [2] and rows[2]
    // goes to row 1.
    for (int k = 0; k < chosen.size(); ++k)
        for (int j = 0; j < fields.size(); ++j) selected.set(k + 1, j, rows[chosen[k]].value(j));
    m_selected = zyl::vbArray(selected);
    return true;
}

}  // namespace zyllistdlgs

// Each creation makes its own form, so caption, check mode and choice are not shared between
// callers.
void registerZylListDlgsComponent() {
    zyl::registerComponent(QStringLiteral("zyllistdlgs.clsListForm"), [] { return std::make_shared<zyllistdlgs::ListForm>(); });
}
