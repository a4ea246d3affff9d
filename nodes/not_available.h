#pragma once
// Commands whose dialogs this version does not have yet say so instead of doing nothing.
#include <string_view>

// "<command name> is not available in this version yet.", caption "NIMBA 2000", information icon.
void ShowNotAvailable(std::u16string_view command_name);
