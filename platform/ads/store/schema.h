#pragma once
// The embedded directory's schema: the classes and attributes a small domain and the console
// need, each attribute with its syntax. Attributes and classes it does not know are learned
// from imported data (a real controller's export) and kept beside the built-in ones.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/core/backend.h"
#include "platform/base/text.h"

namespace plat::ads::store {

struct ClassDef {
  std::string name;
  std::string superclass;     // empty for top
  std::string rdn_attribute;  // cn, ou, dc
  std::string category;       // the objectCategory CN, e.g. "Person"
  std::string default_sddl;   // the default security descriptor of new objects
  bool security_principal = false;
};

class Schema {
 public:
  static const Schema& BuiltIn();

  const AttributeInfo* FindAttribute(std::string_view name) const;
  const ClassDef* FindClass(std::string_view name) const;
  // "user" -> top, person, organizationalPerson, user; empty for an unknown class.
  std::vector<std::string> ClassChain(std::string_view name) const;

  void AddAttribute(AttributeInfo attribute);
  void AddClass(ClassDef def);

 private:
  std::map<std::string, AttributeInfo, LessNoCase> attributes_;
  std::map<std::string, ClassDef, LessNoCase> classes_;
};

}  // namespace plat::ads::store
