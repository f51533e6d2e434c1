#pragma once
// The main program's program-wide references: its shared resources and its authorization
// component (the session values, the host-services object and the workspace manager join
// them as those parts of the program arrive), and the start of the authorization component.

#include <QObject>
#include <QString>

#include <memory>

class clsSharedRes;

namespace modGlobals {

// The program's shared resources, handed to every hosted component by the host; nothing
// until the program sets them.
clsSharedRes* SharedRes();
void SetSharedRes(std::shared_ptr<clsSharedRes> sharedRes);

// The program's authorization component ("zylauth.Authorization"), made by InitAuthorization
// and kept for the program's life; nothing before.
QObject* Authorization();

// Starts the authorization component with the download folder's "pdmauth.xml": makes it,
// keeps it and calls its Init(path, "", strAnswer). When the answer is not "OK" it is shown in
// a box (OK button, the program's title). When any step fails the answer is
// "Error: InitAuthorization Failed", without a box.
void InitAuthorization(QString& strAnswer);

}  // namespace modGlobals
