#pragma once
// The library's resource texts: through the host's shared resources (objSharedRes) once a
// workspace has received its Host, else through a resource wrapper of its own, so a space
// document used alone still shows its messages.

#include <QString>

namespace modSpaceRes {

// The resource text of a key; an error of the resource component reaches the caller.
QString strResString(const QString& key);

}  // namespace modSpaceRes
