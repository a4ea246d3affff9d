#pragma once
// The interface every directory backend implements (the embedded directory, LDAP servers).
// It speaks in the directory's own terms: distinguished names and attribute values in their
// transmitted form (UTF-8 text, decimal numbers, raw bytes); the client converts at its edge.
// Every call returns a status code and never throws.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/core/filter.h"
#include "platform/ads/core/syntax.h"
#include "platform/base/status.h"

namespace plat::ads {

struct Attribute {
  std::string name;
  std::vector<std::string> values;
  // For an attribute the directory's schema does not know: the syntax to keep it under.
  std::optional<Syntax> syntax;
};

struct Entry {
  std::string dn;
  std::vector<Attribute> attributes;  // in the directory's order

  const Attribute* Find(std::string_view name) const;
  // The first value of an attribute, or nullptr.
  const std::string* First(std::string_view name) const;
};

enum class ModOp { kAdd, kDelete, kReplace };

struct Modification {
  ModOp op = ModOp::kReplace;
  Attribute attribute;  // kDelete without values removes the attribute
};

// Numbered as the client's search scopes.
enum class Scope { kBase = 0, kOneLevel = 1, kSubtree = 2 };

struct SearchRequest {
  std::string base;  // distinguished name
  Scope scope = Scope::kSubtree;
  Filter filter;
  std::vector<std::string> attributes;  // empty: all attributes
  std::size_t size_limit = 0;           // 0: no limit
};

// The entries a search found, fetched a page at a time.
class SearchCursor {
 public:
  virtual ~SearchCursor() = default;
  // Up to `max` next entries; an empty page means the search is done.
  virtual HRESULT NextPage(std::size_t max, std::vector<Entry>* page) = 0;
};

struct AttributeInfo {
  std::string name;  // as the schema spells it
  Syntax syntax = Syntax::kUnicodeString;
  bool single_valued = false;
  bool system_only = false;  // maintained by the directory, never written by clients
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The root entry: defaultNamingContext, dnsHostName, ...
  virtual HRESULT ReadRootDse(Entry* out) = 0;
  // One entry with the named attributes (empty: all). No such entry: ERROR_DS_NO_SUCH_OBJECT.
  virtual HRESULT Read(std::string_view dn, const std::vector<std::string>& attributes,
                       Entry* out) = 0;
  // Creates an entry; its objectClass names the class. The directory adds what it maintains.
  virtual HRESULT Add(const Entry& entry) = 0;
  // Applies all modifications in one transaction: all or nothing.
  virtual HRESULT Modify(std::string_view dn, const std::vector<Modification>& mods) = 0;
  // Deletes a leaf; an entry with children is refused with ERROR_DS_CANT_ON_NON_LEAF.
  virtual HRESULT Delete(std::string_view dn) = 0;
  virtual HRESULT Search(const SearchRequest& request, std::unique_ptr<SearchCursor>* out) = 0;
  // The schema's description of an attribute; nullopt when it knows none of that name.
  virtual std::optional<AttributeInfo> DescribeAttribute(std::string_view name) = 0;

  // Writes an entry as it comes from another directory, keeping what the directory would
  // otherwise maintain itself (objectGUID, objectSid, timestamps, USNs) and attributes its
  // schema does not know; an existing entry of that name is replaced. Backends that cannot
  // do this answer E_NOTIMPL.
  virtual HRESULT ImportEntry(const Entry& entry) {
    (void)entry;
    return E_NOTIMPL;
  }
};

}  // namespace plat::ads
