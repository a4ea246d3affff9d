#pragma once
// The extension lists of a GPO section (gPCMachineExtensionNames, gPCUserExtensionNames): which
// client-side extensions have settings in the section and which editing tools wrote them, as
//   [{extension}{tool}{tool}][{extension2}{tool}]
// with the extensions in ascending order, each one's tools in ascending order, no duplicates.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/base/guid.h"

namespace plat::gp {

class ExtensionList {
 public:
  // Parses the attribute's text. Blanks around the entries are allowed and an empty or blank
  // text is the empty list; anything else that is not of the form above gives nullopt.
  static std::optional<ExtensionList> Parse(std::u16string_view text);

  // Records that `tool` wrote settings of `extension`.
  void Add(const Guid& extension, const Guid& tool);
  // Takes `tool` off `extension`; the extension goes when it has no tool left.
  void Remove(const Guid& extension, const Guid& tool);

  bool empty() const { return entries_.empty(); }
  // The text form with upper-case GUIDs; empty for the empty list.
  std::u16string Format() const;

 private:
  // GUIDs compare field by field, which is the order of their fixed-width text forms.
  std::map<Guid, std::set<Guid>> entries_;
};

}  // namespace plat::gp
