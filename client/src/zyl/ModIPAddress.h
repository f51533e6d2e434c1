#pragma once
// The local address refresh of the start-up: the computer's own address, found by the
// host-name lookup of its host name, written into "CLIENT_IP" of "ClientConfig.xml".
//
// There is no socket library to start or clean up on this platform, so the messages of those
// two steps have no counterpart; a lookup that fails shows its message with the resolver's
// reason. On many machines the host name resolves to a loopback address (127.0.1.1); the
// first address of the lookup is written all the same.

#include <QString>

namespace ModIPAddress {

// The first IPv4 address that the lookup of the host name gives, in dotted decimal form (the
// first address of any kind when it gives none). When the lookup fails: a box (OK, no icon,
// the program's title) "Windows Sockets are not responding. Unable to successfully get Host
// Name." with the resolver's reason on a second line, and "".
QString GetLocalIPAddress();
// The same for a given host name.
QString GetLocalIPAddress(const QString& hostName);

// The start-up step "LBL_ZYL_UPDATE_CLIENT_IP": sets the text of "//ClientConfig/CLIENT_IP"
// of the configuration folder's "ClientConfig.xml" to GetLocalIPAddress() and saves the file.
//   - a missing file, or one that is not XML: nothing is written and nothing is shown;
//   - a read-only file: its owner's write bit is set (RemoveReadOnly) and the save is tried
//     once more, never more often;
//   - any other failure (a file without CLIENT_IP, a save refused again): the critical-error
//     box with the place "MainFrame:SetIPAddress".
// The main-frame controller calls it at start-up.
void SetIPAddress();

}  // namespace ModIPAddress

namespace ModGeneral {

// Makes a read-only file writable by its owner: only the owner's write bit is set, and only on
// a file that belongs to the user the program runs as (a file an administrator made read-only
// for everybody is left as it is). True when done; otherwise the critical-error box with the
// place "MainFrame:SetIPAddress" and False.
bool RemoveReadOnly(const QString& strPath);

}  // namespace ModGeneral
