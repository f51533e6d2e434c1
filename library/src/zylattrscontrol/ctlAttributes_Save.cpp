// ctlAttributes: the save path (mandatory check, create, update, display) and the grid data
// exchanged with the logic action and the wizard page.

#include "ctlAttributes.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "clsAttributes.h"
#include "clsAttributesGrid.h"
#include "clsLogicAction.h"
#include "modAttrsControl.h"

#include "Logging.h"
#include "clsUI_DefWrapper.h"
#include "modUserText.h"

#include "Automation.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "Variant.h"
#include "VbError.h"

void ctlAttributes::checkMandatoryOrRaise() {
    QString fields;
    if (CheckMandatory(fields)) return;
    const QString lf = QStringLiteral("\n");
    zyl::vbRaise(zyl::err::UserError, resText(QStringLiteral("MSG_MANDATORY_FIELDS_1")) + lf + fields + lf +
                                          resText(QStringLiteral("MSG_MANDATORY_FIELDS_2")) + lf +
                                          resText(QStringLiteral("MSG_MANDATORY_FIELDS_3")));
}

// Nothing is sent with a value that breaks its rule: the first such row raises its sentence
// (the field and the rule), which the caller's trap shows, and the rows stay as the user
// left them. (Creates and updates were sent with the mandatory check alone; a date that was
// no date, or a text past its length, reached the server.)
void ctlAttributes::checkValuesOrRaise() {
    zyl::FlexGridModel& grid = *m_fg->model();
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        const QString problem = valueProblem(grid, r);
        if (problem.isEmpty()) continue;
        zyl::vbRaise(zyl::err::UserError, problem);
    }
}

bool ctlAttributes::CreateObject() {
    checkMandatoryOrRaise();
    checkValuesOrRaise();
    if (!m_logic) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The control is not initialised"));
    m_logic->CreateObject();
    return false;
}

bool ctlAttributes::UpdateObject() {
    checkMandatoryOrRaise();
    checkValuesOrRaise();
    if (!m_logic) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The control is not initialised"));
    m_logic->UpdateObject();
    return false;
}

// The rows show the server's values afterwards: their change marks are cleared, so that the
// edits of an object shown before are neither reported as unsaved nor sent with this one.
bool ctlAttributes::DisplayObject() {
    if (!m_objectKeys.isValid() || !m_objectValues.isValid()) return false;
    if (!m_logic) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The control is not initialised"));
    m_logic->DisplayObject();
    zyl::FlexGridModel* g = m_fg->model();
    const int updated = g->ColIndex(QStringLiteral("UI_UPDATED"));
    if (updated >= 0)
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, updated) == QLatin1String("1")) g->setTextMatrix(r, updated, QString());
    if (m_objectState != Display && m_attributes) m_attributes->getItemClassValues();
    if (m_objectState == Update) keepReleasedRows();
    if (m_grid) m_grid->autoSizeValueColumn(*m_fg->model());
    return false;
}

// A revision that is released, under change or obsolete keeps every field on the server but
// those the UI definition marks UI_RELEASED_EDIT="1" (the server reads the same mark from the
// same file): those rows are read-only here, the reason in the value cell's tip. The mode's flag
// alone (UI_ENABLED_UPDATE) offered them for editing, and the OK then failed on the server's
// refusal, the user's other changes with it. Rows made read-only for an earlier object are
// given back first.
void ctlAttributes::keepReleasedRows() {
    zyl::FlexGridModel& grid = *m_fg->model();
    for (auto it = m_keptReasons.constBegin(); it != m_keptReasons.constEnd(); ++it)
        SetAttributeProperty(it.key(), QStringLiteral("EDITABLE"), QStringLiteral("True"), true);
    m_keptReasons.clear();
    const QStringList keys = zyl::IsArray(m_objectKeys) ? zyl::toArray(m_objectKeys).toStringList() : QStringList();
    const QStringList values = zyl::IsArray(m_objectValues) ? zyl::toArray(m_objectValues).toStringList() : QStringList();
    const bool revisioned = keys.size() == 2 && keys.at(1).section(QLatin1Char('.'), -1) == QLatin1String("REVISION");
    const QString status = GetAttributeProperty(m_objectType + QStringLiteral(".STATUS"), QStringLiteral("VALUE"));
    if (!revisioned || (status != QLatin1String("RELEASED") && status != QLatin1String("UNDER_CHANGE") &&
                        status != QLatin1String("OBSOLETE")))
        return;
    clsUI_DefWrapper* uiDef = m_grid ? m_grid->objUI_Def() : nullptr;
    if (!uiDef) {
        zyl::logSkippedStep(lcAttrs(), "ctlAttributes:keepReleasedRows", QStringLiteral("no UI definition to read"));
        return;
    }
    const int nameCol = grid.ColIndex(QStringLiteral("ATTR_NAME"));
    const int editableCol = grid.ColIndex(QStringLiteral("EDITABLE"));
    if (nameCol < 0 || editableCol < 0) return;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        const QString name = grid.TextMatrix(r, nameCol);
        if (name.isEmpty() || grid.TextMatrix(r, editableCol).toUpper() != QLatin1String("TRUE")) continue;
        if (zyl::CBool(uiDef->ReturnBooleanUIValue(m_objectType, name, QStringLiteral("UI_RELEASED_EDIT"), m_objectType)))
            continue;
        m_keptReasons.insert(name, modUserText::KeptWhenReleasedSentence(m_objectType, values, status, name));
        SetAttributeProperty(name, QStringLiteral("EDITABLE"), QStringLiteral("False"), true);
    }
}

bool ctlAttributes::UpdateAttributes() {
    RaiseExecuteEvent(QStringLiteral("UpdateObject"));
    return false;
}

// The grid's name and value table (the changed rows in the multi-update state), with the
// object's category row appended when the author must classify objects of its type.
QVariant ctlAttributes::arrGridData() {
    if (!m_grid) return QVariant();
    finishCellEdit();
    std::shared_ptr<QObject> metadata = zyl::CreateObject(QStringLiteral("zylMetaData2.IMetaData"));
    QVariant data = m_objectState == MultiUpd ? m_grid->GetUpdatedGridDataInArray(*m_fg->model())
                                              : m_grid->GetGridDataInArray(*m_fg->model());
    bool classify = false;
    for (const char* type : {"ITEM", "DOC", "MATERIAL"}) {
        const QString value = zyl::vbText(zyl::objectAs<IObjectDefinitions>(metadata.get())->getPrefValueByName(QStringLiteral("AUTHOR_MUST_CLASSIFY_") +
                                                                       QString::fromLatin1(type)));
        if (value == QLatin1String("Yes") && m_objectType == QLatin1String(type)) classify = true;
    }
    if (classify && zyl::IsArray(data)) {
        const zyl::VbArray rows = zyl::toArray(data);
        const int last = rows.ubound(1) + 1;
        zyl::VbArray extended = zyl::VbArray::make2(0, last, 0, 1);
        for (int r = 0; r < last; ++r) {
            extended.set(r, 0, rows.at(r, 0));
            extended.set(r, 1, rows.at(r, 1));
        }
        const QString category = m_objectType + QStringLiteral(".CATEGORY_ID");
        extended.set(last, 0, category);
        extended.set(last, 1, GetAttributeProperty(category, QStringLiteral("VALUE")));
        data = zyl::vbArray(extended);
    }
    if (!m_invokeRequest.isEmpty()) AddToBuffer(QStringLiteral("STEPS_METHOD"), m_invokeRequest);
    return data;
}

// The first write after the control set up an object is kept as its unedited rows. Two
// deliberate changes from keeping the first array ever written:
//   - the control empties arrOrigGridData whenever another object is displayed, loaded or set
//     up as a wizard page, so an update compares with the shown object's own values (kept
//     for the life of the control, an update after showing a second object compared with the
//     first one and sent the wrong rows);
//   - what is kept is the grid's own table right after the write, not the written array: the
//     grid has rows a reply does not carry (ITEM.CATEGORY_NAME), and compared with the reply
//     those rows counted as changed, so an update with nothing edited sent them (blank).
void ctlAttributes::setarrGridData(const QVariant& value) {
    if (!m_grid) {
        if (!m_arrOrigGridData.isValid()) m_arrOrigGridData = value;
        return;
    }
    m_grid->SetGridDataFromArray(*m_fg->model(), value);
    if (!m_arrOrigGridData.isValid()) m_arrOrigGridData = m_grid->GetGridDataInArray(*m_fg->model());
}
