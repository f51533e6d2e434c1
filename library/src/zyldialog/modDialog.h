#pragma once
// The dialog host's module: its logging category ("zyl.dialog") and the names it reads.

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcDialog)

namespace modDialog {

// The settings file of the dialog sections.
inline QString sectionFileName() { return QStringLiteral("zyldialog.xml"); }
// The host services made when neither the caller nor its calling class gives one.
inline QString hostServicesProgId() { return QStringLiteral("zylhostservices.clshostservices"); }

}  // namespace modDialog
