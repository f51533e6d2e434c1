#pragma once
// The library's resource texts: through the host's shared resources (objSharedRes) once a
// workspace has received its Host, else through a resource wrapper of its own, so a space
// document used alone still shows its messages.

#include <QString>
#include <QStringList>

namespace modSpaceRes {

// The resource text of a key; an error of the resource component reaches the caller.
QString strResString(const QString& key);
// The same with the values of its placeholders ("%1", "%2", ...).
QString strResString(const QString& key, const QStringList& values);

}  // namespace modSpaceRes
