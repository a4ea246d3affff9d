#pragma once
// The picker's search without its window: the domain of a controller, and the objects of the
// kinds asked whose name starts with a text (the text escaped into the directory filter).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/status.h"
#include "platform/ui/dialogs/object_picker.h"
#include "platform/ui/dialogs/object_picker_offer.h"

namespace plat::ui::dialogs {

struct PickerDomain {
  std::string server;     // as asked: "DC1"
  std::string dns_name;   // corp.example
  std::string flat_name;  // CORP
  bool mixed_mode = false;
};

// Reaches the domain of a controller; the directory's error when it cannot.
HRESULT OpenPickerDomain(const std::string& server, PickerDomain* out);

struct PickerSearch {
  std::uint32_t kinds = 0;     // picker_filter bits, within the offer's
  std::u16string name_prefix;  // matched at the start of the name, account name or display name
  std::vector<std::u16string> fetch;  // extra attributes to return
};

// One object found, with the texts of its row.
struct PickerRow {
  PickedObject object;
  std::string type;    // "User", "Group", "Computer", "Contact", "Well-known security principal"
  std::string folder;  // canonical name of its container: "corp.example/Users"
};

struct PickerResults {
  std::vector<PickerRow> rows;  // sorted by display name ignoring case
  bool truncated = false;       // more objects matched than `limit`
};

inline constexpr std::size_t kPickerRowLimit = 500;

// Finds the objects of the domain (and the offered well-known principals) of the kinds asked
// whose name starts with the prefix (every one for an empty prefix), at most `limit` of them.
HRESULT FindPickerObjects(const PickerDomain& domain, const PickerOffer& offer,
                          const PickerSearch& search, PickerResults* out,
                          std::size_t limit = kPickerRowLimit);

}  // namespace plat::ui::dialogs
