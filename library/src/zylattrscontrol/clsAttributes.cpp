/*
 * Carries the behaviour behind the rows of an attributes grid: loading it, checking mandatory
 * rows, offering lists and buttons in cells, keeping dependent values in step and running the
 * picker or component a row names. The grid itself is the shared state: it is reached through the
 * control, one row is one attribute, and columns are found by key. An edit passes through
 * setCellEditor, which refreshes the row's identifier, then its dependents, then applies the rules
 * for single attributes. Pickers mostly store through the control's SetAttributeProperty, while
 * dependency updates write the cells directly. Components that answer later are kept as members
 * and report through clsAttributesEvents.
 */
#include "clsAttributes.h"
#include "ObjectAs.h"
#include "IAttributesControl.h"
#include "ICommWrapper.h"
#include "ResourceTexts.h"

#include "clsAttributesEvents.h"
#include "clsAttributesGrid.h"
#include "clsDependency.h"
#include "clsListDlgsWrapper.h"
#include "modAttrsControl.h"

#include "Dialogs.h"
#include "IEditorComponents.h"
#include "Dispatch.h"
#include "IDatePicker.h"
#include "FlexGrid.h"
#include "FlexGridConstants.h"
#include "FlexGridModel.h"
#include "Logging.h"
#include "ModGeneral.h"
#include "Variant.h"
#include "VbError.h"
#include "clsCommWrapper2.h"
#include "clsObjDefWrapper.h"
#include "clsQueryWrapper.h"
#include "clsRequestWrapper.h"
#include "clsUtils.h"
#include "modEnvironment.h"
#include "modUserText.h"
#include "clsXmlWrapper.h"
#include "xml/Xml.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// Colours are numbers with red in the lowest byte, so 0xFF is full red.
constexpr qint64 kRed = 0xFF;
constexpr qint64 kBlack = 0;

// Reads a cell by column key. A grid without the column raises an error instead of being read at
// column -1, so code that treats a column as optional has to ask ColIndex first, as textLimit and
// updateAttrValue do.
QString text(const zyl::FlexGridModel& grid, int row, const char* key) {
    const int col = grid.ColIndex(QLatin1String(key));
    if (col < 0) zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("The grid has no column ") + QLatin1String(key));
    return grid.TextMatrix(row, col);
}

// Writes under the same rule as text(): the column must exist. The cell is set directly, without
// going through the control.
void setText(zyl::FlexGridModel& grid, int row, const char* key, const QString& value) {
    const int col = grid.ColIndex(QLatin1String(key));
    if (col < 0) zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("The grid has no column ") + QLatin1String(key));
    grid.setTextMatrix(row, col, value);
}

}  // namespace

clsAttributes::clsAttributes() = default;

// Released in this order: the send-to-production and maximum-duration components, the
// control, the query manager, the generic components.
clsAttributes::~clsAttributes() {
    objSendToProduction.reset();
    objMaxDuration.reset();
    m_control.clear();
    QueryManager.reset();
    m_components.clear();
}

// The control through its interface: 91 for none, 13 for an object of another kind.
IAttributesControl& clsAttributes::control() const { return zyl::attributesControl(m_control.data()); }

// Made at the first use and then kept, so that all connections end in the same receiver. The three
// callbacks capture this object, which is why the receiver is owned here and must not be handed to
// anything that outlives it.
clsAttributesEvents& clsAttributes::events() {
    if (!m_events) {
        m_events = std::make_unique<clsAttributesEvents>();
        m_events->onDialogCompleted = [this](const QString& results) { QueryManager_DialogCompleted(results); };
        m_events->onMaxDuration = [this] { objMaxDuration_MaxDurationMethod(); };
        m_events->onSendToProduction = [this] { objSendToProduction_SendTOProductionMethod(); };
    }
    return *m_events;
}

// The control may answer with the grid view or with its model; both lead to the model. The result
// is never null, because no control, no grid and an object of another kind each raise, and the
// callers dereference it without a test.
zyl::FlexGridModel* clsAttributes::controlGrid() const {
    if (!m_control) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The attributes have no control"));
    QObject* grid = control().Grid();
    if (auto* model = qobject_cast<zyl::FlexGridModel*>(grid)) return model;
    if (auto* view = qobject_cast<zyl::FlexGrid*>(grid)) return view->model();
    zyl::vbRaise(zyl::err::ObjectRequired, QStringLiteral("The control has no grid"));
}

// Walks all rows below the headings, colours the mark of each one and collects the labels of those
// that lack a value. True clears strFields; False after a finished check fills it. False after an
// error leaves strFields as the caller passed it, so the text alone does not tell what happened.
bool clsAttributes::checkMandatory(zyl::FlexGridModel& grid, QString& strFields) {
    try {
        const bool multiUpdate =
            m_control && control().ObjectState() == ObjectStates::MultiUpd;
        const int markCol = grid.ColIndex(QStringLiteral("MANDATORY_INDICATION"));
        QStringList captions;
        int firstMissing = -1;
        for (int r = 1; r < grid.Rows(); ++r) {
            // An empty visibility is stored as "False" before it is converted. Such a row counts
            // as hidden from then on and cannot be reported as missing.
            if (text(grid, r, "VISIBLE").isEmpty()) setText(grid, r, "VISIBLE", QStringLiteral("False"));
            // Every row's "VISIBLE" is read, mandatory or not: one that is no Boolean ends the
            // check.
            const bool visible = zyl::CBool(text(grid, r, "VISIBLE"));
            // All four conditions must hold. In the multi-update state a visible mandatory row
            // with an empty value is reported only when its "UI_UPDATED" is "1"; with an empty
            // mark the same row passes. In the other states the mark is not looked at.
            const bool missing = text(grid, r, "MANDATORY") == QLatin1String("1") && visible &&
                                 text(grid, r, "VALUE").isEmpty() &&
                                 !(multiUpdate && text(grid, r, "UI_UPDATED") != QLatin1String("1"));
            // Tested inside the loop, so a grid that has nothing below row 0 passes even without
            // this column.
            if (markCol < 0) zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("The grid has no mark column"));
            if (missing) {
                captions << text(grid, r, "LABEL");
                if (firstMissing < 0) {
                    firstMissing = r;
                    // Scrolls to the first missing row only; later ones are marked without moving
                    // the view again.
                    grid.setTopRow(r);
                }
                grid.setCell(zyl::flex::cpForeColor, r, markCol, QVariant(kRed));
            } else {
                // Written for rows in order too, so that a row filled since the last check loses
                // its red mark.
                grid.setCell(zyl::flex::cpForeColor, r, markCol, QVariant(kBlack));
            }
        }
        if (captions.isEmpty()) {
            strFields.clear();
            return true;
        }
        QString fields;
        // Missing rows labelled "Name" and "Unit" give two lines, "*  Name" and "*  Unit", each
        // ended by a line feed.
        for (const QString& caption : captions) fields += QStringLiteral("*  ") + caption + QLatin1Char('\n');
        strFields = fields;
        // The current row moves last, when all marks are set and the text is filled, so anything
        // that reacts to the move finds the check complete.
        grid.setRow(firstMissing);
        return false;
    } catch (...) {
        zyl::logSkippedStep(lcAttrs(), "clsAttributes:checkMandatory", QStringLiteral("the mandatory check (answered False)"));
        return false;
    }
}

// Applies the item-class rule to the stored value of a loaded grid. The first class row decides:
// "WBS" and "WP" make the element identifier mandatory, while any other class, an empty one
// included, takes the demand away. Without a class row, or for another object type, nothing is
// changed. setCellEditor applies the same rule to the text being typed.
void clsAttributes::getItemClassValues() {
    zyl::FlexGridModel& grid = *controlGrid();
    if (control().ObjectType() != QLatin1String("ITEM")) return;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        if (text(grid, r, "ATTR_NAME") != QLatin1String("ITEM.ITEM_CLASS")) continue;
        const QString itemClass = text(grid, r, "VALUE");
        setMandatoryMarks(itemClass == QLatin1String("WBS") || itemClass == QLatin1String("WP"));
        return;
    }
}

// Only the element-identifier row changes. The whole-grid editing switch is left as it is:
// switching it off for an item of another class made every row of the grid read-only,
// while the rule concerns this one row (its "EDITABLE" and colour already say so).
void clsAttributes::setMandatoryMarks(bool blnMandatory) {
    zyl::FlexGridModel& grid = *controlGrid();
    for (int r = 1; r < grid.Rows(); ++r) {
        if (text(grid, r, "ATTR_NAME") != QLatin1String("ITEM.ELEMENT_ID")) continue;
        // The editing switch, the demand, the star and the background belong together; changing
        // one alone would show the user a rule that the check does not follow.
        setText(grid, r, "EDITABLE", blnMandatory ? QStringLiteral("True") : QStringLiteral("False"));
        // checkMandatory compares with exactly "1", so "0" lets an empty element identifier pass.
        setText(grid, r, "MANDATORY", blnMandatory ? QStringLiteral("1") : QStringLiteral("0"));
        setText(grid, r, "MANDATORY_INDICATION", blnMandatory ? QStringLiteral("*") : QString());
        const int valueCol = grid.ColIndex(QStringLiteral("DISPLAY_VALUE"));
        grid.setCell(zyl::flex::cpBackColor, r, valueCol,
                     QVariant(qint64(blnMandatory ? clsAttributesGrid::kWindowBackground : clsAttributesGrid::kButtonFace)));
        return;
    }
}

// Looks the attribute up by its full name and answers the stored value, not the shown text. An
// empty answer has three possible causes: no such row, an empty value, or an error already shown
// in the box. Callers cannot tell them apart; getCategoryParams takes each of them as "no
// category".
QString clsAttributes::GetAttrValueByKey(const QString& strKey) {
    try {
        zyl::FlexGridModel& grid = *controlGrid();
        for (int r = 1; r < grid.Rows(); ++r)
            if (text(grid, r, "ATTR_NAME") == strKey) return text(grid, r, "VALUE");
        return QString();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes:GetAttrValueByKey"));
        return QString();
    }
}

// Turns the shown description of a user-defined list value into its identifier and stores that in
// "ZZ_VALUE_ID". The shown text must be up to date when this runs. Rows that refer to another
// class are left alone, so their identifier stays whatever it was.
void clsAttributes::SetUdtypeValIdByDesc(zyl::FlexGridModel& grid, int row) {
    try {
        if (text(grid, row, "CLASS_REFERENCE") != QLatin1String("ZZ_UDCDTYPE")) return;
        clsObjDefWrapper definitions;
        const QString id = definitions.getUdTypeValueByDesc(text(grid, row, "ATTR_REFERENCE"), text(grid, row, "DISPLAY_VALUE"));
        setText(grid, row, "ZZ_VALUE_ID", id);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes:SetUdtypeValIdByDesc"));
    }
}

bool clsAttributes::getPrefUseCatID() {
    try {
        clsObjDefWrapper definitions;
        // Anything other than exactly "No" counts as in use, so an empty preference or "no" in
        // small letters answers True. Only an error answers False.
        return definitions.getPrefValueByName(QStringLiteral("CATEGORY_ID_IN_USE")) != QLatin1String("No");
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes:getPrefUseCatID"));
        return false;
    }
}

// Reads the form that ReturnDefaultDataAsXml writes: children of the root, each with an attribute
// name and a default value. Defaults whose name has no row in the grid are ignored. Nothing is
// caught here, so an error reaches the caller while the rows before it already hold their new
// values.
void clsAttributes::applyDefaultValues(zyl::FlexGridModel& grid, const QString& strXml) {
    clsXmlWrapper document;
    QString errText;
    document.loadXml(strXml, errText);
    const zyl::XmlNode root = document.getRootNode();
    // Whether the text could be read is judged by the root element; the parser's own message goes
    // into the error raised here.
    if (root.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The defaults are not XML: ") + errText);
    const QList<zyl::XmlNode> children = root.elementChildren();
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        const QString name = text(grid, r, "ATTR_NAME");
        for (const zyl::XmlNode& child : children) {
            const zyl::XmlNode attrName = child.getAttributeNode(QStringLiteral("ATTR_NAME"));
            // Tested as the children are passed over, so a nameless child is an error only for a
            // row that gets as far as it. A row whose match stands before it is done first.
            if (attrName.isNull())
                zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("A default names no attribute"));
            if (attrName.text() != name) continue;
            const zyl::XmlNode value = child.getAttributeNode(QStringLiteral("DEFAULT_VALUE"));
            if (value.isNull())
                zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The default of ") + name + QStringLiteral(" has no value"));
            control().SetAttributeProperty(name, QStringLiteral("VALUE"), value.text(), true);
            // The first default of a name wins; a second one for the same attribute is not looked
            // at.
            break;
        }
    }
}

// Writes the stored values as the text that applyDefaultValues reads back. Rows with an empty
// value are written too, so applying the result sets those attributes to empty instead of leaving
// them alone. An error gives an empty text, not half a document.
QString clsAttributes::ReturnDefaultDataAsXml(zyl::FlexGridModel& grid) {
    try {
        QString xml = QStringLiteral("<ATTRS>");
        for (int r = 1; r < grid.Rows(); ++r) {
            const QString name = text(grid, r, "ATTR_NAME");
            if (name.isEmpty()) continue;
            // The name is encoded too: an attribute name is an identifier, but a name with a
            // quote or "<" would otherwise make the text unreadable.
            xml += QStringLiteral("<ATTR ATTR_NAME=\"") + zyl::xmlEncode(name) + QStringLiteral("\" DEFAULT_VALUE=\"") +
                   zyl::xmlEncode(text(grid, r, "VALUE")) + QStringLiteral("\" />");
        }
        return xml + QStringLiteral("</ATTRS>");
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes:ReturnDefaultDataAsXml"));
        return QString();
    }
}

// ---- Value lists and dependent attributes --------------------------------------------

QString clsAttributes::getListFromRecordset(const QString& strXml, const QString& strField) {
    // A list begins and ends with a bar: the values "kg" and "lb" give "|kg|lb|", and no records
    // give "|" alone. SetComboListToCell relies on this form when it tests for an empty list and
    // cuts off the first character.
    if (strXml.isEmpty()) return QStringLiteral("|");
    clsXmlWrapper xml;
    std::unique_ptr<zyl::Recordset> recordset = xml.getRecordset(strXml);
    if (!recordset) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("The list is not a rowset"));
    QString list;
    // Fields are compared by name in each record. A record without the field adds nothing, and
    // equal values of several records are all kept.
    for (; !recordset->eof(); recordset->MoveNext()) {
        const int fields = recordset->Fields().Count();
        for (int i = 0; i < fields; ++i)
            if (recordset->Fields().Item(i).Name() == strField)
                list += QLatin1Char('|') + zyl::vbText(recordset->Fields().Item(i).Value());
    }
    return list + QLatin1Char('|');
}

// The request is sent at once: no pending window events run first (they could start a
// second editor event in the middle of this one).
void clsAttributes::GetComboListByReference(const QString& strRefClass, const QString& strRefAttr, QString& strComboList) {
    // strComboList is written only when a list was obtained. On a missing reference, a refused
    // request or an error it keeps what it held, so the caller has to pass it in empty, as
    // SetComboListToCell does.
    try {
        if (strRefClass.isEmpty() || strRefAttr.isEmpty()) return;
        // User-defined list types take their entries from the object definitions by the short
        // description; the query further down is for references to other classes.
        if (strRefClass == QLatin1String("ZZ_UDCDTYPE")) {
            clsObjDefWrapper definitions;
            clsXmlWrapper xml;
            QString errText;
            if (xml.loadXml(definitions.getUdTypeDesc(strRefAttr), errText))
                strComboList = getListFromRecordset(xml.getXml(), QStringLiteral("SHORT_DESCR"));
            return;
        }
        // One row with two columns: the name of the field asked for and an empty text. The reply
        // therefore needs to carry just the attribute whose values make up the list.
        zyl::VbArray fields = zyl::VbArray::make2(0, 0, 0, 1);
        fields.set(0, 0, strRefAttr);
        fields.set(0, 1, QString());
        const QVariant none = zyl::vbArray(zyl::VbArray());
        clsUtils utils;
        clsRequestWrapper request;
        request.setobjects(utils.getObjectsXmlForQueryByConditions(strRefClass, zyl::vbArray(fields), none, none, none,
                                                                   none, none, QVariant()));
        QObject* comm = control().Comm();
        if (!comm) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The control has no communication"));
        // Kept in a named list because the call also answers through it: the second entry goes in
        // empty and is read below as the result code.
        QVariantList args{request.buildrequest(QStringLiteral("SelkoQuery")), QString(), QVariant()};
        const QString reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(comm), args));
        const QString code = zyl::vbText(args.at(1));
        // An empty reply, the word "Error" and a code that is no success all end without a message
        // here. The cell then simply offers no list.
        if (reply.isEmpty() || reply == QLatin1String("Error") || !clsCommWrapper2::IsSuccessCode(code))
            return;
        strComboList = getListFromRecordset(reply, strRefAttr);
    } catch (...) {
        const zyl::VbError error = zyl::currentError();
        // This one error number is passed over without a box; the list stays as it was. Other
        // errors are shown.
        if (error.number() == qint32(0x80010005u)) return;
        ModGeneral::ShowCriticalError(error, QStringLiteral("clsAttributes:GetComboListByReference\n"));
    }
}

// Entering a cell never changes its stored value: a "VALUE" that is not among the list's
// entries stays as it is and the list is offered to choose from. (Replacing it by the
// first entry, judged by a substring test on the list text, changed data on mere entry.)
void clsAttributes::SetComboListToCell(zyl::FlexGridModel& grid, int Row) {
    try {
        const QString refClass = text(grid, Row, "CLASS_REFERENCE");
        const QString refField = text(grid, Row, "ATTR_REFERENCE");
        const QString attribute = text(grid, Row, "ATTR_NAME");
        // Cleared before anything is looked up, so that a row without a list, or a lookup that
        // fails, does not keep offering the entries of the row edited before.
        grid.setComboList(QString());
        QString status;
        QString dependent;
        {
            clsDependency dependency;
            dependency.setOwner(this);
            dependent = dependency.GetRefListWithDepends(attribute, status);
        }
        QString list;
        // "OK" means that the dependency decides the list, even when it has no entries: the
        // general list is then not used in its place. Any other status falls back to the list of
        // the row's own reference.
        if (status == QLatin1String("OK")) list = getListFromRecordset(dependent, QStringLiteral("SOURCE_SHORT_DESCR"));
        else GetComboListByReference(refClass, refField, list);
        if (list.isEmpty() || list == QLatin1String("|")) return;
        // The leading bar is dropped, so "|kg|lb|" is handed over as "kg|lb|".
        grid.setComboList(list.mid(1));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes:SetComboListToCell"));
    }
}

QVariant clsAttributes::GetAffectedAttrs(const QString& strAttr) {
    try {
        clsDependency dependency;
        dependency.setOwner(this);
        const QVariant rows = dependency.SetValue(strAttr);
        // Whatever is not an array is turned into Empty, so callers need a single test to see that
        // nothing depends on the attribute.
        return zyl::IsArray(rows) ? rows : QVariant();
    } catch (...) {
        // Deviation: the procedure's fixed text of the failure stands in the box's details; the
        // box says in a sentence what failed and why (ModGeneral::ShowErrorBox).
        const zyl::VbError error = zyl::currentError();
        ModGeneral::ShowErrorBox(error, QStringLiteral("clsAttributes:GetAffectedAttrs"), ModGeneral::AppTitle(), zyl::vb::Exclamation,
                                 QStringLiteral("Error ") + QString::number(error.number()) +
                                     QStringLiteral(" in procedure GetAffectedAttrs of the Class Module clsAttributes (filename "
                                                    "clsAttributes): ") +
                                     error.description());
        return QVariant();
    }
}

void clsAttributes::SetAffectedAttrsValuesByDepend(zyl::FlexGridModel& grid, const QString& strAttr) {
    try {
        const QVariant rows = GetAffectedAttrs(strAttr);
        if (!zyl::IsArray(rows)) return;
        const zyl::VbArray table = zyl::toArray(rows);
        // The columns are the attribute's name, its value identifier and its value. An error
        // inside updateAttrValue is shown there and does not stop the rows after it.
        for (int i = table.lbound(1); i <= table.ubound(1); ++i)
            updateAttrValue(grid, zyl::vbText(table.at(i, 0)), zyl::vbText(table.at(i, 1)), zyl::vbText(table.at(i, 2)));
    } catch (...) {
        // Deviation: the fixed text in the details, as in GetAffectedAttrs.
        const zyl::VbError error = zyl::currentError();
        ModGeneral::ShowErrorBox(error, QStringLiteral("clsAttributes:SetAffectedAttrsValuesByDepend"), ModGeneral::AppTitle(),
                                 zyl::vb::Exclamation,
                                 QStringLiteral("Error ") + QString::number(error.number()) +
                                     QStringLiteral(" in procedure SetAffectedAttrsValuesByDepend in clsAttributes : ") +
                                     error.description());
    }
}

// Deviation: beside the identifier and the value, the row's shown text follows (the caption of
// a list value) and the row is marked changed. Written without its shown text, the value set by
// the dependency (litres as a material's volume gravity unit) was stored while the window still
// showed the old one; unmarked, an update could leave it out.
void clsAttributes::updateAttrValue(zyl::FlexGridModel& grid, const QString& strAttrName, const QString& strValueId,
                                    const QString& strValue) {
    try {
        for (int r = 1; r < grid.Rows(); ++r) {
            // The search does not end at the first match; each row with that name gets the new
            // value.
            if (text(grid, r, "ATTR_NAME") != strAttrName) continue;
            setText(grid, r, "ZZ_VALUE_ID", strValueId);
            setText(grid, r, "VALUE", strValue);
            // The stored value is the fallback for the shown text. For a user-defined list type a
            // non-empty caption replaces it; with a stored "L" and the caption "Litre" the cell
            // shows "Litre" while "VALUE" keeps "L". An empty caption leaves the "L" visible.
            QString shown = strValue;
            if (text(grid, r, "CLASS_REFERENCE") == QLatin1String("ZZ_UDCDTYPE"))
                for (const auto& [stored, caption] : modUserText::ListValues(text(grid, r, "ATTR_REFERENCE")))
                    if (stored == strValue && !caption.isEmpty()) shown = caption;
            setText(grid, r, "DISPLAY_VALUE", shown);
            // The mark column is optional. Without this test a grid that lacks it would raise
            // here, after the value had already been written, and show an error box.
            if (grid.ColIndex(QStringLiteral("UI_UPDATED")) >= 0) setText(grid, r, "UI_UPDATED", QStringLiteral("1"));
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes:updateAttrValue"));
    }
}

// Answers the value identifiers of the named attributes, in the order of the names. Anything but
// an array of names gives Empty, and so does an error, after its box.
QVariant clsAttributes::GetAttrsValues(const QVariant& arrAttrs) {
    try {
        if (!zyl::IsArray(arrAttrs)) return QVariant();
        const zyl::VbArray names = zyl::toArray(arrAttrs);
        // The result takes over the bounds of the names, so entry i belongs to name i. With three
        // names of which the second has no row and the third has no identifier, the entries are
        // the first identifier, one left unset, and "0".
        zyl::VbArray values = zyl::VbArray::make1(names.lbound(1), names.ubound(1));
        zyl::FlexGridModel& grid = *controlGrid();
        for (int i = names.lbound(1); i <= names.ubound(1); ++i) {
            const QString name = zyl::vbText(names.at(i));
            for (int r = 1; r < grid.Rows(); ++r) {
                if (text(grid, r, "ATTR_NAME") != name) continue;
                // The identifier is worked out again from the shown text just before it is read,
                // because the cell may have been edited since it was last stored.
                SetUdtypeValIdByDesc(grid, r);
                const QString id = text(grid, r, "ZZ_VALUE_ID");
                values.set(i, id.isEmpty() ? QStringLiteral("0") : id);
                break;
            }
        }
        return zyl::vbArray(values);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes:GetAttrsValues"));
        return QVariant();
    }
}

// ---- Grid loading and cell editors ---------------------------------------------------------

namespace {

QString resourceText(IAttributesControl& control, const QString& key) {
    QObject* resource = control.Resource();
    if (!resource) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The control has no resource object"));
    return zyl::resText(resource, key);
}

// An object of another kind gives the same error as none, since the cast answers null for both.
// The callers can use the reference without a test.
clsAttributesGrid& attributesGridOf(IAttributesControl& control) {
    auto* attributesGrid = qobject_cast<clsAttributesGrid*>(control.AttributesGrid());
    if (!attributesGrid) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The control has no grid class"));
    return *attributesGrid;
}

}  // namespace

// Loads in a fixed order: the settings file, then the rows that it describes for the object type,
// state and mode, and last the values. The values are stored into rows by attribute, so the rows
// have to exist first.
void clsAttributes::LoadAttributesGrid() {
    zyl::FlexGridModel& grid = *controlGrid();
    IAttributesControl& control = this->control();
    const QString path = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylAttrsControl.xml");
    clsXmlWrapper settings;
    QString errText;
    // A settings file that does not load is reported once and leaves an empty grid: building
    // from the empty document would only fail a second time on the missing column schema.
    if (!settings.loadFile(path, errText)) {
        zyl::MsgBox(resourceText(control, QStringLiteral("MSG_UNABLE_TO_LOAD_XML_FILE")) + path, zyl::vb::Information,
                    resourceText(control, QStringLiteral("LBL_ZYL_TITLE")));
        // Only the heading rows stay, so no attributes of an object shown earlier remain visible.
        grid.setRows(grid.FixedRows());
        return;
    }
    clsAttributesGrid& attributesGrid = attributesGridOf(control);
    const QString objectType = control.ObjectType();
    const QString mode = control.ModeUI();
    attributesGrid.LoadObjectGrid(grid, settings.DOMDocument(), objectType, qint16(control.ObjectState()), mode,
                                  control.SupportGrouping());
    const QString defaultId = control.DefaultID();
    // Two cases end with rows but no values: the multi-object mode in any case, and the defaults
    // mode while no default is chosen. With the defaults mode and a default identifier of "12" the
    // values of that default are still loaded.
    if (mode == QLatin1String("UI_ENABLED_MULTI") || (mode == QLatin1String("UI_ENABLED_DEFAULTS") && defaultId.isEmpty()))
        return;
    control.setValuesFromArray(objectType, defaultId);
}

// Prepares the current cell for editing: first the list of entries for the row, then the kind of
// button the value column shows. The column number passed in is not needed, because the button
// stands in the shown-value column.
void clsAttributes::setCellButton(int Row, int /*Col*/) {
    ModGeneral::SetMousePointer(11);
    // The destructor puts the pointer back on each way out, also when a missing column or a
    // missing control raises below.
    struct PointerBack {
        ~PointerBack() { ModGeneral::SetMousePointer(0); }
    } pointerBack;
    zyl::FlexGridModel& grid = *controlGrid();
    const QString button = text(grid, Row, "UI_EDITOR_BUTTON");
    const QString reference = text(grid, Row, "CLASS_REFERENCE");
    // A list is looked up only for a row that refers to a class and has no tool button. A
    // reference that reads "CLASS_REFERENCE" is the column's own name and not a class, so it gets
    // no list.
    if (button != QLatin1String("TOOL") && !reference.isEmpty() && reference != QLatin1String("CLASS_REFERENCE"))
        SetComboListToCell(grid, Row);
    else
        grid.setComboList(QString());
    const int valueCol = grid.ColIndex(QStringLiteral("DISPLAY_VALUE"));
    // A tool row gets the "..." button and its picker supplies the value. A drop-down row gets its
    // own shown text as the column's list, or a single space when that is blank, since an empty
    // list would mean no list at all. For any other row an earlier setting is removed.
    if (button == QLatin1String("TOOL")) {
        grid.setColComboList(valueCol, QStringLiteral("..."));
    } else if (button == QLatin1String("DROPDOWN")) {
        const QString shown = text(grid, Row, "DISPLAY_VALUE");
        grid.setColComboList(valueCol, shown.isEmpty() ? QStringLiteral(" ") : shown);
    } else if (!grid.ColComboList(valueCol).isEmpty()) {
        grid.setColComboList(valueCol, QString());
    }
}

// Answers the row's text limit in characters, or 0 for no limit: for a row outside the data, a
// grid without the column, an attribute that is no string, or an empty length. " 40 " gives 40 and
// "40.7" is cut to 40, while "abc" raises a type mismatch.
int clsAttributes::textLimit(const zyl::FlexGridModel& grid, int row) {
    if (row < 1 || row >= grid.Rows() || grid.ColIndex(QStringLiteral("VALUE_LEN")) < 0) return 0;
    const QString length = text(grid, row, "VALUE_LEN");
    if (text(grid, row, "ATTR_TYPE").toUpper() != QLatin1String("STRING") || length.isEmpty()) return 0;
    bool number = false;
    const double value = length.trimmed().toDouble(&number);
    if (!number) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("VALUE_LEN is not a number: ") + length);
    return int(value);
}

// The editor itself is never limited: a limited editor cuts a text pasted or typed past the
// limit without a word. The limit of "VALUE_LEN" stays with the row; typing past it beeps
// (setCellEditor), and the row's check refuses the text with a sentence naming the field and
// the limit when the cell is left or the values are saved (ctlAttributes::CheckLegalFieldType),
// the text staying in the cell to be shortened.
void clsAttributes::setMaxLength() {
    zyl::FlexGridModel& grid = *controlGrid();
    const int row = grid.Row();
    // Rows -1 and 0 hold no attribute, so there is no length to check.
    if (row == -1 || row == 0 || grid.ColIndex(QStringLiteral("VALUE_LEN")) < 0) return;
    textLimit(grid, row);  // a length that is no number is an error of the row, as before
    grid.setEditMaxLength(0);
}

// No pending window events are run first: a second editor event could otherwise run in the
// middle of this one.
// The hard-copy storage and end-item rules stay keyed on the bare names "STORAGE_ID" and
// "END_ITEM_FLG": the grid names attributes "TABLE.FIELD", so on the sample they do not
// fire, and when a grid does carry such a name they write only the row directly above, as
// the rules say.
void clsAttributes::setCellEditor() {
    // Runs while a cell is being edited and works on two texts: the row's stored cells, and the
    // text in the editor. The steps build on each other, so their order matters: identifier,
    // dependents, rules for single attributes, length, and at the end the question to the user.
    zyl::FlexGridModel& grid = *controlGrid();
    const int row = grid.Row();
    const QString objectType = control().ObjectType();
    const QString name = text(grid, row, "ATTR_NAME");
    // Refreshed before the dependents are looked up, so that the row's identifier fits its shown
    // text when other attributes are worked out from it.
    if (text(grid, row, "CLASS_REFERENCE") == QLatin1String("ZZ_UDCDTYPE")) SetUdtypeValIdByDesc(grid, row);
    SetAffectedAttrsValuesByDepend(grid, name);
    const QString edited = grid.EditText();
    // The lower bound keeps the headings out: for an attribute in row 1 the row above is row 0,
    // which must not be written.
    if (objectType == QLatin1String("HARD_COPY") && name == QLatin1String("STORAGE_ID") && row - 1 >= 1)
        setText(grid, row - 1, "VALUE", edited);
    // Judged on the text in the editor, so the element identifier follows while the user types: at
    // "W" it is optional and read-only, at "WP" it becomes mandatory and editable.
    if (objectType == QLatin1String("ITEM") && name == QLatin1String("ITEM.ITEM_CLASS"))
        setMandatoryMarks(edited == QLatin1String("WBS") || edited == QLatin1String("WP"));
    // Past the limit the text is kept as typed (see setMaxLength): a beep each time it grows
    // beyond it, and the row's check refuses it with a sentence when the edit ends.
    const int limit = textLimit(grid, row);
    // A text of exactly the limit is accepted: with a limit of 10 the tenth character is silent
    // and the eleventh beeps. The return also skips the question below, which would otherwise be
    // asked about a text that is going to be refused.
    if (limit > 0 && modUserText::CharacterCount(edited) > limit) {
        QApplication::beep();
        return;
    }
    if (name == QLatin1String("END_ITEM_FLG") && row - 1 >= 1) {
        const int col = grid.Col();
        const QString above = grid.TextMatrix(row - 1, col);
        // A "Yes" above needs no question, and neither do two equal cells. With "No" above and
        // "Yes" here the user is asked.
        if (above == QLatin1String("Yes")) return;
        if (grid.TextMatrix(row, col) == above) return;
        const int answer = zyl::MsgBox(resourceText(control(), QStringLiteral("MSG_ITEM_IS_NOT_SERIELZED_CONTINUE")),
                                       zyl::vb::YesNo, resourceText(control(), QStringLiteral("MSG_ITEM_IS_NOT_SERIELZED_CONTINUE_TITLE")));
        const QString value = answer == zyl::vb::Yes ? QStringLiteral("Yes") : QStringLiteral("No");
        // The answer goes into both rows, so after the question they agree whichever button was
        // pressed.
        grid.setTextMatrix(row, col, value);
        grid.setTextMatrix(row - 1, col, value);
    }
}

// A picker that answers an empty text (it could not offer a day) leaves the cell as it was.
void clsAttributes::showDatePickerForCell() {
    zyl::FlexGridModel& grid = *controlGrid();
    if (text(grid, grid.Row(), "UI_EDITOR_ACTION") != QLatin1String("ShowDatePicker")) return;
    const std::shared_ptr<QObject> picker = modAttrsControl::myCreateObject(QStringLiteral("zylDatePicker.IclsDatePicker"));
    if (!picker) return;
    IDatePicker& dates = zyl::datePicker(picker.get());
    // The switch and the starting date have to be set before the picker is shown, because the call
    // returns with the user's choice already made.
    dates.setShowForever(true);
    dates.setstrDatePicker(grid.TextMatrix(grid.RowSel(), grid.ColSel()));
    const QString chosen = dates.ShowDatePicker();
    // The date goes straight into the selected cell. ShowDatePicker, which serves the editor
    // action, stores through the control by attribute name instead.
    if (!chosen.isEmpty()) grid.setTextMatrix(grid.RowSel(), grid.ColSel(), chosen);
}

// ---- Editor actions and pickers -------------------------------------------------------------

QString clsAttributes::rowText(const char* key) {
    // The selection is read anew at each call. After a window has been open, the answer belongs to
    // the row selected at that moment.
    zyl::FlexGridModel& grid = *controlGrid();
    return text(grid, grid.RowSel(), key);
}

// Stores by attribute name and not by row, so a picker can also set attributes other than the one
// it was opened for, as the density editor does with its two units.
void clsAttributes::setAttributeValue(const QString& name, const QString& value) {
    control().SetAttributeProperty(name, QStringLiteral("VALUE"), value);
}

QString clsAttributes::attributeValue(const QString& name) {
    return control().GetAttributeProperty(name, QStringLiteral("VALUE"));
}

// The picker first, then the component. A component is created only when it is registered
// as an editor component (the identifier comes from the server's UI definition); one
// generic component is kept per identifier, so a row naming another identifier runs its own
// component rather than the first one created.
namespace {
// The outside component as its interface (IEditorComponents.h); 13 when it does not offer it,
// 91 when there is none.
template <class I>
I* editorInterface(const std::shared_ptr<QObject>& component) {
    if (!component) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    I* typed = qobject_cast<I*>(component.get());
    if (!typed) zyl::vbRaise(zyl::err::TypeMismatch);
    return typed;
}
}  // namespace

void clsAttributes::runEditorAction() {
    QObject* control = m_control.data();
    const QString action = rowText("UI_EDITOR_ACTION");
    // Action names are compared exactly, and an unknown one passes without a message. That is
    // needed, because for "zylmodspace.clsRun" the same column holds the name of the component's
    // method, which is handled further down.
    if (action == QLatin1String("ShowDatePicker")) ShowDatePicker(true);
    else if (action == QLatin1String("ShowDatePickerWithoutForever")) ShowDatePickerWithoutForever();
    else if (action == QLatin1String("ShowTemplatesList")) ShowTemplatesList();
    else if (action == QLatin1String("ShowTemplatesListDispatch")) ShowTemplatesListDispatch();
    else if (action == QLatin1String("ShowStorageLocation")) ShowStorageLocation();
    else if (action == QLatin1String("SelectUOM")) SelectUOM();
    else if (action == QLatin1String("DefineMaterialDensity")) DefineMaterialDensity();
    else if (action == QLatin1String("ShowQueryManager")) ShowQueryManager();
    else if (action == QLatin1String("ShowFileName")) ShowFileName();
    else if (action == QLatin1String("ShowQueryManagerForModification")) ShowQueryManagerForModification();
    else if (action == QLatin1String("ShowUsersListForDistributeStep")) ShowUsersListForDistributeStep();
    else if (action == QLatin1String("ShowGroupsListForDistributeStep")) ShowGroupsListForDistributeStep();

    // A row can name both an action and a component; the component's turn comes when the picker
    // has returned.
    const QString component = rowText("UI_COMPONENT_ACTION");
    if (component.isEmpty()) return;
    if (!modAttrsControl::isEditorComponent(component)) {
        zyl::MsgBox(QStringLiteral("The component \"") + component +
                        QStringLiteral("\" is not an editor component of the attributes control; it is not run."),
                    zyl::vb::Exclamation);
        return;
    }
    if (component == QLatin1String("zylwfmaxduration.Iclsmaxduration")) {
        // Created and connected together, once. The component has to stay alive because its result
        // comes later through the signal, and connecting again at each run would make the handler
        // run several times for one answer.
        if (!objMaxDuration) {
            objMaxDuration = modAttrsControl::myCreateObject(component);
            events().connectByName(objMaxDuration.get(), "MaxDurationMethod()", "MaxDurationMethod()");
        }
        if (objMaxDuration) editorInterface<IMaxDuration>(objMaxDuration)->ShowMaxDuration(control, true);
        return;
    }
    if (component == QLatin1String("zylmodspace.clsRun")) {
        // Held by this local only: the component is made for each run and let go when its action
        // has returned.
        const std::shared_ptr<QObject> run = modAttrsControl::myCreateObject(component);
        if (!run) return;
        // Only the methods the component declares as editor actions are called by name.
        const QStringList allowed =
            editorInterface<IModSpaceRun>(run)->EditorActions().split(QLatin1Char(','), Qt::SkipEmptyParts);
        bool known = false;
        // Names are trimmed but letter case counts: a declared "Open, Edit" allows the action
        // "Edit" and refuses "edit".
        for (const QString& name : allowed) known = known || name.trimmed() == action;
        if (!known) {
            zyl::MsgBox(QStringLiteral("The component \"") + component + QStringLiteral("\" offers no editor action \"") +
                            action + QStringLiteral("\"; nothing is run."),
                        zyl::vb::Exclamation);
            return;
        }
        zyl::CallByName(run.get(), action);
        return;
    }
    if (component == QLatin1String("zylerp.iclserp")) {
        // Kept and connected once, for the same reason as the maximum-duration component.
        if (!objSendToProduction) {
            objSendToProduction = modAttrsControl::myCreateObject(component);
            events().connectByName(objSendToProduction.get(), "SendTOProductionMethod()", "SendTOProductionMethod()");
        }
        if (!objSendToProduction) return;
        // The component reads its settings by these keys. The project name and the fields are
        // handed over empty; the object type is the one of the control.
        zyl::Collection params;
        params.Add(QString(), QStringLiteral("PROJECT_NAME"));
        params.Add(false, QStringLiteral("WITH_LOGIC"));
        params.Add(QString(), QStringLiteral("FIELDS"));
        params.Add(this->control().ObjectType(), QStringLiteral("OBJECT_TYPE"));
        // No result is taken here. The request text is fetched when the component raises its
        // signal, in objSendToProduction_SendTOProductionMethod.
        editorInterface<ISendToProduction>(objSendToProduction)->SendToProduction(7, QVariant::fromValue(params), control);
        return;
    }
    // The key is in small letters, so two spellings of one identifier share a component. The
    // reference points into the table itself: a component created below is stored at once, and a
    // failed creation leaves the entry empty, so the next run tries again.
    std::shared_ptr<QObject>& generic = m_components[component.toLower()];
    if (!generic) generic = modAttrsControl::myCreateObject(component);
    if (!generic) return;
    // Must come before Invoke: it places the parameters on the control, and the control is all
    // that the component is given.
    getCategoryParams();
    IEditorComponent* editor = editorInterface<IEditorComponent>(generic);
    editor->Invoke(control);
    // Read after Invoke has returned. These components answer directly, unlike the two above that
    // announce their request by a signal.
    this->control().setInvokeRequest(editor->InvokeRequest());
}

// A picker that answers an empty text (the user cancelled) leaves the value as it was.
void clsAttributes::ShowDatePicker(bool blnForever) {
    const std::shared_ptr<QObject> picker = modAttrsControl::myCreateObject(QStringLiteral("zylDatePicker.IclsDatePicker"));
    if (!picker) return;
    IDatePicker& dates = zyl::datePicker(picker.get());
    dates.setShowForever(blnForever);
    dates.setstrDatePicker(rowText("VALUE"));
    const QString chosen = dates.ShowDatePicker();
    if (!chosen.isEmpty()) setAttributeValue(rowText("ATTR_NAME"), chosen);
}

void clsAttributes::ShowDatePickerWithoutForever() { ShowDatePicker(false); }

// As the date picker: an empty answer leaves the unit as it was.
void clsAttributes::SelectUOM() {
    const std::shared_ptr<QObject> picker = modAttrsControl::myCreateObject(QStringLiteral("zyluom.clsUom"));
    if (!picker) return;
    const QString chosen =
        zyl::vbText(zyl::CallByName(picker.get(), QStringLiteral("SelectUOM"), QVariantList{rowText("VALUE")}));
    if (!chosen.isEmpty()) setAttributeValue(rowText("ATTR_NAME"), chosen);
}

void clsAttributes::DefineMaterialDensity() {
    const std::shared_ptr<QObject> editor = modAttrsControl::myCreateObject(QStringLiteral("zyluniteditor.IclsUnitEdit"));
    if (!editor) return;
    zyl::FlexGridModel& grid = *controlGrid();
    // Taken before the editor opens, so the density returns to the attribute it was opened for.
    const QString name = rowText("ATTR_NAME");
    QString massUnit, volumeUnit;
    bool haveMass = false, haveVolume = false;
    // Searches the whole grid for the two unit attributes, as they stand in rows of their own. The
    // flags tell a row with an empty unit, which gets the answer, from a row that is not there,
    // which must not be written.
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        const QString rowName = text(grid, r, "ATTR_NAME");
        if (rowName == QLatin1String("MATERIAL.MASS_GRAVITY_UNIT")) {
            massUnit = text(grid, r, "VALUE");
            haveMass = true;
        } else if (rowName == QLatin1String("MATERIAL.VOL_GRAVITY_UNIT")) {
            volumeUnit = text(grid, r, "VALUE");
            haveVolume = true;
        }
    }
    // The list is both question and answer: 0 is the density, 2 the mass unit and 3 the volume
    // unit, each replaced by the editor; 1 is only the window's title. It has to be a variable so
    // that the new values can be read after the call.
    QVariantList args{rowText("VALUE"), resourceText(control(), QStringLiteral("TTL_DEFINE_MATERIAL_DENSITY")),
                      massUnit, volumeUnit};
    // A False answer ends here with nothing written, so the density and its units change together
    // or stay together.
    if (!zyl::CBool(zyl::CallByName(editor.get(), QStringLiteral("ShowComplexUnit"), args))) return;
    setAttributeValue(name, zyl::vbText(args.at(0)));
    if (haveMass) setAttributeValue(QStringLiteral("MATERIAL.MASS_GRAVITY_UNIT"), zyl::vbText(args.at(2)));
    if (haveVolume) setAttributeValue(QStringLiteral("MATERIAL.VOL_GRAVITY_UNIT"), zyl::vbText(args.at(3)));
}

// Asks the server for the storage tree, lets the user choose one location and stores its
// identifier and name.
void clsAttributes::ShowStorageLocation() {
    try {
        zyl::VbArray fields = zyl::VbArray::make2(0, 1, 0, 1);
        fields.set(0, 0, QStringLiteral("STORTREE.STORAGE_ID"));
        fields.set(1, 0, QStringLiteral("STORTREE.STORAGE_NAME"));
        const QVariant none = zyl::vbArray(zyl::VbArray());
        clsUtils utils;
        clsRequestWrapper request;
        request.setobjects(utils.getObjectsXmlForQueryByConditions(QStringLiteral("STORTREE"), zyl::vbArray(fields), none,
                                                                   none, none, none, none, QVariant()));
        const QString built = request.buildrequest(QStringLiteral("SelkoQuery"));
        // The entry to select at the start is a pair: the field to compare and the value that is
        // stored now.
        const QVariant preselection = zyl::vbArray(zyl::VbArray::fromStrings(
            {QStringLiteral("STORTREE.STORAGE_ID"), attributeValue(QStringLiteral("HARD_COPY.STORAGE_ID"))}));
        clsListDlgsWrapper list;
        list.Init(QString(), QString());
        list.setCaption(resourceText(control(), QStringLiteral("SELECT_STORAGE_LOCATION")));
        if (!list.Show(built, QStringLiteral("STORTREE"), QStringLiteral("STORTREE.STORAGE_ID,STORTREE.STORAGE_NAME"),
                       preselection))
            return;
        const QVariant selected = list.arrSelected();
        if (!zyl::IsArray(selected)) return;
        const zyl::VbArray rows = zyl::toArray(selected);
        // Choices are read from row 1 on, so an upper bound of 0 means that nothing was chosen. A
        // row without an identifier is not stored either.
        if (rows.ubound(1) < 1 || zyl::vbText(rows.at(1, 0)).isEmpty()) return;
        setAttributeValue(rowText("ATTR_NAME"), zyl::vbText(rows.at(1, 0)));
        // The name is a second attribute. It is set from the same row as the identifier, because a
        // new identifier beside the old name would describe two different places.
        setAttributeValue(QStringLiteral("HARD_COPY.STORAGE_NAME"), zyl::vbText(rows.at(1, 1)));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes.ShowStorageLocation"));
    }
}

// "FIELDS" is a field table (column 0 the names), the form the selected-fields builder reads:
// a plain list of the two names, as the request was once given, fails there.
void clsAttributes::showTemplates(bool dispatch) {
    zyl::Collection col;
    col.Add(attributeValue(QStringLiteral("EO.EO_TYPE")), QStringLiteral("EO_TYPE"));
    zyl::VbArray fields = zyl::VbArray::make2(0, 1, 0, 1);
    fields.set(0, 0, QStringLiteral("ROUTE.ROUTE_ID"));
    fields.set(1, 0, QStringLiteral("ROUTE.DESCRIPTION"));
    col.Add(zyl::vbArray(fields), QStringLiteral("FIELDS"));
    // Both builders take the same collection, the order's type and the field table, and differ in
    // the request they make from it. The list then shows the same two columns for either.
    const QString request = dispatch ? buildObjectMappingsRequest(col) : buildQueryRoutesRequest(col);
    clsListDlgsWrapper list;
    list.Init(QString(), QString());
    list.setCaption(resourceText(control(), QStringLiteral("LBL_SELECT_TEMPLATE")));
    if (!list.Show(request, QStringLiteral("ROUTE"), QStringLiteral("ROUTE.ROUTE_ID,ROUTE.DESCRIPTION"))) return;
    const QVariant selected = list.arrSelected();
    if (!zyl::IsArray(selected)) return;
    const zyl::VbArray rows = zyl::toArray(selected);
    // As for the storage location: row 1 is the first choice, and an empty identifier leaves the
    // attribute as it was.
    if (rows.ubound(1) < 1 || zyl::vbText(rows.at(1, 0)).isEmpty()) return;
    zyl::FlexGridModel& grid = *controlGrid();
    setAttributeValue(text(grid, grid.Row(), "ATTR_NAME"), zyl::vbText(rows.at(1, 0)));
}

// Errors of showTemplates are caught in the two callers and not in the shared method, so the box
// names the command the user started.
void clsAttributes::ShowTemplatesList() {
    try {
        showTemplates(false);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes.ShowTemplatesList"));
    }
}

void clsAttributes::ShowTemplatesListDispatch() {
    try {
        showTemplates(true);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes.ShowTemplatesListDispatch"));
    }
}

// Asks for the routes that fit an order type. The type is handed in as if it were the order's key,
// the route is the object asked for, and the mode "Type" goes along as a parameter.
QString clsAttributes::buildQueryRoutesRequest(const zyl::Collection& col) {
    clsUtils utils;
    clsRequestWrapper request;
    const QString in = utils.getObjByKeysAsXml(QStringLiteral("EO"), zyl::vbArray(zyl::VbArray::fromStrings({QStringLiteral("EO.EO_TYPE")})),
                                               zyl::vbArray(zyl::VbArray::fromList({col.item(QStringLiteral("EO_TYPE"))})),
                                               QStringLiteral("IN_OBJECT"), QString());
    const QString fields = utils.getSeletedFieldsXml(col.item(QStringLiteral("FIELDS")), QStringLiteral("ROUTE"), false);
    request.setobjects(QStringLiteral("<OBJECTS>") + in + QStringLiteral("<OUT_OBJECT id='ROUTE'/>") + fields +
                       QStringLiteral("</OBJECTS>"));
    request.setparams(QStringLiteral("<PARAMS><MODE>Type</MODE></PARAMS>"));
    return request.buildrequest(QStringLiteral("WFQueryRoutes"));
}

// Asks for the routes mapped to an object and an order type. The object does not come from the
// grid but from "TempObjData.xml" in the temporary folder, so that file must have been written
// before. If it cannot be loaded, the user is told and the answer is an empty text.
QString clsAttributes::buildObjectMappingsRequest(const zyl::Collection& col) {
    clsXmlWrapper data;
    QString errText;
    if (!data.loadFile(modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR")) + QStringLiteral("TempObjData.xml"), errText)) {
        zyl::MsgBox(resourceText(control(), QStringLiteral("MSG_UNABLE_TO_LOAD_XML_FILE")) + QStringLiteral("TempObjData.xml"),
                    zyl::vb::Information, resourceText(control(), QStringLiteral("LBL_ZYL_TITLE")));
        return QString();
    }
    // Looks the element up by name at any depth, so the file's nesting does not matter.
    auto value = [&](const char* element) { return data.getNodeValue(QStringLiteral("//") + QLatin1String(element)); };
    clsUtils utils;
    clsRequestWrapper request;
    // Keys and values are matched by position: the first value belongs to the first key and the
    // second to the second.
    const QString object = utils.getObjByKeysAsXml(
        value("OBJECT_TYPE"), zyl::vbArray(zyl::VbArray::fromStrings({value("OBJECT_KEY1"), value("OBJECT_KEY2")})),
        zyl::vbArray(zyl::VbArray::fromStrings({value("OBJECT_VALUE1"), value("OBJECT_VALUE2")})), QStringLiteral("IN_OBJECT"),
        QString());
    const QString order = utils.getObjByKeysAsXml(QStringLiteral("EO"), zyl::vbArray(zyl::VbArray::fromStrings({QStringLiteral("EO.EO_TYPE")})),
                                                  zyl::vbArray(zyl::VbArray::fromList({col.item(QStringLiteral("EO_TYPE"))})),
                                                  QStringLiteral("IN_OBJECT1"), QString());
    const QString fields = utils.getSeletedFieldsXml(col.item(QStringLiteral("FIELDS")), QStringLiteral("ROUTE"), false);
    request.setobjects(QStringLiteral("<OBJECTS>") + object + order + QStringLiteral("<IN_OBJECT2 ID='ROUTE'/>") + fields +
                       QStringLiteral("</OBJECTS>"));
    return request.buildrequest(QStringLiteral("QueryObjectMappings"));
}

void clsAttributes::getCategoryParams() {
    IAttributesControl& control = this->control();
    const QString objectType = control.ObjectType();
    // The attribute's name is put together from the object type: "ITEM" gives "ITEM.CATEGORY_ID".
    const QString categoryId = GetAttrValueByKey(objectType + QStringLiteral(".CATEGORY_ID"));
    zyl::Collection params;
    params.Add(objectType, QStringLiteral("ObjectType"));
    params.Add(control.ObjectKeys(), QStringLiteral("ObjectKey"));
    params.Add(categoryId, QStringLiteral("CategoryID"));
    params.Add(rowText("VALUE"), QStringLiteral("CategoryNAME"));
    params.Add(getPrefUseCatID(), QStringLiteral("ModeUI"));
    // An object that has no category yet is handed over with state 1, whatever the control's state
    // is. With a category the control's own state is passed on.
    params.Add(categoryId.isEmpty() ? QVariant(1) : QVariant(control.ObjectState()), QStringLiteral("AObjectState"));
    params.Add(control.ObjectValues(), QStringLiteral("ObjectValue"));
    control.setParams(params);
}

// ---- Query-manager, file and distribution-step pickers ----------------------------------------
//
// The query manager's criteria constructor is reached by name: Objects() (a collection of
// entries with Key and Visible), SelectObject(name, true), SetField(name), SetOperator(text),
// SetValue(value, shown) and Criteria() (the condition, closed by its Apply()).

void clsAttributes::showQueryManager(const QString& objectName, bool presetToolClass) {
    // Opens the query manager limited to one kind of object. The choice does not come back from
    // this method: the wrapper raises DialogCompleted, and QueryManager_DialogCompleted stores the
    // key. A wrapper left from an earlier search is replaced and thereby destroyed.
    ModGeneral::SetMousePointer(11);
    QueryManager = std::make_unique<clsQueryWrapper>();
    // Connected before the dialog is shown, because the completion can arrive while ShowDialog is
    // still running.
    events().connectByName(QueryManager.get(), "DialogCompleted(QString)", "DialogCompleted(QString)");
    QueryManager->Init();
    QObject* criteria = QueryManager->CriteriaConstructor();
    const zyl::Collection entries = zyl::CallByName(criteria, QStringLiteral("Objects")).value<zyl::Collection>();
    // The collection counts from 1. All entries but the wanted one are hidden, which leaves the
    // user a single kind of object to search for.
    for (int i = 1; i <= entries.Count(); ++i) {
        QObject* entry = zyl::toObject(entries.item(i));
        if (zyl::vbText(zyl::GetProperty(entry, QStringLiteral("Key"))) != objectName)
            zyl::SetProperty(entry, QStringLiteral("Visible"), false);
    }
    ModGeneral::SetMousePointer(0);
    QueryManager->setAllowMultiSelection(false);
    zyl::CallByName(criteria, QStringLiteral("SelectObject"), QVariantList{objectName, true});
    QueryManager->ShowDialog(QStringLiteral("BP"));
    // The completion handler releases the wrapper, possibly before ShowDialog has returned, so the
    // member has to be tested again before it is used.
    if (!presetToolClass || !QueryManager) return;
    criteria = QueryManager->CriteriaConstructor();
    // Field, operator and value together make one condition, and it is complete only when the
    // value is set; hence Apply comes last. SetValue takes the stored text "5," and the text
    // "Tool" to show for it.
    zyl::CallByName(criteria, QStringLiteral("SetField"), QVariantList{QStringLiteral("ITEM.ITEM_CLASS")});
    zyl::CallByName(criteria, QStringLiteral("SetOperator"), QVariantList{QStringLiteral("is")});
    zyl::CallByName(criteria, QStringLiteral("SetValue"), QVariantList{QStringLiteral("5,"), QStringLiteral("Tool")});
    zyl::CallByName(zyl::toObject(zyl::CallByName(criteria, QStringLiteral("Criteria"))), QStringLiteral("Apply"));
}

QString clsAttributes::ShowQueryManager() {
    try {
        showQueryManager(QStringLiteral("ITEM"), true);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes:ShowQueryManager"));
    }
    // The text is empty in each case; the chosen item arrives later through the completed event.
    return QString();
}

void clsAttributes::ShowQueryManagerForModification() {
    try {
        showQueryManager(QStringLiteral("MODIFICATION"), false);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes:ShowQueryManagerForModification"));
    }
}

void clsAttributes::QueryManager_DialogCompleted(const QString& SelectedResults) {
    try {
        QString key;
        if (!SelectedResults.isEmpty()) readDroppedKeys(SelectedResults, key);
        // An empty key means that nothing was chosen or that the result could not be read. The
        // attribute then keeps its value, but the wrapper is released all the same.
        if (!key.isEmpty()) {
            zyl::FlexGridModel& grid = *controlGrid();
            control().SetAttributeProperty(text(grid, grid.Row(), "ATTR_NAME"), QStringLiteral("VALUE"), key, false);
        }
        // Released after the event has returned: the wrapper is the event's sender.
        if (QueryManager) QueryManager.release()->deleteLater();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes:Querymanager_DialogCompleted"));
    }
}

// Takes the key from the first attribute of the first child below KEYS; further keys and objects
// are not read. A child whose first attribute holds "A-100" gives "A-100". On text that cannot be
// read, or without such a child, strKey stays as it was, so the caller passes it in empty.
void clsAttributes::readDroppedKeys(const QString& strXml, QString& strKey) {
    clsXmlWrapper xml;
    QString errText;
    if (!xml.loadXml(strXml, errText)) return;
    const zyl::XmlNode keys = xml.selectSingleNode(QStringLiteral("//ZYL_PDM_OBJECT/KEYS"));
    if (keys.isNull()) return;
    const QList<zyl::XmlNode> children = keys.elementChildren();
    if (children.isEmpty()) return;
    const zyl::XmlNamedNodeMap attributes = children.first().attributes();
    if (attributes.length() == 0) return;
    strKey = attributes.item(0).text();
}

// A cancelled dialog (an empty path) leaves the value as it was: clearing it on cancel lost
// the stored file name.
void clsAttributes::ShowFileName() {
    const QString folder = QDir::currentPath();
    const QString path = control().getGridText();
    if (path.isEmpty()) {
        QDir::setCurrent(folder);
        return;
    }
    // Refuses a folder as well as a path that does not exist; the stored name then stays.
    if (!QFileInfo(path).isFile()) {
        zyl::MsgBox(QStringLiteral("Illegal file name"), zyl::vb::OKOnly);
        return;
    }
    clsAttributesGrid& attributesGrid = attributesGridOf(control());
    zyl::FlexGridModel& grid = *controlGrid();
    attributesGrid.formatDisplayValues(grid, text(grid, grid.Row(), "ATTR_NAME"), QStringLiteral("VALUE"), path, true);
    QDir::setCurrent(folder);
}

// Each piece is trimmed, so names stored as "A; B; " are pre-selected as "A" and "B".
QVariant clsAttributes::splitDisplayValue() {
    zyl::FlexGridModel& grid = *controlGrid();
    const QString shown = text(grid, grid.Row(), "DISPLAY_VALUE");
    if (shown.isEmpty()) return QVariant();
    const QStringList pieces = shown.split(QLatin1Char(';'));
    // The piece behind the last separator is not taken. "A; B; " splits into three, so the bounds
    // are 0 to 2, entries 1 and 2 become "A" and "B", and entry 0 stays unset. This fits the text
    // that showDistributionList stores, in which each name is followed by "; ".
    const int last = int(pieces.size()) - 1;
    zyl::VbArray out = zyl::VbArray::make1(0, last);
    for (int k = 1; k <= last; ++k) out.set(k, pieces[k - 1].trimmed());
    return zyl::vbArray(out);
}

// Builds a query that names a class and the wanted fields and sets no conditions: the condition
// arrays are all empty. An error is shown here and gives an empty text.
QString clsAttributes::BuildSelkoQueryRequest(const QString& strClass, const QVariant& arrFields) {
    try {
        const QVariant none = zyl::vbArray(zyl::VbArray());
        clsUtils utils;
        clsRequestWrapper request;
        request.setobjects(utils.getObjectsXmlForQueryByConditions(strClass, arrFields, none, none, none, none, none, QVariant()));
        return request.buildrequest(QStringLiteral("SelkoQuery"));
    } catch (...) {
        // Deviation: the place alone was the box's text; it stands in the details.
        ModGeneral::ShowErrorBox(zyl::currentError(), QStringLiteral("clsAttributes:BuildSelkoQueryRequest"), QString(), zyl::vb::OKOnly,
                                 QStringLiteral("clsAttributes:BuildSelkoQueryRequest"));
        return QString();
    }
}

// A joined list longer than the attribute's length is not cut in the middle of a name: the
// user is told and the value stays as it was.
void clsAttributes::showDistributionList(bool users) {
    // The first column is the one that is stored; the others help the user to recognise the entry
    // in the list.
    const QStringList columns = users ? QStringList{QStringLiteral("USERS.USER_NAME"), QStringLiteral("USERS.FULL_NAME"),
                                                    QStringLiteral("USERS.DEPARTMENT_NAME"), QStringLiteral("USERS.PHONE"),
                                                    QStringLiteral("USERS.E_MAIL")}
                                      : QStringList{QStringLiteral("GROUPS.GROUP_NAME"), QStringLiteral("GROUPS.LEADER"),
                                                    QStringLiteral("GROUPS.DESCRIPTION")};
    const QString object = users ? QStringLiteral("USERS") : QStringLiteral("GROUPS");
    const char* place = users ? "clsAttributes:ShowUsersListForDistributeStep" : "clsAttributes:ShowGroupsListForDistributeStep";
    try {
        zyl::VbArray fields = zyl::VbArray::make2(0, int(columns.size()) - 1, 0, 1);
        for (int i = 0; i < columns.size(); ++i) fields.set(i, 0, columns[i]);
        const QString request = BuildSelkoQueryRequest(object, zyl::vbArray(fields));
        clsListDlgsWrapper list;
        list.Init(QString(), QString());
        // Check boxes let the user pick several names; the names already in the cell are handed to
        // Show below as the starting choice.
        list.setWithChecked(true);
        list.setCaption(resourceText(control(), users ? QStringLiteral("LBL_USERS") : QStringLiteral("LBL_GROUPS")) +
                        QLatin1Char(' ') + resourceText(control(), QStringLiteral("LBL_LIST")));
        if (!list.Show(request, object, columns.join(QLatin1Char(',')), splitDisplayValue())) return;
        const QVariant selected = list.arrSelected();
        if (!zyl::IsArray(selected)) return;
        const zyl::VbArray rows = zyl::toArray(selected);
        QString joined;
        // Row 0 is not a choice, so the loop starts at 1. "A" and "B" give "A; B; ", with a
        // separator after the last name too, which splitDisplayValue counts on.
        for (int i = 1; i <= rows.ubound(1); ++i) joined += zyl::vbText(rows.at(i, 0)) + QStringLiteral("; ");
        zyl::FlexGridModel& grid = *controlGrid();
        const int row = grid.Row();
        bool number = false;
        // A whole number is required here. An empty length raises, whereas textLimit takes it as
        // no limit.
        const int length = text(grid, row, "VALUE_LEN").trimmed().toInt(&number);
        if (!number) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("VALUE_LEN is not a number"));
        // The separators count as well: "A; B; " has six characters and does not fit into a length
        // of 5.
        if (joined.size() > length) {
            zyl::MsgBox(QStringLiteral("The chosen names do not fit into ") + text(grid, row, "LABEL") +
                            QStringLiteral(" (at most ") + QString::number(length) +
                            QStringLiteral(" characters); the value is not changed."),
                        zyl::vb::OKOnly | zyl::vb::Exclamation);
            return;
        }
        control().SetAttributeProperty(text(grid, row, "ATTR_NAME"), QStringLiteral("VALUE"), joined, false);
    } catch (...) {
        // Deviation: the place alone was the box's text; it stands in the details.
        ModGeneral::ShowErrorBox(zyl::currentError(), QLatin1String(place), QString(), zyl::vb::OKOnly, QLatin1String(place));
    }
}

void clsAttributes::ShowUsersListForDistributeStep() { showDistributionList(true); }
void clsAttributes::ShowGroupsListForDistributeStep() { showDistributionList(false); }

// The components' events arrive through signals: no error leaves these handlers, it is
// reported.
void clsAttributes::objMaxDuration_MaxDurationMethod() {
    try {
        // The signal carries no data, so the finished request is fetched from the kept component
        // and passed to the control.
        control().setInvokeRequest(editorInterface<IMaxDuration>(objMaxDuration)->RequestText());
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes:objMaxDuration_MaxDurationMethod"));
    }
}

void clsAttributes::objSendToProduction_SendTOProductionMethod() {
    try {
        // Works as the maximum-duration handler does: the signal only says that the request is
        // ready, and its text is read from the component that SendToProduction was called on.
        control().setInvokeRequest(editorInterface<ISendToProduction>(objSendToProduction)->RequestText());
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(),
                                      QStringLiteral("clsAttributes:objSendToProduction_SendTOProductionMethod"));
    }
}
