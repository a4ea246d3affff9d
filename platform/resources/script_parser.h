#pragma once
// The statements of a resource script: STRINGTABLE, MENU, DIALOG/DIALOGEX, and resources
// taken from files (BITMAP, ICON, HTML, AVI, REGISTRY, TYPELIB and types of the script's own).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources/preprocessor.h"
#include "platform/resources/resource_table.h"

namespace plat::res {

class ScriptParser {
 public:
  explicit ScriptParser(Preprocessor& pp);

  // Parses the whole script; faults throw ScriptException.
  std::vector<CompiledResource> Parse();

 private:
  struct Seen {
    ResourceId type;
    ResourceId name;
    std::string file;
    int line;
  };

  void ParseResource();
  ResourceId ParseName();
  void ParseStringTable();
  void ParseMenu(const ResourceId& name);
  void ParseMenuItems(std::vector<MenuItem>* items, const char* owner);
  void ParseMenuOptions(MenuItem* item);
  void ParseDialog(const ResourceId& name, bool extended);
  void ParseControl(DialogTemplate* dialog, const Token& keyword);
  void ParseFileResource(const ResourceId& type, const ResourceId& name, const Token& type_token);

  // Pieces shared by the statements.
  std::string ParseText(const char* what);
  std::int32_t ParseCoordinate();
  std::uint32_t ParseControlId();
  void SkipMemoryOptions();
  bool SkipCommonOption();
  Token ExpectBegin(const std::string& owner);
  bool AtBlockEnd(const Token& begin, const std::string& owner);
  void Add(const ResourceId& type, const ResourceId& name, const Token& where, std::string payload);

  Preprocessor& pp_;
  TokenStream in_;
  std::vector<CompiledResource> out_;
  std::vector<Seen> seen_;
};

}  // namespace plat::res
