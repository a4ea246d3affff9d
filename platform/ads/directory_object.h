#pragma once
// A bound directory object: its identity, its attributes through a property cache (Get, Put,
// SetInfo, GetInfo, the cache walk), its children when it is a container, and searches from
// it. Wide text at this boundary; every call returns a status code.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/core/backend.h"
#include "platform/ads/core/dn.h"
#include "platform/ads/directory_search.h"
#include "platform/ads/property_entry.h"
#include "platform/base/guid.h"

namespace plat::ads {

class ChildEnumerator;

class DirectoryObject : public std::enable_shared_from_this<DirectoryObject> {
 public:
  // An object that exists, with its attributes as read (`entry` holds every attribute).
  static std::shared_ptr<DirectoryObject> FromEntry(std::shared_ptr<Backend> backend,
                                                    std::string server, Entry entry);
  // The root entry of a server.
  static std::shared_ptr<DirectoryObject> RootDse(std::shared_ptr<Backend> backend,
                                                  std::string server, Entry entry);

  // Identity.
  std::u16string AdsPath() const;
  std::u16string Name() const;    // the relative name, e.g. "CN=Users"
  std::u16string Class() const;   // the most specific class, e.g. "organizationalUnit"
  std::u16string Parent() const;  // the parent's ADs path
  // The objectGUID; E_ADS_PROPERTY_NOT_FOUND before a new object's first SetInfo.
  HRESULT GetGuid(Guid* out);
  const Dn& dn() const { return dn_; }
  const std::string& server() const { return server_; }
  bool is_root_dse() const { return root_dse_; }

  // Attributes. Get fails with E_ADS_PROPERTY_NOT_FOUND for a missing attribute and with
  // E_ADS_CANT_CONVERT_DATATYPE when the attribute holds several values (use GetEx).
  HRESULT Get(std::u16string_view name, Value* out);
  HRESULT GetEx(std::u16string_view name, std::vector<Value>* out);
  // Changes are kept in the cache until SetInfo; values are checked against the attribute's
  // syntax at once.
  HRESULT Put(std::u16string_view name, const Value& value);
  HRESULT PutEx(PutControl control, std::u16string_view name, const std::vector<Value>& values);
  // Stores the pending changes in one transaction; the first SetInfo of a created object
  // creates it. After success the cache is read afresh on next use.
  HRESULT SetInfo();
  // Reads every attribute from the directory, dropping pending changes.
  HRESULT GetInfo();

  // The property cache, in the directory's order, with pending changes applied.
  HRESULT GetPropertyList(std::vector<PropertyEntry>* out);
  HRESULT GetPropertyItem(std::u16string_view name, PropertyEntry* out);
  // Stages an entry as PutEx(entry.control_code, ...); an attribute the directory does not
  // know is kept under the syntax of the entry's type.
  HRESULT PutPropertyItem(const PropertyEntry& entry);
  // Empties the cache: pending changes are dropped and nothing is read until next use.
  void PurgePropertyList();

  // Container. Children in the directory's order, optionally only those of the given classes.
  HRESULT Enumerate(std::unique_ptr<ChildEnumerator>* out,
                    const std::vector<std::u16string>& classes = {});
  // The child of a class and relative name ("CN=Policies,CN=System" reaches a grandchild; an
  // empty class accepts any). ERROR_DS_NO_SUCH_OBJECT when there is none of that class.
  HRESULT GetObject(std::u16string_view class_name, std::u16string_view relative_name,
                    std::shared_ptr<DirectoryObject>* out);
  // A new child of a class and relative name, created in the directory by its first SetInfo.
  HRESULT Create(std::u16string_view class_name, std::u16string_view relative_name,
                 std::shared_ptr<DirectoryObject>* out);
  // Deletes a leaf child; a child with children is refused (ERROR_DS_CANT_ON_NON_LEAF).
  HRESULT Delete(std::u16string_view class_name, std::u16string_view relative_name);

  // Search below this object: an RFC 4515 filter (E_ADS_INVALID_FILTER when malformed) and the
  // attributes to return (empty: all; "ADsPath" is computed).
  HRESULT ExecuteSearch(std::u16string_view filter, const std::vector<std::u16string>& attributes,
                        const SearchOptions& options, std::unique_ptr<SearchResults>* out);

  const std::shared_ptr<Backend>& backend() const { return backend_; }

 private:
  struct CachedAttribute {
    std::string name;
    Syntax syntax = Syntax::kUnicodeString;
    std::vector<std::string> values;  // transmitted form
  };
  struct PendingChange {
    PutControl control;
    CachedAttribute attribute;
  };

  DirectoryObject(std::shared_ptr<Backend> backend, std::string server, Dn dn)
      : backend_(std::move(backend)), server_(std::move(server)), dn_(std::move(dn)) {}

  HRESULT EnsureLoaded();
  void SetBase(const Entry& entry);
  Syntax SyntaxOf(std::string_view name) const;
  std::string CanonicalName(std::string_view name) const;
  // The cache as it reads: the directory's values with the pending changes applied.
  std::vector<CachedAttribute> View() const;
  HRESULT Stage(PutControl control, std::string_view name, const std::vector<Value>& values,
                std::optional<Syntax> syntax_if_unknown);
  HRESULT ChildDn(std::u16string_view relative_name, Dn* out) const;
  HRESULT CheckContainer() const;

  std::shared_ptr<Backend> backend_;
  std::string server_;
  Dn dn_;
  bool root_dse_ = false;
  bool exists_ = false;
  std::string class_name_;
  bool loaded_ = false;
  std::vector<CachedAttribute> base_;
  std::vector<PendingChange> pending_;
};

class ChildEnumerator {
 public:
  ChildEnumerator(std::shared_ptr<Backend> backend, std::string server,
                  std::unique_ptr<SearchCursor> cursor)
      : backend_(std::move(backend)), server_(std::move(server)), cursor_(std::move(cursor)) {}

  // The next child: S_OK, or S_FALSE when there are no more.
  HRESULT Next(std::shared_ptr<DirectoryObject>* out);

 private:
  std::shared_ptr<Backend> backend_;
  std::string server_;
  std::unique_ptr<SearchCursor> cursor_;
  std::vector<Entry> page_;
  std::size_t next_ = 0;
  bool done_ = false;
};

}  // namespace plat::ads
