#pragma once
// What a picker offers: the scope it searches, the controller it asks and the kinds of object
// (picker_filter bits) and well-known principals its filters name.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/security/sid.h"
#include "platform/ui/dialogs/object_picker.h"

namespace plat::ui::dialogs {

// What the picker offers: object kinds as picker_filter bits (kWellKnownPrincipals standing
// for `well_known`), and whether advanced-view objects are listed.
struct PickerOffer {
  std::uint32_t kinds = 0;
  std::vector<sec::Sid> well_known;  // the principals offered, in display order
  bool advanced_view = false;
  std::uint32_t scope_type = 0;  // reported with each object found
};

// The scope the picker searches: the first that covers a joined domain; nullptr when none.
const PickerScope* SearchedScope(const PickerInit& init);

// The controller a scope is searched through: its own, else the target computer, else this
// computer's domain (its default controller). Leading backslashes are dropped. Empty when
// this computer knows no domain.
std::string PickerServer(const PickerInit& init, const PickerScope& scope);

// The kinds a scope offers on a domain in mixed or native mode. A down-level-only scope offers
// its down-level kinds: users, local groups (built-in and domain local), global groups,
// computers and the named well-known principals.
PickerOffer OfferOf(const PickerScope& scope, bool mixed_mode);

}  // namespace plat::ui::dialogs
