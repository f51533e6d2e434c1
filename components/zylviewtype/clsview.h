#pragma once
// The view-type component "zylviewtype.clsview". After each connection the main program calls
// updateUserViewsList, which rebuilds the user's list of views: the settings folder's
// "zylUserViews.xml" (root USER_VIEWS, one VIEW element per view with its NAME and TYPE
// attributes) from the download folder's "zylviews.xml" (root VIEWS, the same VIEW elements as
// the server hands them out). Without a download file the list is empty. At most 10,000 views
// are taken; names and types are written through the XML writer (encoded once). The file is
// written whole. The workspace control's members of the component come with that control.

#include <QObject>

class clsview : public QObject {
    Q_OBJECT
public:
    static QString progId() { return QStringLiteral("zylviewtype.clsview"); }
    static constexpr int MaxViews = 10000;

    explicit clsview(QObject* parent = nullptr);

    // Raises 75 when the list cannot be written.
    Q_INVOKABLE void updateUserViewsList();
};
