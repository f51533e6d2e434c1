#pragma once
// The view-type component "zylviewtype.clsview". A view type decides which object types a
// workspace shows, which UI definition its panes use and which criteria its tree requests
// carry.
//
// Files (docs/FORMATS.md, "View types"):
// - the download folder's "zylviews.xml" (root VIEWS): one VIEW element per view as the
//   server hands them out, with its NAME (the identifier), TYPE, LABEL and UI_DEF (a file
//   name in the download folder; "ui_def.xml" when missing) attributes, a DESCRIPTION
//   element and one OBJECT element per object type the view shows (attribute TYPE) holding
//   its CRITERIA text, its LINK_CRITERIA texts (attribute LINK) and the FOLDER elements a
//   multi-object tree offers below such an object (LINK_KEY, OBJECT_TYPE, LABEL). A view
//   without OBJECT elements shows every object type.
// - the settings folder's "zylUserViews.xml" (root USER_VIEWS): the user's list, rebuilt
//   by updateUserViewsList after each connection from the download file: one VIEW element
//   per view with its NAME, TYPE and LABEL attributes. At most 10,000 views are taken;
//   texts are written through the XML writer (encoded once); the file is written whole.
//
// The loaded view: Load(name) loads the view of that name from the download file. Loading
// the empty name loads no view: ViewID is then "", the UI definition is "ui_def.xml", every
// object type is shown and there are no criteria. A name the file lacks loads no view
// either, but isViewValid answers False for it.

#include "IViewType.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace zyl {
class XmlDocument;
}

class clsview : public QObject, public IViewType {
    Q_OBJECT
    Q_INTERFACES(IViewType)
    Q_PROPERTY(QString ViewID READ ViewID)
public:
    static QString progId() { return QStringLiteral("zylviewtype.clsview"); }
    static constexpr int MaxViews = 10000;

    explicit clsview(QObject* parent = nullptr);
    ~clsview() override;

    // Raises 75 when the list cannot be written.
    Q_INVOKABLE void updateUserViewsList() override;

    // Loads the view of that name; True when the download file holds it (the empty name:
    // True, no view). A missing or unreadable views file holds no view.
    Q_INVOKABLE bool Load(const QString& viewType) override;
    // The text of the loaded view's UI definition file (the download folder's "ui_def.xml"
    // without a view). Raises zyl::err::UserError when that file cannot be read.
    Q_INVOKABLE QString getViewXml() override;
    // The user's views: a table of one row per view, column 0 the identifier and column 1
    // the label (the identifier when the view has no label); Empty without a user list or
    // views in it.
    Q_INVOKABLE QVariant getuserviews() override;
    // True for the empty name and for a view of the download file whose UI definition file
    // is one of the download folder's and can be read.
    Q_INVOKABLE bool isViewValid(const QString& viewType) override;
    // True when the loaded view shows the object type (always without a view).
    Q_INVOKABLE bool isObjectValid(const QString& objectType) override;
    // The identifier of the loaded view; "" when none is loaded.
    QString ViewID() const override { return m_viewId; }
    // Shows a window that describes the view of that identifier (label, description, UI
    // definition, the object types and their criteria). Nothing is shown for a name the
    // download file lacks.
    Q_INVOKABLE void Display(const QString& viewId) override;
    // The loaded view's criteria text of the object type; "" when it has none.
    Q_INVOKABLE QString getObjectCriteria(const QString& objectType) override;
    // The loaded view's criteria text of the object type's link kind; "" when it has none.
    // With a joiner ("AND") a non-empty text follows the joiner between blanks, so that it can
    // be appended to the object's own criteria.
    Q_INVOKABLE QString getLinkedObjectCriteria(const QString& objectType, const QString& linkKind,
                                                const QString& joiner = QString()) override;
    // The folders a multi-object tree offers below an object of the type in the loaded view: a
    // table of one row per folder, columns link key, object type, label; Empty when none.
    Q_INVOKABLE QVariant getFolders(const QString& objectType) override;

private:
    // The download file's document; false when it is missing or no XML.
    bool loadViews(zyl::XmlDocument& doc) const;
    static QString uiDefFileOf(const QString& attribute);

    QString m_viewId;
    QString m_uiDefFile = QStringLiteral("ui_def.xml");
    std::unique_ptr<zyl::XmlDocument> m_view;  // a document holding the loaded VIEW element
};
