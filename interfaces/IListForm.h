#pragma once
// The list-dialog component "zyllistdlgs.clsListForm": a dialog that lists server objects
// and lets the user choose one (or, with WithChecked, several by their check boxes).
//
// The members are declared in the order of the component's interface and are also
// Q_INVOKABLE (WithChecked, Caption and arrSelected Q_PROPERTYs) on the implementing
// class, so callers may reach them by name, as the list-dialog wrapper does.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class clsListForm {
public:
    virtual ~clsListForm() = default;

    // Lists the objects and waits until the user closes the dialog. strRequest is either a
    // built server request (a "Request" document), which the dialog sends to the server of
    // the client configuration, or a persisted rowset (a reply holding "rs:data") shown as
    // it is. strFields names the columns, "TABLE.FIELD" separated by "," or ";"; vPreselect
    // (omitted, a text or an array of texts) holds first-column values chosen beforehand.
    // True when the user confirmed a choice of at least one row. A request the server
    // refuses shows the server's message and answers False.
    virtual bool Show(const QString& strRequest, const QString& strObjectType, const QString& strFields,
                      const QVariant& vPreselect) = 0;
    // The resource file (button and heading texts) and the UI definition (column labels);
    // "" for either leaves the texts built in and the headings the field names.
    virtual void Init(const QString& strResourceFile, const QString& strUIDefinitionFile) = 0;
    // The chosen rows of the last Show: a two-dimensional array (0 .. n, 0 .. m - 1), rows
    // 1 .. n the chosen rows in list order, columns the requested fields in order; row 0
    // holds the field names. Empty when nothing was chosen.
    virtual QVariant arrSelected() const = 0;
    virtual bool WithChecked() const = 0;
    virtual void setWithChecked(bool withChecked) = 0;
    virtual QString Caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
};

#define clsListForm_iid "org.zyl.zyllistdlgs.clsListForm/1.0"
Q_DECLARE_INTERFACE(clsListForm, clsListForm_iid)
