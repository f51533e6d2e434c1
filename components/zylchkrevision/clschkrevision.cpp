/*
 * Builds a modal tree of the revisions the server holds for a list of root objects and keeps the
 * ones the user checks. Show reads each root through late-bound property calls, has revisionsOf
 * query the server for it, and uses isNewer to mark the rows that come after the root's own
 * revision. All queries run before the dialog opens, so a failed request raises out of Show and no
 * dialog appears. The outcome stays in m_action and m_selected, which the caller reads after Show
 * returns.
 */
#include "clschkrevision.h"

#include "zylchkrevision.h"

#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsUtils.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zylchkrevision {

clschkrevision::clschkrevision(QObject* parent) : QObject(parent) {}

bool clschkrevision::isNewer(const QString& a, const QString& b) {
    // Length decides first, so "10" comes after "9" and "AA" after "Z", which a plain string
    // comparison would reverse. Equal revisions are not newer.
    if (a.size() != b.size()) return a.size() > b.size();
    return a > b;
}

QList<QStringList> clschkrevision::revisionsOf(const QString& objectType, const QStringList& keyNames,
                                               const QString& firstValue) {
    QList<QStringList> revisions;
    if (keyNames.isEmpty()) return revisions;
    // One row per key field, with the name in column 0 and "TRG" in column 1.
    zyl::VbArray fields = zyl::VbArray::make2(0, int(keyNames.size()) - 1, 0, 1);
    for (int i = 0; i < keyNames.size(); ++i) {
        fields.set(i, 0, keyNames[i]);
        fields.set(i, 1, QStringLiteral("TRG"));
    }
    clsUtils utils;
    clsRequestWrapper request;
    // The value goes into the request encoded, as a plain "EQU" value.
    request.setobjects(utils.getObjectsXmlForQueryByKeys(objectType, zyl::vbArray(fields),
                                                         zyl::vbArray(zyl::VbArray::fromStrings({keyNames.first()})),
                                                         zyl::vbArray(zyl::VbArray::fromStrings({firstValue})), QString(),
                                                         false));
    clsCommWrapper2 comm;
    QString code;
    QVariant messages;
    const QString reply = comm.SendRequest(request.buildrequest(QStringLiteral("SelkoQuery")), code, messages);
    // The error carries the server's message text, or the bare code when that text is empty.
    if (!clsCommWrapper2::IsSuccessCode(code))
        zyl::vbRaise(zyl::err::UserError, zyl::vbText(messages).isEmpty() ? code : zyl::vbText(messages));
    auto records = zyl::Recordset::open(reply);
    // No match is not an error: the root still gets its node, just without children.
    if (!records || records->RecordCount() == 0) return revisions;
    for (records->MoveFirst(); !records->eof(); records->MoveNext()) {
        QStringList values;
        for (const QString& name : keyNames) values << zyl::vbText(records->Fields().Item(name).Value());
        // Only this object's revisions: a key holding a wildcard character is a pattern to
        // the server and may answer other objects too.
        if (values.first() != firstValue) continue;
        // Prepending reverses the reply: A, B, C becomes C, B, A.
        revisions.prepend(values);  // the server answers oldest first
    }
    return revisions;
}

void clschkrevision::Show() {
    // Clearing both results first means that a cancel or a raised error leaves action 0 and an
    // empty selection, not those of an earlier call.
    m_action = 0;
    m_selected = zyl::Collection();
    if (!m_roots) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("No root objects"));
    const qint32 count = zyl::CLng(zyl::GetProperty(m_roots, QStringLiteral("Count")));

    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmChkRevision"));
    dialog.setWindowTitle(QStringLiteral("Check revisions"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* tree = new QTreeWidget(&dialog);
    tree->setObjectName(QStringLiteral("lstRevisions"));
    tree->setHeaderLabels({QStringLiteral("Object"), QStringLiteral("Revision"), QString()});
    QStringList keyNames;
    for (qint32 i = 1; i <= count; ++i) {
        QObject* root = zyl::toObject(zyl::CallByName(m_roots, QStringLiteral("Item"), QVariantList{i}));
        QStringList names, values;
        const zyl::VbArray k = zyl::toArray(zyl::GetProperty(root, QStringLiteral("Keys")));
        const zyl::VbArray v = zyl::toArray(zyl::GetProperty(root, QStringLiteral("Values")));
        // The loops run from lbound to ubound, so the arrays need not start at 0.
        for (int j = k.lbound(); j <= k.ubound(); ++j) names << zyl::vbText(k.at(j));
        for (int j = v.lbound(); j <= v.ubound(); ++j) values << zyl::vbText(v.at(j));
        // A root without key names or values gets no node and no request.
        if (names.isEmpty() || values.isEmpty()) continue;
        if (keyNames.isEmpty()) keyNames = names;
        auto* node = new QTreeWidgetItem(tree, {values.join(QLatin1Char(' '))});
        // Index 1 is the revision. A root with a single value yields an empty string here, and any
        // non-empty revision then counts as newer.
        const QString own = values.value(1);
        for (const QStringList& revision : revisionsOf(m_objectType, names, values.first())) {
            auto* item = new QTreeWidgetItem(node, {revision.first(), revision.value(1)});
            const bool newer = revision.size() > 1 && isNewer(revision.value(1), own);
            if (newer) item->setText(2, QStringLiteral("newer"));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            // The row keeps the full key values, because its columns show only the first two.
            item->setData(0, Qt::UserRole, revision);
        }
        node->setExpanded(true);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    QPushButton* add = buttons->addButton(QStringLiteral("Add"), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("btnAdd"));
    QPushButton* replace = buttons->addButton(QStringLiteral("Replace"), QDialogButtonBox::AcceptRole);
    replace->setObjectName(QStringLiteral("btnReplace"));
    // Both buttons have the accept role, so the dialog result alone can't tell them apart; chosen
    // records which one was clicked.
    qint32 chosen = 0;
    QObject::connect(add, &QPushButton::clicked, &dialog, [&] { chosen = 1; dialog.accept(); });
    QObject::connect(replace, &QPushButton::clicked, &dialog, [&] { chosen = 2; dialog.accept(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(tree);
    layout->addWidget(buttons);
    dialog.resize(420, 360);
    if (dialog.exec() != QDialog::Accepted) return;
    // Reached only after Add or Replace. With nothing checked, the action is still set and the
    // selection stays empty.
    m_action = chosen;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tree->topLevelItem(i);
        for (int j = 0; j < node->childCount(); ++j)
            if (node->child(j)->checkState(0) == Qt::Checked)
                m_selected.Add(zyl::vbArray(zyl::VbArray::fromStrings(node->child(j)->data(0, Qt::UserRole).toStringList())));
    }
}

}  // namespace zylchkrevision

// Has to run before the component is created by its identifier; each creation then makes a new
// instance with its own roots and results.
void registerZylChkRevisionComponent() {
    zyl::registerComponent(zylchkrevision::clschkrevision::progId(),
                           [] { return std::make_shared<zylchkrevision::clschkrevision>(); });
}
