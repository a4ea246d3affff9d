#pragma once
// The search's messages, as the user reads them.
#include <string>

#include "platform/base/status.h"

inline constexpr const char* kAddCriteriaFirst = "Please add Search Criteria";
inline constexpr const char* kIllegalFilterCharacter = "Error, Filter string contains Illegal character";
inline constexpr const char* kNoResultsRow = "--- There are no results to display ---";

// The code in lower-case hexadecimal, as the search's messages quote it: "8007203a".
std::string HexCode(HRESULT hr);
// "8007203a: Unable to retrieve Object Interface."
std::string UnableToRetrieveObject(HRESULT hr);
