#pragma once
// Times as the system shows and stores them: "2024-01-31 23:59:59", one form on every machine
// whatever its language, so a time written on one machine reads back on any other.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

using Seconds = std::chrono::sys_seconds;

// The UTC time as "YYYY-MM-DD hh:mm:ss".
std::string FormatUtcTime(Seconds time);
// The same form read back as UTC; nullopt for anything else (a date that does not exist too).
std::optional<Seconds> ParseUtcTime(std::string_view text);
// The time in this machine's time zone, in the same form; "" when it cannot be converted.
std::string FormatLocalTime(Seconds time);

}  // namespace plat
