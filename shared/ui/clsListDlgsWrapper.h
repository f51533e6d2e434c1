#pragma once
// clsListDlgsWrapper: lets a window ask the user to pick one or more server objects from a
// list, through the list-dialog component "zyllistdlgs.clsListForm" (interfaces/IListForm.h).
//
// The wrapper holds one instance of the component, created with the wrapper (an error
// creating it reaches the creator) and released with it; one wrapper may show its dialog
// more than once. Each member calls the component's member of the same name through
// clsListForm (13 when the object registered under the identifier is no clsListForm), with
// copies of the arguments. Nothing is checked or trapped: an error of the component reaches
// the caller unchanged.
//
// Calling order: Init, then Caption and WithChecked, then Show; only after Show answered
// True, arrSelected: a two-dimensional array whose rows 1 .. n are the chosen rows and
// whose columns are the requested fields from 0 (row 0 is not used); not an array when
// nothing was chosen.

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class clsListForm;

class clsListDlgsWrapper {
public:
    static QString progId() { return QStringLiteral("zyllistdlgs.clsListForm"); }

    clsListDlgsWrapper();

    // Without the fourth value it is passed on as omitted.
    bool Show(const QString& strRequest, const QString& strObjectType, const QString& strFields);
    bool Show(const QString& strRequest, const QString& strObjectType, const QString& strFields, const QVariant& vFourth);
    void Init(const QString& strResourceFile, const QString& strUIDefinitionFile);
    QVariant arrSelected() const;
    void setWithChecked(bool withChecked);
    void setCaption(const QString& caption);

private:
    std::shared_ptr<clsListForm> m_component;
};
