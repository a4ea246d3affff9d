#pragma once
// The resource compiler: a resource script in, the module's resource table out, with every
// file the result depends on (the script, the headers it includes, the files it names).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources/resource_table.h"
#include "platform/resources/script_error.h"

namespace plat::res {

struct CompileOptions {
  std::vector<std::filesystem::path> include_dirs;
  std::vector<std::pair<std::string, std::string>> defines;  // NAME, value ("" means 1)
};

struct CompileResult {
  bool ok = false;
  ScriptError error;                       // when !ok
  std::vector<CompiledResource> resources;
  std::vector<std::string> dependencies;   // absolute paths, in the order they were read
};

CompileResult CompileResourceScript(const std::filesystem::path& script, const CompileOptions& options);

}  // namespace plat::res
