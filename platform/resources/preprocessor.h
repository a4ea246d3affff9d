#pragma once
// The preprocessor of resource scripts, as far as scripts and their id headers need it:
// #include, object-like #define and #undef, #if/#ifdef/#ifndef/#elif/#else/#endif, #pragma once,
// #error. The compiler's built-in symbols are predefined, as is RC_INVOKED.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources/rc_lexer.h"

namespace plat::res {

struct PreprocessorOptions {
  std::vector<std::filesystem::path> include_dirs;
  std::vector<std::pair<std::string, std::string>> defines;  // NAME, body text ("" for 1)
};

class Preprocessor {
 public:
  explicit Preprocessor(PreprocessorOptions options);

  // Starts reading the main script. A missing file fails with line 0.
  void Open(const std::filesystem::path& script);
  // The next token after directives and macro replacement; kEnd at the end of the main script.
  Token Next();

  // A file named by a script statement or an #include: first beside the file that names it,
  // then in the include folders. Backslashes separate folders as well as slashes.
  std::optional<std::filesystem::path> Resolve(const std::string& name, const std::string& from_file,
                                               bool look_beside = true) const;
  // Records a file the output depends on (includes are recorded by the preprocessor itself).
  void NoteDependency(const std::filesystem::path& file);
  const std::vector<std::string>& dependencies() const { return dependencies_; }

 private:
  struct Macro {
    std::vector<Token> body;
    std::string file;
    int line = 0;
  };
  struct Frame {
    RcLexer lexer;
    std::filesystem::path path;
    std::size_t cond_depth;
  };
  struct Cond {
    bool active;
    bool taken;
    bool parent_active;
    bool else_seen;
    std::string file;
    int line;
  };

  Token NextRaw();
  bool Skipping() const { return !conds_.empty() && !conds_.back().active; }
  void HandleDirective(const Token& directive);
  void Include(const Token& directive, const std::string& rest);
  void Define(const Token& directive, const std::string& rest);
  bool EvaluateCondition(const Token& directive, const std::string& rest);
  void Expand(const Token& use, std::set<std::string>* active, std::vector<Token>* out) const;
  void PushFile(const std::filesystem::path& path, const std::string& from_file, int from_line);

  PreprocessorOptions options_;
  std::map<std::string, Macro> macros_;
  std::vector<Frame> frames_;
  std::vector<Cond> conds_;
  std::vector<Token> pending_;  // expanded tokens, taken from the back
  std::set<std::filesystem::path> once_;
  std::vector<std::string> dependencies_;
  std::string last_file_;
  int last_line_ = 0;
};

}  // namespace plat::res
