#pragma once
// The outside components the attributes control starts from a row's editor action
// ("UI_COMPONENT_ACTION", library/src/zylattrscontrol/clsAttributes.cpp). None of them has a
// stand-in in this system; a component that offers one of these classes implements the
// interface (Q_INTERFACES), and the control calls it through it, so a misspelt member is a
// compile error and an object that is not the component raises 13.
//
// Their events stay signals with the events' names, which the control connects by name:
// MaxDurationMethod() and SendTOProductionMethod(), each raised when the component's request
// text (RequestText) is ready for the control's next save.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

// The maximum-duration component "zylwfmaxduration.Iclsmaxduration".
class IMaxDuration {
public:
    virtual ~IMaxDuration() = default;
    // Shows the maximum duration of the control's current row for editing (edit True).
    virtual void ShowMaxDuration(QObject* control, bool edit) = 0;
    // The request the control sends with its next save.
    virtual QString RequestText() const = 0;
};

// The send-to-production operation of the ERP component "zylerp.iclserp".
class ISendToProduction {
public:
    virtual ~ISendToProduction() = default;
    // mode 7; params: a zyl::Collection with "PROJECT_NAME", "WITH_LOGIC", "FIELDS" and
    // "OBJECT_TYPE".
    virtual void SendToProduction(qint32 mode, const QVariant& params, QObject* control) = 0;
    virtual QString RequestText() const = 0;
};

// The modification-space component "zylmodspace.clsRun": its methods named by a row's
// "UI_EDITOR_ACTION" are called by name (the name comes from data), and only those it lists.
class IModSpaceRun {
public:
    virtual ~IModSpaceRun() = default;
    // The methods it offers as editor actions, separated by ",".
    virtual QString EditorActions() const = 0;
};

// Any other registered editor component.
class IEditorComponent {
public:
    virtual ~IEditorComponent() = default;
    virtual void Invoke(QObject* control) = 0;
    virtual QString InvokeRequest() const = 0;
};

#define IMaxDuration_iid "org.zyl.IMaxDuration/1.0"
Q_DECLARE_INTERFACE(IMaxDuration, IMaxDuration_iid)
#define ISendToProduction_iid "org.zyl.ISendToProduction/1.0"
Q_DECLARE_INTERFACE(ISendToProduction, ISendToProduction_iid)
#define IModSpaceRun_iid "org.zyl.IModSpaceRun/1.0"
Q_DECLARE_INTERFACE(IModSpaceRun, IModSpaceRun_iid)
#define IEditorComponent_iid "org.zyl.IEditorComponent/1.0"
Q_DECLARE_INTERFACE(IEditorComponent, IEditorComponent_iid)
