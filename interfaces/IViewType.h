#pragma once
// The view-type component "zylviewtype.clsview": which object types a workspace shows, which
// UI definition its panes use and which criteria its tree requests carry (the component's own
// header tells the files and the rules). The workspaces and the main program call it through
// this interface; the view's identifier is also the property ViewID, which settings name.

#include <QString>
#include <QVariant>
#include <QtPlugin>

class IViewType {
public:
    virtual ~IViewType() = default;

    // Rebuilds the user's list of views from the download folder's file.
    virtual void updateUserViewsList() = 0;
    // Loads the view of that name; True when the download file holds it ("" loads no view).
    virtual bool Load(const QString& viewType) = 0;
    // The text of the loaded view's UI definition file.
    virtual QString getViewXml() = 0;
    // The user's views: one row per view, column 0 the identifier, column 1 the label;
    // Empty when there are none.
    virtual QVariant getuserviews() = 0;
    virtual bool isViewValid(const QString& viewType) = 0;
    // True when the loaded view shows the object type.
    virtual bool isObjectValid(const QString& objectType) = 0;
    // Shows a window that describes the view of that identifier.
    virtual void Display(const QString& viewId) = 0;
    // The loaded view's criteria of the object type, and of one of its link kinds (after
    // `joiner` between blanks when not empty).
    virtual QString getObjectCriteria(const QString& objectType) = 0;
    virtual QString getLinkedObjectCriteria(const QString& objectType, const QString& linkKind,
                                            const QString& joiner = QString()) = 0;
    // The folders a multi-object tree offers below an object of the type; Empty when none.
    virtual QVariant getFolders(const QString& objectType) = 0;
    // The identifier of the loaded view; "" when none is loaded.
    virtual QString ViewID() const = 0;
};

#define IViewType_iid "org.zyl.zylviewtype.IViewType/1.0"
Q_DECLARE_INTERFACE(IViewType, IViewType_iid)
