#pragma once
// The run time's table of error texts as a whole, for the checks that no window shows one of
// them to the user (kept apart from VbError.h, which nearly every source includes).

#include <QStringList>

namespace zyl {

// Every text of the table (`vbErrorDescription`'s answers), the one for any other number last.
QStringList vbErrorTableTexts();

}  // namespace zyl
