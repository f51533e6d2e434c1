#pragma once
// The attributes control's module: its logging category and the routine through which
// its classes create the outside components they use.

#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcAttrs)

namespace modAttrsControl {

// Creates the component registered under strClassName. When that fails it shows
// "Error in: zylAttrsControl", a line break, "Unable to Create Component: (strClassName="
// + the identifier + ")" titled "ZYL Client - Error" with the critical icon, and returns
// null; it never raises.
std::shared_ptr<QObject> myCreateObject(const QString& strClassName);

// The components a row's "UI_EDITOR_COMPONENT" may name. The identifier comes from the
// server's UI definition, so only components registered here as editor components are
// created: the maximum-duration, send-to-production and modification-space components are
// known; a deliverable registers its own generic editor components. Compared without regard
// to case.
void registerEditorComponent(const QString& progId);
void unregisterEditorComponent(const QString& progId);
bool isEditorComponent(const QString& progId);

}  // namespace modAttrsControl
