#pragma once
// Criteria as text, for nimba-gpo search: one criterion per line, the seven columns of the
// criteria list separated by tabs (Search For, Section, Reg Key, Reg Name, Condition, Value,
// Logic), as the dialog's rows show them, without the empty rows:
//
//   GPO Name<TAB><TAB><TAB><TAB>==<TAB>Default*<TAB>OR
//   Registry<TAB>User<TAB>*\Desktop<TAB>ScreenSaverTimeout<TAB>>=<TAB>300<TAB>AND
//
// Each row joins its group in the order of the lines (names, User and Computer rows then stand
// in that order whatever the order of the lines, as in the dialog). Blank lines are skipped;
// keywords compare without regard to case.
#include <string_view>

#include "platform/base/status_or.h"
#include "search/criteria_rows.h"

// E_INVALIDARG with "Line N: ..." for a line that is not a criterion, and for text that holds none.
plat::Expected<CriteriaRows> ReadCriteriaText(std::string_view text);
