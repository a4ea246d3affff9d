#pragma once
// Printing registry policy entries for people and for other tools.
#include <string>

#include "directory/policy_file.h"

// One tab-separated line: key, value name, type, size, data (no newline). Tabs, newlines and
// backslashes inside texts are written as \t, \n and \\.
std::string FormatPolicyLine(const PolicyEntry& entry);

// One JSON object {"key","value","type","size","data"}: data is the text for REG_SZ, the number
// for REG_DWORD, lowercase hex of the raw bytes for every other type.
std::string FormatPolicyJson(const PolicyEntry& entry);
