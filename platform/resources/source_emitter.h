#pragma once
// The C++ source that carries a module's resource table into the module: one exported byte
// array named kTableSymbol, which the run-time loader looks up in the module's own symbols.
#include <string>
#include <string_view>
#include <vector>

namespace plat::res {

std::string EmitResourceSource(std::string_view table, std::string_view script_name);

// A make-style dependency file: `target: dep dep ...`, blanks escaped.
std::string EmitDepfile(std::string_view target, const std::vector<std::string>& dependencies);

}  // namespace plat::res
