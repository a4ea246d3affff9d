/*
 * Runs one compile: the preprocessor opens the script, and the parser pulls tokens from it into
 * resources. Any exception becomes an error in the result instead of escaping.
 */
#include "platform/resources/compiler.h"

#include "platform/resources/preprocessor.h"
#include "platform/resources/script_parser.h"

namespace plat::res {

CompileResult CompileResourceScript(const std::filesystem::path& script, const CompileOptions& options) {
  CompileResult result;
  Preprocessor pp(PreprocessorOptions{options.include_dirs, options.defines});
  try {
    pp.Open(script);
    result.resources = ScriptParser(pp).Parse();
    result.ok = true;
  } catch (const ScriptException& e) {
    result.error = e.error();
  } catch (const std::exception& e) {  // file system faults: report them, never crash the build
    result.error = ScriptError{script.string(), 0, e.what()};
  }
  // Read after the try block, so files opened before a failure are still listed.
  result.dependencies = pp.dependencies();
  return result;
}

}  // namespace plat::res
