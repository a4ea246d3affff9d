/*
 * Formats a time as "YYYY-MM-DD hh:mm:ss" in UTC or in local time through strftime. It parses
 * exactly that UTC form back, reading digits at fixed positions and checking the calendar, and
 * returns nullopt for any other shape.
 */
#include "platform/base/time_text.h"

#include <cstdio>
#include <ctime>

namespace plat {
namespace {

constexpr const char* kFormat = "%Y-%m-%d %H:%M:%S";

std::string Format(const std::tm& parts) {
  char text[32];
  // strftime returns 0 when the text does not fit in 32 bytes, and that gives an empty string
  // instead of a partial buffer.
  return std::strftime(text, sizeof text, kFormat, &parts) ? text : "";
}

bool ReadNumber(std::string_view text, std::size_t pos, std::size_t digits, int* out) {
  int value = 0;
  // The caller has already checked the length is 19, so every position read exists; only the
  // digits 0 to 9 are accepted, with no sign or space.
  for (std::size_t i = pos; i < pos + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  *out = value;
  return true;
}

}  // namespace

std::string FormatUtcTime(Seconds time) {
  const std::time_t seconds = static_cast<std::time_t>(time.time_since_epoch().count());
  std::tm parts{};
  // gmtime_r fails for a time_t that cannot be split into calendar parts, and the result is then
  // empty.
  if (!gmtime_r(&seconds, &parts)) return "";
  return Format(parts);
}

std::optional<Seconds> ParseUtcTime(std::string_view text) {
  // YYYY-MM-DD hh:mm:ss
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  int year, month, day, hour, minute, second;
  if (!ReadNumber(text, 0, 4, &year) || !ReadNumber(text, 5, 2, &month) || !ReadNumber(text, 8, 2, &day) ||
      !ReadNumber(text, 11, 2, &hour) || !ReadNumber(text, 14, 2, &minute) || !ReadNumber(text, 17, 2, &second))
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // year_month_day::ok rejects days that do not exist, such as February 30 or month 13; a leap
  // second of 60 is refused too.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
         std::chrono::seconds(second);
}

std::string FormatLocalTime(Seconds time) {
  const std::time_t seconds = static_cast<std::time_t>(time.time_since_epoch().count());
  std::tm parts{};
  if (!localtime_r(&seconds, &parts)) return "";
  return Format(parts);
}

}  // namespace plat
