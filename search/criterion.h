#pragma once
// One search criterion as the Add/Modify Search Criteria dialog collects it, and the texts of
// that dialog's lists: each field is the index of its text in the list of the same name.
#include <array>
#include <string>
#include <string_view>

inline constexpr std::array<std::string_view, 3> kSearchForTexts = {"GPO Name", "GPO GUID", "Registry"};
inline constexpr std::array<std::string_view, 2> kSectionTexts = {"User", "Computer"};
inline constexpr std::array<std::string_view, 5> kConditionTexts = {"==", "<", ">", "<=", ">="};
inline constexpr std::array<std::string_view, 2> kLogicTexts = {"AND", "OR"};

namespace search_for {
inline constexpr int kName = 0;
inline constexpr int kGuid = 1;
inline constexpr int kRegistry = 2;
}  // namespace search_for

namespace search_section {
inline constexpr int kNone = -1;
inline constexpr int kUser = 0;
inline constexpr int kComputer = 1;
}  // namespace search_section

namespace search_condition {
inline constexpr int kEqual = 0;
inline constexpr int kLess = 1;
inline constexpr int kGreater = 2;
inline constexpr int kLessOrEqual = 3;
inline constexpr int kGreaterOrEqual = 4;
}  // namespace search_condition

namespace search_logic {
inline constexpr int kAnd = 0;
inline constexpr int kOr = 1;
}  // namespace search_logic

struct SearchCriterion {
  int searchFor = search_for::kName;
  int logic = search_logic::kAnd;  // joins this criterion to the next one of its group
  int condition = search_condition::kEqual;
  int section = search_section::kNone;
  std::string value;
  std::string regKey;
  std::string regName;
  bool modify = false;  // an existing criterion is being edited
};
