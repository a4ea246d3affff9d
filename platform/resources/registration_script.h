#pragma once
// Registration scripts (REGISTRY resources) in the classic registrar syntax:
//
//   HKCR
//   {
//     NoRemove CLSID
//     {
//       ForceRemove {6B29FC40-CA47-1067-B31D-00DD010662DA} = s 'Sample Class'
//       {
//         InprocServer32 = s '%MODULE%'
//         {
//           val ThreadingModel = s 'Apartment'
//         }
//       }
//     }
//   }
//
// parsed into a tree that the registrar runs. Texts keep their %NAME% variables; the runner
// replaces them (ExpandRegistrationText) when it writes.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/script_error.h"

namespace plat::res {

enum class RegistryRoot { kClassesRoot, kCurrentUser, kLocalMachine, kUsers, kCurrentConfig };

struct RegistrationValue {
  enum class Kind { kString, kDword, kBinary };
  std::string name;                   // empty: the key's default value
  Kind kind = Kind::kString;
  std::string text;                   // kString
  std::uint32_t dword = 0;            // kDword
  std::vector<std::uint8_t> binary;   // kBinary
  bool operator==(const RegistrationValue&) const = default;
};

struct RegistrationKey {
  std::string name;
  bool no_remove = false;     // NoRemove: never deleted when unregistering
  bool force_remove = false;  // ForceRemove: deleted whole before it is written, and on removal
  bool delete_key = false;    // Delete: deleted whole when registering, not written
  std::vector<RegistrationValue> values;  // the default value (if any) comes first
  std::vector<RegistrationKey> subkeys;
  bool operator==(const RegistrationKey&) const = default;
};

struct RegistrationRoot {
  RegistryRoot root = RegistryRoot::kClassesRoot;
  std::vector<RegistrationKey> keys;
  bool operator==(const RegistrationRoot&) const = default;
};

struct RegistrationScript {
  std::vector<RegistrationRoot> roots;  // in script order; a root may appear more than once
  bool operator==(const RegistrationScript&) const = default;
};

// Parses a script; on a fault returns false with `error` naming file_name and the line.
bool ParseRegistrationScript(std::string_view text, const std::string& file_name,
                             RegistrationScript* out, ScriptError* error);

// Replaces each %NAME% of `text` by its value in `variables`; %% is one percent sign.
// A name without a value, or a lone %, fails and names the culprit in `unknown`.
bool ExpandRegistrationText(std::string_view text,
                            const std::map<std::string, std::string>& variables, std::string* out,
                            std::string* unknown);

}  // namespace plat::res
