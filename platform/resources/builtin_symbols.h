#pragma once
// Symbols every script may use without including anything: window, dialog and control styles,
// the standard button ids, language ids and the class names of the common controls. Scripts
// and the C++ code share only their own id headers; these come with the compiler.
#include <cstdint>
#include <span>

namespace plat::res {

struct BuiltinSymbol {
  const char* name;
  std::int64_t value;           // used when text is null
  const char* text = nullptr;   // a string symbol, e.g. WC_LISTVIEW
};

std::span<const BuiltinSymbol> BuiltinSymbols();

}  // namespace plat::res
