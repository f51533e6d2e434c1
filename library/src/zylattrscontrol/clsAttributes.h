#pragma once
// clsAttributes: the attributes control's editing rules over its grid. The control creates
// one, hands itself over as Control, and calls the members; the control is reached by
// member name: Grid (the grid control, or its model), ObjectType, ObjectState and
// SetAttributeProperty.
//
// Built here: the mandatory attributes and the look-ups (checkMandatory, getItemClassValues,
// setMandatoryMarks, GetAttrValueByKey, SetUdtypeValIdByDesc, getPrefUseCatID) and the
// defaults carried in and out of the grid as XML (applyDefaultValues,
// ReturnDefaultDataAsXml). The cell editors, value lists, pickers and the grid loading are
// not members yet.

#include <QObject>
#include <QPointer>
#include <QString>

namespace zyl {
class FlexGridModel;
}

class clsAttributes {
public:
    clsAttributes();
    ~clsAttributes();

    QObject* Control() const { return m_control.data(); }
    void setControl(QObject* control) { m_control = control; }

    // ---- Mandatory attributes and look-ups ----------------------------------------------
    // True when no shown mandatory row lacks a value. Otherwise strFields receives
    // "*  " + caption + line feed per missing row, the marks of missing rows are red (others
    // black), and the first missing row is the top and the current row. Any error: False,
    // strFields as it came.
    bool checkMandatory(zyl::FlexGridModel& grid, QString& strFields);
    // For an ITEM: the element identifier is mandatory and editable exactly when the stored
    // class is "WBS" or "WP".
    void getItemClassValues();
    // Marks the "ITEM.ELEMENT_ID" row mandatory and editable (true) or optional and
    // read-only (false).
    void setMandatoryMarks(bool blnMandatory);
    QString GetAttrValueByKey(const QString& strKey);
    void SetUdtypeValIdByDesc(zyl::FlexGridModel& grid, int row);
    bool getPrefUseCatID();

    // ---- Default values ----------------------------------------------------------------
    // Writes the defaults of the text (<ATTRS><ATTR ATTR_NAME DEFAULT_VALUE/>...) into the
    // rows through the control's SetAttributeProperty (stored form); the first child naming
    // a row's attribute counts. Errors reach the caller.
    void applyDefaultValues(zyl::FlexGridModel& grid, const QString& strXml);
    // The rows' current values as such a text; "" after an error (reported).
    QString ReturnDefaultDataAsXml(zyl::FlexGridModel& grid);

private:
    zyl::FlexGridModel* controlGrid() const;

    QPointer<QObject> m_control;
};
