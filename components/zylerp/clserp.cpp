/*
 * Shows the objects of a send in a modal window and, once the user confirms, records the send with
 * one server request. SendToERP resolves the mode, checks the table, fills the grid and after OK
 * builds the request from the collection's own values, not from the grid's texts. The caption
 * helpers therefore shape the display, while modeText, objectsFragment and paramsFragment shape
 * what is transmitted. The class keeps no state between calls, and its fragment builders are
 * static.
 */
#include "clserp.h"
#include "modUserText.h"

#include "zylerp.h"

#include "clsCommWrapper2.h"
#include "clsDate.h"
#include "modUserText.h"
#include "clsRequestWrapper.h"
#include "clsXmlWrapper.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "ResourceTexts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zylerp {

namespace {

// A resource text of the shared resources, or the fallback when they cannot be read.
QString erpText(const char* key, const QString& fallback) {
    // Creating the resource object and reading from it can both raise a VbError, and either one
    // ends in the fallback, so a window can open without the resources. Other exception types pass
    // through to the caller.
    try {
        const std::shared_ptr<IRes> res = zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"));
        const QString text = zyl::resText(*res, QString::fromLatin1(key));
        return text.isEmpty() ? fallback : text;
    } catch (const zyl::VbError&) {
        return fallback;
    }
}

// The caption of a send's mode (the captions the workspace names the modes by).
QString modeCaption(qint32 intMode) {
    // Without a resource text the mode's protocol text is shown instead, for example
    // "SendToIndProjForSelWBS" for mode 2.
    switch (intMode) {
    case 1: return erpText("LBL_ENG_STANDARD_TOOL", clserp::modeText(intMode));
    case 2: return erpText("LBL_WBS_OR_WP", clserp::modeText(intMode));
    case 3: return erpText("LBL_PROJECT_ITEM", clserp::modeText(intMode));
    case 4: return erpText("LBL_GENERIC_ITEM", clserp::modeText(intMode));
    default: return QString();
    }
}

// A field without a label shows its qualified name, so no row of the grid loses its heading.
QString fieldCaption(const QString& field) {
    const QString caption = modUserText::FieldCaption(field);
    return caption.isEmpty() ? field : caption;
}

// The field decides how the value reads. A date that cannot be converted falls through to the
// caption lookup instead of being shown as blank.
QString shownValue(const QString& field, const QString& value) {
    if (value.isEmpty()) return value;
    if (modUserText::FieldType(field).compare(QLatin1String("date"), Qt::CaseInsensitive) == 0) {
        const QString date = clsDate().ToDisplayDate(value);
        if (!date.isEmpty()) return date;
    }
    return modUserText::ValueCaption(field, value);
}

// Late-bound read of one parameter by key, so this code depends on an Item member and not on a
// concrete collection type.
QVariant erpItem(const QVariant& collection, const char* key) {
    return zyl::CallByName(collection, QStringLiteral("Item"), QVariantList{QString::fromLatin1(key)});
}

}  // namespace

clserp::clserp(QObject* parent) : QObject(parent) {}

// These texts travel to the server as MODE, so changing one changes the request. SendToERP takes
// the empty result as the sign of an unknown mode and stops before opening its window.
QString clserp::modeText(qint32 intMode) {
    switch (intMode) {
    case 1: return QStringLiteral("SEND2ERP");
    case 2: return QStringLiteral("SendToIndProjForSelWBS");
    case 3: return QStringLiteral("SendToIndProjForSelProjItem");
    case 4: return QStringLiteral("SendGenericStructure");
    default: return QString();
    }
}

// Each column after the first becomes one element. All loops use the table's own bounds, so a
// table need not start at 0, and one with nothing but the name column gives an empty OBJECTS
// element.
QString clserp::objectsFragment(const QString& objectType, const QVariant& fields) {
    clsXmlWrapper xml;
    const zyl::VbArray table = zyl::toArray(fields);
    QString out = QStringLiteral("<OBJECTS>");
    const int first = table.lbound(2) + 1;
    for (int c = first; c <= table.ubound(2); ++c) {
        // The first object has no number and counting starts at 0 with the second: with first = 1,
        // columns 1, 2 and 3 become IN_OBJECT, IN_OBJECT0 and IN_OBJECT1.
        const QString element =
            c == first ? QStringLiteral("IN_OBJECT") : QStringLiteral("IN_OBJECT") + QString::number(c - first - 1);
        out += QStringLiteral("<") + element + QStringLiteral(" ID=\"") + xml.xmlEncode(objectType) + QStringLiteral("\">");
        for (int f = table.lbound(1); f <= table.ubound(1); ++f) {
            const QString name = zyl::vbText(table.at(f, table.lbound(2)));
            // Field names come from the configuration: only plain names become elements.
            bool plain = !name.isEmpty();
            for (const QChar ch : name)
                plain = plain && (ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('.'));
            // The name is written as a tag without encoding, so one with a space or an angle
            // bracket would break the XML. Such a field is left out of every object and no error
            // is raised.
            if (!plain)
                continue;
            // Values are encoded here, so callers must pass them raw or they would be encoded
            // twice.
            out += QStringLiteral("<") + name + QStringLiteral(">") + xml.xmlEncode(zyl::vbText(table.at(f, c))) +
                   QStringLiteral("</") + name + QStringLiteral(">");
        }
        out += QStringLiteral("</") + element + QStringLiteral(">");
    }
    return out + QStringLiteral("</OBJECTS>");
}

// Takes raw texts as well: a project "P&1" goes out as "P&amp;1".
QString clserp::paramsFragment(const QString& mode, const QString& project) {
    clsXmlWrapper xml;
    return QStringLiteral("<PARAMS><MODE>") + xml.xmlEncode(mode) + QStringLiteral("</MODE><PROJECT_NAME>") +
           xml.xmlEncode(project) + QStringLiteral("</PROJECT_NAME></PARAMS>");
}

// A false result does not tell the caller which case occurred: unusable input and a cancelled
// window end silently, and a failed request has already shown its message.
bool clserp::SendToERP(qint32 intMode, QVariant& colParams) {
    const QString mode = modeText(intMode);
    const QVariant fields = erpItem(colParams, "FIELDS");
    const QString project = zyl::vbText(erpItem(colParams, "PROJECT_NAME"));
    const QString objectType = zyl::vbText(erpItem(colParams, "OBJECT_TYPE"));
    if (mode.isEmpty() || !zyl::IsArray(fields))
        return false;
    const zyl::VbArray table = zyl::toArray(fields);
    // The dimension count is tested first because the bounds of dimension 2 mean something only in
    // a two-dimensional table. Column bounds 0 to 0 hold just the names; 0 to 1 is the smallest
    // table with an object.
    if (table.dimensions() != 2 || table.ubound(2) <= table.lbound(2))
        return false;

    // The dialog lives on the stack and is the parent of the widgets created below, so they are
    // destroyed with it on every return.
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmErpSend"));
    dialog.setWindowTitle(erpText("LBL_ERP_SEND_TITLE", QStringLiteral("Send to ERP")));
    auto* layout = new QVBoxLayout(&dialog);
    // The window reads as the user names things: the send by its caption, each field by its
    // label, a listed value by its caption, a date in the user's form (the server's texts are
    // what is sent).
    auto* modeLabel = new QLabel(QStringLiteral("Send as: ") + modeCaption(intMode), &dialog);
    modeLabel->setObjectName(QStringLiteral("lblMode"));
    auto* projectLabel =
        new QLabel(erpText("LBL_PROJECT_ID", QStringLiteral("Project")) + QStringLiteral(": ") + project, &dialog);
    projectLabel->setObjectName(QStringLiteral("lblProject"));
    auto* grid = new QTableWidget(&dialog);
    grid->setObjectName(QStringLiteral("grdFields"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both bounds are inclusive, hence the + 1. The grid counts from 0, so the lower bounds are
    // added back when a cell is read.
    const int rows = table.ubound(1) - table.lbound(1) + 1;
    const int columns = table.ubound(2) - table.lbound(2) + 1;
    grid->setRowCount(rows);
    grid->setColumnCount(columns);
    for (int f = 0; f < rows; ++f) {
        const QString field = zyl::vbText(table.at(table.lbound(1) + f, table.lbound(2)));
        for (int c = 0; c < columns; ++c) {
            const QString value = zyl::vbText(table.at(table.lbound(1) + f, table.lbound(2) + c));
            // The grid takes ownership of each item. Column 0 holds field names and needs the
            // label lookup; the other columns hold values.
            grid->setItem(f, c, new QTableWidgetItem(c == 0 ? fieldCaption(field) : shownValue(field, value)));
        }
    }
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->resizeColumnsToContents();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // The button box only emits signals; without these two connections its buttons would not end
    // exec().
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(modeLabel);
    layout->addWidget(projectLabel);
    layout->addWidget(grid);
    layout->addWidget(buttons);
    dialog.resize(560, 320);
    // Closing the window or pressing Escape also counts as a rejection, and up to here nothing has
    // been sent.
    if (dialog.exec() != QDialog::Accepted)
        return false;

    clsRequestWrapper request;
    request.setobjects(objectsFragment(objectType, fields));
    request.setparams(paramsFragment(mode, project));
    const QString text = request.buildrequest(QStringLiteral("RecordErpSend"));
    clsCommWrapper2 comm;
    QString code;
    QVariant messages;
    // The call fills code and messages, and the code alone decides the outcome.
    comm.SendRequest(text, code, messages);
    if (clsCommWrapper2::IsSuccessCode(code))
        return true;
    // The explanation is taken from the server's messages, then from the communication layer's
    // last error, and as a last resort the bare code is shown.
    QString why = zyl::vbText(messages);
    if (why.isEmpty())
        why = comm.LastCommError().description();
    zyl::MsgBox(why.isEmpty() ? code : modUserText::UserMessage(why), zyl::vb::OKOnly | zyl::vb::Critical, dialog.windowTitle());
    return false;
}

}  // namespace zylerp

void registerZylErpComponent() {
    // The factory captures nothing and builds an instance only when one is requested.
    zyl::registerComponent(zylerp::clserp::progId(), [] { return std::make_shared<zylerp::clserp>(); });
}
