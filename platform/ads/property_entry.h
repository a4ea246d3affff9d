#pragma once
// One entry of an object's property cache: a name, its value type and its values.
#include <string>
#include <vector>

#include "platform/ads/core/syntax.h"
#include "platform/ads/core/value.h"

namespace plat::ads {

// Put control codes.
enum class PutControl : int { kClear = 1, kUpdate = 2, kAppend = 3, kDelete = 4 };

struct PropertyEntry {
  std::u16string name;
  AdsType type = AdsType::kInvalid;
  // 0 for values as read from the directory, else the control code of the pending change.
  int control_code = 0;
  std::vector<Value> values;
};

}  // namespace plat::ads
