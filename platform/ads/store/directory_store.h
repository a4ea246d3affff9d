#pragma once
// The embedded directory: an AD-like tree of objects in one SQLite file per domain. It keeps
// the schema's rules (class chains, naming attributes, syntaxes, single values), maintains what
// the directory maintains (objectGUID, objectSid, sAMAccountName, distinguishedName, name,
// whenCreated/whenChanged, uSNCreated/uSNChanged, instanceType, objectCategory, a default
// nTSecurityDescriptor), evaluates filters with the directory's matching rules, and makes every
// change one transaction. Objects enumerate in creation order. Safe to share between threads;
// several processes may open the same file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/core/backend.h"
#include "platform/ads/core/dn.h"
#include "platform/ads/store/schema.h"
#include "platform/ads/store/sqlite.h"
#include "platform/ads/store/stored_object.h"
#include "platform/security/account.h"

namespace plat::ads::store {

class DirectoryStore {
 public:
  // Creates the file of a new domain holding only the domain object, with a fresh domain SID,
  // or the given one ("S-1-5-21-a-b-c": a domain that must be the same on every set-up).
  // Fails with kStatusObjectExists when the file exists, E_INVALIDARG for a malformed DNS or
  // flat name or domain SID.
  static HRESULT Create(const std::filesystem::path& file, std::string_view dns_name,
                        std::string_view flat_name, std::shared_ptr<DirectoryStore>* out,
                        std::string* error = nullptr, std::string_view domain_sid = {});
  // Opens an existing file; a missing or unreadable one is ERROR_DS_SERVER_DOWN.
  static HRESULT Open(const std::filesystem::path& file, std::shared_ptr<DirectoryStore>* out,
                      std::string* error = nullptr);

  const Dn& domain_dn() const { return domain_dn_; }
  const std::string& dns_name() const { return dns_name_; }
  const std::string& flat_name() const { return flat_name_; }
  // The domain's identity (SID and names), as security descriptors and account lookup need it.
  sec::DomainIdentity Identity();

  HRESULT Read(std::string_view dn, const std::vector<std::string>& attributes, Entry* out);
  HRESULT Add(const Entry& entry);
  // Several entries in one transaction: all are added or none.
  HRESULT AddMany(const std::vector<Entry>& entries);
  HRESULT Modify(std::string_view dn, const std::vector<Modification>& mods);
  HRESULT Delete(std::string_view dn);
  // The ids of the matching objects, in creation order; ERROR_DS_NO_SUCH_OBJECT for a missing
  // base.
  HRESULT Search(const SearchRequest& request, std::vector<std::int64_t>* ids);
  // One object by id; S_FALSE when it has gone since the search.
  HRESULT ReadById(std::int64_t id, const std::vector<std::string>& attributes, Entry* out);
  // See Backend::ImportEntry. `error` says what was wrong with a refused entry.
  HRESULT Import(const Entry& entry, std::string* error = nullptr);
  std::optional<AttributeInfo> DescribeAttribute(std::string_view name);
  std::int64_t HighestUsn();

 private:
  DirectoryStore() = default;
  HRESULT Initialize(bool create);
  HRESULT LoadMeta();
  HRESULT LoadLearnedSchema();
  const AttributeInfo* Attribute(std::string_view name);
  const ClassDef* Class(std::string_view name);

  std::optional<std::string> Meta(const char* key);
  HRESULT SetMeta(const char* key, std::string_view value);
  HRESULT NextUsn(std::int64_t* usn);
  HRESULT RaiseCounter(const char* key, std::int64_t at_least);

  // Looks an object up by name; S_FALSE when there is none.
  HRESULT FindObject(const Dn& dn, StoredObject* out, bool with_attributes);
  HRESULT LoadObject(std::int64_t id, StoredObject* out, bool with_attributes);
  HRESULT LoadAttributes(StoredObject* object);
  HRESULT WriteAttributes(const StoredObject& object);
  HRESULT InsertObject(StoredObject* object, const Dn& dn);
  HRESULT AddOne(const Entry& entry);
  bool HasChildren(std::int64_t id);

  // Builds a new object from an entry: checks the class, the naming attribute and each value,
  // and adds what the directory maintains. `import` keeps given system values and learns
  // unknown attributes and classes.
  HRESULT BuildObject(const Entry& entry, const Dn& dn, bool import, StoredObject* out,
                      std::string* error);
  HRESULT CheckValues(const AttributeInfo& info, const std::vector<std::string>& values,
                      std::string* error);
  HRESULT LearnAttribute(std::string_view name, Syntax syntax);
  HRESULT LearnClassChain(const std::vector<std::string>& classes, std::string_view rdn);
  HRESULT CheckAccountNameUnique(const StoredObject& object);
  std::optional<std::string> DefaultSecurityDescriptor(std::string_view class_name);
  std::string CategoryDn(const ClassDef& def) const;
  Entry Project(const StoredObject& object, const std::vector<std::string>& attributes) const;

  std::optional<std::vector<std::int64_t>> Candidates(const Filter& filter);
  HRESULT ScanAll(const Dn& base, const Filter& filter, std::size_t limit,
                  std::vector<std::int64_t>* ids);

  std::recursive_mutex mutex_;
  Database db_;
  Schema schema_;
  Dn domain_dn_;
  std::string dns_name_;
  std::string flat_name_;
};

}  // namespace plat::ads::store
