/*
 * Turns tab-separated criteria text into CriteriaRows. ReadCriteriaText cuts the text into lines
 * and skips blank ones. It hands each line to ParseLine, which splits the line on tabs, matches
 * keywords against the column tables without regard to case, and builds a SearchCriterion. Each
 * criterion then goes to CriteriaRows::Add, which places it in its group. The first bad line, or a
 * group that is already full, ends the read with E_INVALIDARG and that line's number, and text
 * holding no criterion fails too.
 */
#include "search/criteria_file.h"

#include <span>
#include <vector>

#include "platform/base/text.h"

namespace col = criteria_column;

namespace {

// Empty fields are kept: "a\t\tb" gives three fields and a trailing tab gives a final empty one.
// The field count is thus the tab count plus one.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// The index of `text` among `choices`, without regard to case; -1 when it is none of them.
int IndexOf(std::string_view text, std::span<const std::string_view> choices) {
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (plat::EqualsNoCase(text, choices[i])) return static_cast<int>(i);
  return -1;
}

// Formats choices as "A", "B" or "C". Two choices give "A" or "B", and a single one gives "A".
std::string Choices(std::span<const std::string_view> choices) {
  std::string text;
  for (std::size_t i = 0; i < choices.size(); ++i)
    text += (i == 0 ? "\"" : i + 1 == choices.size() ? " or \"" : ", \"") + std::string(choices[i]) + "\"";
  return text;
}

plat::Expected<SearchCriterion> ParseLine(std::string_view line) {
  const std::vector<std::string_view> fields = SplitTabs(line);
  if (fields.size() != col::kCount)
    return plat::Fail(E_INVALIDARG, "expected 7 columns separated by tabs, found " + std::to_string(fields.size()));
  auto field = [&](int column) { return fields[static_cast<std::size_t>(column)]; };
  auto not_one_of = [&](const char* column, std::string_view text, std::span<const std::string_view> choices) {
    return plat::Fail(E_INVALIDARG, std::string(column) + " must be " + Choices(choices) + ", not \"" +
                                        std::string(text) + "\"");
  };
  SearchCriterion criterion;
  criterion.searchFor = IndexOf(field(col::kSearchFor), kSearchForTexts);
  if (criterion.searchFor < 0) return not_one_of("Search For", field(col::kSearchFor), kSearchForTexts);
  // Section is parsed only for Registry rows. The other kinds must leave Section, Reg Key and Reg
  // Name empty.
  if (criterion.searchFor == search_for::kRegistry) {
    criterion.section = IndexOf(field(col::kSection), kSectionTexts);
    if (criterion.section < 0) return not_one_of("Section", field(col::kSection), kSectionTexts);
  } else if (!field(col::kSection).empty() || !field(col::kRegKey).empty() || !field(col::kRegName).empty()) {
    return plat::Fail(E_INVALIDARG, "a " + std::string(kSearchForTexts[criterion.searchFor]) +
                                        " criterion has no Section, Reg Key or Reg Name");
  }
  criterion.regKey = field(col::kRegKey);
  criterion.regName = field(col::kRegName);
  // An empty Condition defaults to == for name and GUID rows. A Registry row must name one,
  // because IndexOf matches "" to none of the condition texts.
  const bool no_condition = field(col::kCondition).empty() && criterion.searchFor != search_for::kRegistry;
  criterion.condition = no_condition ? search_condition::kEqual : IndexOf(field(col::kCondition), kConditionTexts);
  if (criterion.condition < 0) return not_one_of("Condition", field(col::kCondition), kConditionTexts);
  criterion.value = field(col::kValue);
  criterion.logic = IndexOf(field(col::kLogic), kLogicTexts);
  if (criterion.logic < 0) return not_one_of("Logic", field(col::kLogic), kLogicTexts);
  return criterion;
}

}  // namespace

plat::Expected<CriteriaRows> ReadCriteriaText(std::string_view text) {
  CriteriaRows rows;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // With no newline left, the rest is the last line and text empties, which ends the loop. A
    // trailing newline therefore adds no extra line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    // Strips the carriage return of CRLF endings so it does not end up in the Logic field.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Whitespace-only lines are skipped, but number still counted them, so reported numbers match
    // the text's lines.
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    const std::string where = "Line " + std::to_string(number) + ": ";
    plat::Expected<SearchCriterion> criterion = ParseLine(line);
    if (!criterion) return plat::Fail(E_INVALIDARG, where + criterion.Message() + ".");
    // Add returns nullopt when the criterion's group already holds kMaxPerGroup rows.
    if (!rows.Add(*criterion))
      return plat::Fail(E_INVALIDARG, where + "a search holds at most " + std::to_string(CriteriaRows::kMaxPerGroup) +
                                          " criteria of each kind.");
  }
  if (rows.empty()) return plat::Fail(E_INVALIDARG, "The criteria hold no criterion.");
  return rows;
}
