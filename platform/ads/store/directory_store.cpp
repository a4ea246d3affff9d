/*
 * Keeps a directory in one SQLite file. objects holds each entry's id, parent id, DN and unique DN
 * key. attribute_values holds one row per value, and meta holds the domain's identity and its USN
 * and RID counters. The public methods take mutex_, and the writing ones wrap their work in one
 * Transaction. Entries are turned into full attribute lists by BuildObject and stored by
 * InsertObject or WriteAttributes. Searches narrow their candidates through match_key and check
 * each candidate with FilterMatcher, or scan everything when no index applies. Classes and
 * attributes learned on first use are kept in the file and reloaded when a name is missing.
 */
#include "platform/ads/store/directory_store.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <unordered_map>

#include "platform/ads/core/ads_status.h"
#include "platform/ads/core/directory_config.h"
#include "platform/ads/core/value.h"
#include "platform/ads/store/matching.h"
#include "platform/base/guid.h"
#include "platform/base/text.h"
#include "platform/security/sddl.h"

namespace plat::ads::store {
namespace {

// IF NOT EXISTS lets the script run over tables that already exist. Attribute names are stored in
// their KeyOf form. position keeps the order of an object's attributes, seq the order of an
// attribute's values, and match_key, indexed per attribute, serves the equality, presence and
// prefix lookups.
constexpr const char* kCreateSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS objects(
  id INTEGER PRIMARY KEY,
  parent INTEGER NOT NULL,
  dn TEXT NOT NULL,
  dn_key TEXT NOT NULL UNIQUE);
CREATE INDEX IF NOT EXISTS objects_by_parent ON objects(parent, id);
CREATE TABLE IF NOT EXISTS attribute_values(
  object INTEGER NOT NULL,
  attribute TEXT NOT NULL,
  position INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  value BLOB NOT NULL,
  match_key BLOB,
  PRIMARY KEY(object, attribute, seq)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS attribute_values_by_key ON attribute_values(attribute, match_key);
CREATE TABLE IF NOT EXISTS learned_attributes(
  name_key TEXT PRIMARY KEY, name TEXT NOT NULL, syntax TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS learned_classes(
  name_key TEXT PRIMARY KEY, name TEXT NOT NULL, superclass TEXT NOT NULL, rdn TEXT NOT NULL);
)sql";

// LoadMeta refuses a file that records any other version.
constexpr int kSchemaVersion = 1;
// The RID given to the first account when next_rid holds nothing else.
constexpr std::int64_t kFirstRid = 1100;

// Account types and control flags the directory derives for new accounts.
constexpr std::int32_t kUserAccountType = 0x30000000;
constexpr std::int32_t kMachineAccountType = 0x30000001;
constexpr std::int32_t kSecurityGroupType = 0x10000000;
constexpr std::int32_t kAliasType = 0x20000000;
constexpr std::int32_t kGlobalSecurityGroup = static_cast<std::int32_t>(0x80000002);
constexpr std::int32_t kDomainLocalGroup = 0x4;
constexpr std::int32_t kSecurityEnabled = static_cast<std::int32_t>(0x80000000);
constexpr std::int32_t kNewUserControl = 0x222;      // disabled, no password required
constexpr std::int32_t kNewComputerControl = 0x1020;  // workstation trust, no password required

// Returns false so that callers can write "return Fail(...), hr;", where the comma operator yields
// the status code.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Truncated to whole seconds before formatting.
std::string NowText() {
  return FormatGeneralizedTime(
      std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
}

// Attribute names are stored and compared through this lower-case key, so "sAMAccountName" and
// "samaccountname" share rows.
std::string KeyOf(std::string_view name) { return ToLower(name); }

// 1 to 15 characters, with no control characters and none of the listed ones: "CORP" passes, while
// "corp.example" fails on its dot.
bool IsValidFlatName(std::string_view name) {
  if (name.empty() || name.size() > 15) return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("\\/:*?\"<>|.,").find(c) !=
                                                    std::string_view::npos)
      return false;
  return true;
}

// Both values follow from the DN itself, so callers rebuild them from the name instead of taking
// them from the entry.
bool IsNamingAttribute(std::string_view name) {
  return EqualsNoCase(name, "distinguishedName") || EqualsNoCase(name, "name");
}

// The first attribute whose name matches ignoring case, or null.
Attribute* FindIn(std::vector<Attribute>& attributes, std::string_view name) {
  for (Attribute& attribute : attributes)
    if (EqualsNoCase(attribute.name, name)) return &attribute;
  return nullptr;
}

// Keeps a value already present, so an import keeps, for example, the source's whenCreated.
void SetIfAbsent(std::vector<Attribute>& attributes, std::string name, std::string value) {
  if (!FindIn(attributes, name)) attributes.push_back({std::move(name), {std::move(value)}, {}});
}

// Replaces every value of an existing attribute; otherwise appends the attribute.
void SetValue(std::vector<Attribute>& attributes, std::string name, std::string value) {
  if (Attribute* a = FindIn(attributes, name))
    a->values = {std::move(value)};
  else
    attributes.push_back({std::move(name), {std::move(value)}, {}});
}


// Directory tools print some binary values as text (a GUID's string form, a SID's S-form, a
// descriptor's SDDL); an import takes them back to the binary form the directory keeps.
bool BinaryFromText(std::string_view name, Syntax syntax, const sec::DomainIdentity& domain,
                    std::string* value) {
  // Only text beginning "S-" is converted; a value that is already binary passes unchanged. An
  // S-form that does not parse fails the import.
  if (syntax == Syntax::kSid && value->size() > 2 && (*value)[0] == 'S' && (*value)[1] == '-') {
    const auto sid = sec::Sid::Parse(*value);
    if (!sid) return false;
    const auto bytes = sid->ToBytes();
    value->assign(bytes.begin(), bytes.end());
  } else if (syntax == Syntax::kSecurityDescriptor && !value->empty() &&
             std::string_view("OGDS").find((*value)[0]) != std::string_view::npos) {
    sec::SecurityDescriptor sd;
    std::vector<std::uint8_t> bytes;
    if (FAILED(sec::ParseSddl(*value, &sd, &domain)) || FAILED(sd.ToBinary(&bytes))) return false;
    value->assign(bytes.begin(), bytes.end());
  } else if (syntax == Syntax::kOctetString && EqualsNoCase(name, "objectGUID") &&
             value->size() == 36) {
    const auto guid = Guid::Parse("{" + *value + "}");
    if (!guid) return false;
    const auto bytes = guid->ToBytes();
    value->assign(bytes.begin(), bytes.end());
  }
  // Values matching none of the text forms are left unchanged and accepted.
  return true;
}

// Both inputs must be sorted, as the lookup in Candidates leaves them. The result is sorted as
// well.
std::vector<std::int64_t> Intersect(const std::vector<std::int64_t>& a,
                                    const std::vector<std::int64_t>& b) {
  std::vector<std::int64_t> out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// A domain's own SID: S-1-5-21 and three sub-authorities, as the accounts' SIDs extend it.
bool IsDomainSid(std::string_view text) {
  // The text must print back unchanged and have exactly six hyphens: S-1-5-21-a-b-c is the prefix
  // plus three sub-authorities, while a fourth sub-authority gives seven hyphens and fails.
  const auto sid = sec::Sid::Parse(text);
  return sid && sid->ToString() == text && text.starts_with("S-1-5-21-") &&
         std::count(text.begin(), text.end(), '-') == 6;
}

}  // namespace

// Checks every input before touching the disk. It then creates the file and its tables, and writes
// the meta rows and the domain object in one transaction.
HRESULT DirectoryStore::Create(const std::filesystem::path& file, std::string_view dns_name,
                               std::string_view flat_name, std::shared_ptr<DirectoryStore>* out,
                               std::string* error, std::string_view domain_sid) {
  if (!IsValidDnsDomainName(dns_name))
    return Fail(error, "\"" + std::string(dns_name) + "\" is not a valid DNS domain name"),
           E_INVALIDARG;
  if (!IsValidFlatName(flat_name))
    return Fail(error, "\"" + std::string(flat_name) +
                           "\" is not a valid flat domain name (1 to 15 characters, no \\/:*?\"<>|.,)"),
           E_INVALIDARG;
  if (!domain_sid.empty() && !IsDomainSid(domain_sid))
    return Fail(error, "\"" + std::string(domain_sid) + "\" is not a domain SID (S-1-5-21-a-b-c)"),
           E_INVALIDARG;
  std::error_code ec;
  // An existing file is refused, so a domain is never created over another one.
  if (std::filesystem::exists(file, ec))
    return Fail(error, "a directory already exists at " + file.string()), kStatusObjectExists;
  // A folder that cannot be made shows up as the failure of Open below.
  std::filesystem::create_directories(file.parent_path(), ec);

  // Held by shared_ptr from the start, which is how every caller receives it.
  std::shared_ptr<DirectoryStore> store(new DirectoryStore());
  HRESULT hr = store->db_.Open(file, true);
  if (FAILED(hr)) return Fail(error, "cannot create " + file.string()), hr;
  hr = store->Initialize(true);
  if (FAILED(hr)) return Fail(error, "cannot initialise " + file.string()), hr;

  // dns_name passed IsValidDnsDomainName above: corp.example gives DC=corp,DC=example.
  store->domain_dn_ = *Dn::FromDnsDomain(dns_name);
  store->dns_name_ = ToLower(dns_name);
  store->flat_name_ = ToUpper(flat_name);
  std::string sid(domain_sid);
  // Without a given SID, three random 32-bit values from random_device become the three
  // sub-authorities.
  if (sid.empty()) {
    std::random_device rd;
    sid = "S-1-5-21-" + std::to_string(rd()) + "-" + std::to_string(rd()) + "-" + std::to_string(rd());
  }
  {
    Transaction tx(store->db_);
    if (FAILED(tx.status())) return tx.status();
    // Counters start with usn at 0 and next_rid at kFirstRid, so the domain object built below
    // takes USN 1.
    for (const auto& [key, value] :
         {std::pair<const char*, std::string>{"schema_version", std::to_string(kSchemaVersion)},
          {"domain_dn", store->domain_dn_.ToString()},
          {"dns_name", store->dns_name_},
          {"flat_name", store->flat_name_},
          {"domain_sid", sid},
          {"usn", "0"},
          {"next_rid", std::to_string(kFirstRid)}}) {
      hr = store->SetMeta(key, value);
      if (FAILED(hr)) return hr;
    }
    Entry root;
    root.dn = store->domain_dn_.ToString();
    root.attributes.push_back({"objectClass", {"top", "domain", "domainDNS"}, {}});
    // sid is either a checked domain SID or built from numbers above, so it parses.
    const auto sid_value = sec::Sid::Parse(sid)->ToBytes();
    root.attributes.push_back({"objectSid", {std::string(sid_value.begin(), sid_value.end())}, {}});
    StoredObject object;
    // import is true so that the domain classes may be learned, and the DC naming is accepted
    // without the RDN check.
    hr = store->BuildObject(root, store->domain_dn_, true, &object, error);
    if (FAILED(hr)) return hr;
    // Overrides the 4 that BuildObject gives to every other object.
    SetValue(object.attributes, "instanceType", "5");
    hr = store->InsertObject(&object, store->domain_dn_);
    if (FAILED(hr)) return hr;
    hr = tx.Commit();
    if (FAILED(hr)) return hr;
  }
  *out = std::move(store);
  return S_OK;
}

HRESULT DirectoryStore::Open(const std::filesystem::path& file,
                             std::shared_ptr<DirectoryStore>* out, std::string* error) {
  std::error_code ec;
  // A missing file is reported as the server being down, like a directory that cannot be reached.
  if (!std::filesystem::is_regular_file(file, ec))
    return Fail(error, "no directory at " + file.string()), kStatusServerDown;
  std::shared_ptr<DirectoryStore> store(new DirectoryStore());
  HRESULT hr = store->db_.Open(file, false);
  if (SUCCEEDED(hr)) hr = store->Initialize(false);
  if (SUCCEEDED(hr)) hr = store->LoadMeta();
  // A full disk gets its own message; every other failure is reported as a file that is not a
  // directory.
  if (hr == HresultFromWin32(ERROR_DISK_FULL))
    return Fail(error, file.string() + " cannot be opened: the disk is full"), hr;
  if (FAILED(hr)) return Fail(error, file.string() + " is not a directory file"), hr;
  *out = std::move(store);
  return S_OK;
}

HRESULT DirectoryStore::Initialize(bool create) {
  // Journal mode and sync level are set on every open, not only at creation.
  HRESULT hr = db_.Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  if (FAILED(hr)) return hr;
  if (create) {
    hr = db_.Exec(kCreateSchema);
    if (FAILED(hr)) return hr;
  }
  // The built-in schema comes first, and learned names are added on top of it.
  schema_ = Schema::BuiltIn();
  return LoadLearnedSchema();
}

HRESULT DirectoryStore::LoadMeta() {
  const auto version = Meta("schema_version");
  const auto dn = Meta("domain_dn");
  const auto dns = Meta("dns_name");
  const auto flat = Meta("flat_name");
  // All four entries are required, and the version must equal kSchemaVersion exactly.
  if (!version || *version != std::to_string(kSchemaVersion) || !dn || !dns || !flat)
    return kStatusServerDown;
  // An empty domain DN is refused, since every object must lie under it.
  const auto parsed = Dn::Parse(*dn);
  if (!parsed || parsed->empty()) return kStatusServerDown;
  domain_dn_ = *parsed;
  dns_name_ = *dns;
  flat_name_ = *flat;
  return S_OK;
}

HRESULT DirectoryStore::LoadLearnedSchema() {
  Statement attrs(db_, "SELECT name, syntax FROM learned_attributes");
  while (attrs.Step()) {
    // A syntax OID that is not recognised is read as a Unicode string.
    const auto syntax = SyntaxFromOid(attrs.Text(1));
    schema_.AddAttribute({attrs.Text(0), syntax.value_or(Syntax::kUnicodeString), false, false});
  }
  if (FAILED(attrs.status())) return attrs.status();
  Statement classes(db_, "SELECT name, superclass, rdn FROM learned_classes");
  while (classes.Step()) {
    ClassDef def;
    def.name = classes.Text(0);
    def.superclass = classes.Text(1);
    def.rdn_attribute = classes.Text(2);
    // A learned class inherits its superclass's default descriptor only when that superclass is
    // already in schema_ at this point.
    if (const ClassDef* super = schema_.FindClass(def.superclass))
      def.default_sddl = super->default_sddl;
    def.category = def.name;
    schema_.AddClass(std::move(def));
  }
  return classes.status();
}

const AttributeInfo* DirectoryStore::Attribute(std::string_view name) {
  if (const AttributeInfo* info = schema_.FindAttribute(name)) return info;
  // On a miss the learned tables are read again, because another process sharing the file may have
  // added the name. A name that stays unknown costs one reload per call.
  LoadLearnedSchema();  // another process may have learned it
  return schema_.FindAttribute(name);
}

const ClassDef* DirectoryStore::Class(std::string_view name) {
  if (const ClassDef* def = schema_.FindClass(name)) return def;
  LoadLearnedSchema();
  return schema_.FindClass(name);
}

sec::DomainIdentity DirectoryStore::Identity() {
  std::lock_guard lock(mutex_);
  // The SID comes from meta on each call, so a SID set by an import is seen at once.
  sec::DomainIdentity identity;
  if (const auto sid = Meta("domain_sid"))
    if (const auto parsed = sec::Sid::Parse(*sid)) identity.sid = *parsed;
  identity.flat_name = flat_name_;
  identity.dns_name = dns_name_;
  return identity;
}

std::optional<std::string> DirectoryStore::Meta(const char* key) {
  Statement st(db_, "SELECT value FROM meta WHERE key = ?");
  st.BindText(1, key);
  // A missing key gives nullopt, the same as a statement that fails.
  if (!st.Step()) return std::nullopt;
  return st.Text(0);
}

HRESULT DirectoryStore::SetMeta(const char* key, std::string_view value) {
  Statement st(db_, "INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
  st.BindText(1, key).BindText(2, value);
  return st.Run();
}

// Read, add one, write back. A missing counter counts from 0, so the first USN handed out is 1.
HRESULT DirectoryStore::NextUsn(std::int64_t* usn) {
  std::int64_t current = 0;
  const auto text = Meta("usn");
  if (text) ParseInt64(*text, &current);
  *usn = current + 1;
  return SetMeta("usn", std::to_string(*usn));
}

// Only ever raises: with 50 stored, 40 leaves it at 50 while 60 stores 60.
HRESULT DirectoryStore::RaiseCounter(const char* key, std::int64_t at_least) {
  std::int64_t current = 0;
  if (const auto text = Meta(key)) ParseInt64(*text, &current);
  if (current >= at_least) return S_OK;
  return SetMeta(key, std::to_string(at_least));
}

std::int64_t DirectoryStore::HighestUsn() {
  std::lock_guard lock(mutex_);
  std::int64_t usn = 0;
  if (const auto text = Meta("usn")) ParseInt64(*text, &usn);
  return usn;
}

std::optional<AttributeInfo> DirectoryStore::DescribeAttribute(std::string_view name) {
  std::lock_guard lock(mutex_);
  const AttributeInfo* info = Attribute(name);
  if (!info) return std::nullopt;
  return *info;
}

// S_FALSE means not found, which callers tell apart from an error. The attributes are cleared, so
// a reused StoredObject never keeps stale values.
HRESULT DirectoryStore::FindObject(const Dn& dn, StoredObject* out, bool with_attributes) {
  Statement st(db_, "SELECT id, parent, dn FROM objects WHERE dn_key = ?");
  st.BindText(1, dn.Key());
  if (!st.Step()) return FAILED(st.status()) ? st.status() : S_FALSE;
  out->id = st.Int(0);
  out->parent = st.Int(1);
  out->dn = st.Text(2);
  out->attributes.clear();
  return with_attributes ? LoadAttributes(out) : S_OK;
}

HRESULT DirectoryStore::LoadObject(std::int64_t id, StoredObject* out, bool with_attributes) {
  Statement st(db_, "SELECT parent, dn FROM objects WHERE id = ?");
  st.Bind(1, id);
  if (!st.Step()) return FAILED(st.status()) ? st.status() : S_FALSE;
  out->id = id;
  out->parent = st.Int(0);
  out->dn = st.Text(1);
  out->attributes.clear();
  return with_attributes ? LoadAttributes(out) : S_OK;
}

// Rows come ordered by position and then seq, so each attribute's values arrive together and in
// order. A new attribute starts whenever the stored key changes. Its name takes the schema's
// spelling, or stays the lower-case key for a name the schema lacks.
HRESULT DirectoryStore::LoadAttributes(StoredObject* object) {
  Statement st(db_,
               "SELECT attribute, value FROM attribute_values WHERE object = ? "
               "ORDER BY position, seq");
  st.Bind(1, object->id);
  std::string last;
  while (st.Step()) {
    std::string key = st.Text(0);
    if (object->attributes.empty() || key != last) {
      const AttributeInfo* info = schema_.FindAttribute(key);
      object->attributes.push_back({info ? info->name : key, {}, {}});
      last = std::move(key);
    }
    object->attributes.back().values.push_back(st.Text(1));
  }
  return st.status();
}

// Rewrites the object wholesale: every old row goes, then each value is inserted with its
// attribute's index as position and its own index as seq.
HRESULT DirectoryStore::WriteAttributes(const StoredObject& object) {
  Statement clear(db_, "DELETE FROM attribute_values WHERE object = ?");
  clear.Bind(1, object.id);
  HRESULT hr = clear.Run();
  if (FAILED(hr)) return hr;
  Statement insert(db_,
                   "INSERT INTO attribute_values(object, attribute, position, seq, value, "
                   "match_key) VALUES(?, ?, ?, ?, ?, ?)");
  if (FAILED(insert.status())) return insert.status();
  for (std::size_t position = 0; position < object.attributes.size(); ++position) {
    const auto& attribute = object.attributes[position];
    const AttributeInfo* info = schema_.FindAttribute(attribute.name);
    const Syntax syntax = info ? info->syntax : Syntax::kUnicodeString;
    for (std::size_t seq = 0; seq < attribute.values.size(); ++seq) {
      const std::string& value = attribute.values[seq];
      insert.Bind(1, object.id)
          .BindText(2, KeyOf(attribute.name))
          .Bind(3, static_cast<std::int64_t>(position))
          .Bind(4, static_cast<std::int64_t>(seq))
          .BindBlob(5, value);
      // Values that IndexKey does not index get a NULL key, so equality and prefix lookups never
      // find them.
      if (const auto key = IndexKey(syntax, value))
        insert.BindBlob(6, *key);
      else
        insert.BindNull(6);
      hr = insert.Run();
      if (FAILED(hr)) return hr;
    }
  }
  return S_OK;
}

HRESULT DirectoryStore::InsertObject(StoredObject* object, const Dn& dn) {
  Statement st(db_, "INSERT INTO objects(parent, dn, dn_key) VALUES(?, ?, ?)");
  st.Bind(1, object->parent).BindText(2, object->dn).BindText(3, dn.Key());
  HRESULT hr = st.Run();
  if (FAILED(hr)) return hr;
  // The id comes from the row just inserted, and the attributes are then written under it.
  object->id = sqlite3_last_insert_rowid(db_.handle());
  return WriteAttributes(*object);
}

bool DirectoryStore::HasChildren(std::int64_t id) {
  // One row is enough to tell, so the query stops after the first.
  Statement st(db_, "SELECT 1 FROM objects WHERE parent = ? LIMIT 1");
  st.Bind(1, id);
  return st.Step();
}

// The class's category, or its name when there is none, below the schema container: category
// Person in DC=corp,DC=example gives CN=Person,CN=Schema,CN=Configuration,DC=corp,DC=example.
std::string DirectoryStore::CategoryDn(const ClassDef& def) const {
  return domain_dn_.Child({"CN", "Configuration"})
      .Child({"CN", "Schema"})
      .Child({"CN", def.category.empty() ? def.name : def.category})
      .ToString();
}

// Prefixes owner and group (both DA) to the class's default SDDL and resolves the domain aliases
// against the SID in meta. A class without default SDDL, or SDDL that does not parse, gives
// nullopt, and the object gets no descriptor.
std::optional<std::string> DirectoryStore::DefaultSecurityDescriptor(
    std::string_view class_name) {
  const ClassDef* def = Class(class_name);
  if (!def || def->default_sddl.empty()) return std::nullopt;
  sec::DomainIdentity identity;
  if (const auto sid = Meta("domain_sid"))
    if (const auto parsed = sec::Sid::Parse(*sid)) identity.sid = *parsed;
  identity.flat_name = flat_name_;
  identity.dns_name = dns_name_;
  sec::SecurityDescriptor sd;
  if (FAILED(sec::ParseSddl("O:DAG:DA" + def->default_sddl, &sd, &identity))) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  if (FAILED(sd.ToBinary(&bytes))) return std::nullopt;
  return std::string(bytes.begin(), bytes.end());
}

// Single-valued attributes take at most one value, and text syntaxes must be valid UTF-8.
// Descriptors skip the normalising and the duplicate check; any other value must normalise. Two
// values that normalise alike count as a duplicate.
HRESULT DirectoryStore::CheckValues(const AttributeInfo& info,
                                    const std::vector<std::string>& values, std::string* error) {
  if (info.single_valued && values.size() > 1)
    return Fail(error, info.name + " takes a single value"), kStatusConstraintViolation;
  std::vector<std::string> keys;
  for (const std::string& value : values) {
    if (IsTextSyntax(info.syntax) && !IsValidUtf8(value))
      return Fail(error, info.name + " takes text, not binary data"),
             HresultFromWin32(ERROR_DS_INVALID_ATTRIBUTE_SYNTAX);
    if (info.syntax == Syntax::kSecurityDescriptor) continue;
    auto key = NormalizeValue(info.syntax, value);
    if (!key)
      return Fail(error, "\"" + value + "\" is not a valid value of " + info.name),
             HresultFromWin32(ERROR_DS_INVALID_ATTRIBUTE_SYNTAX);
    if (std::find(keys.begin(), keys.end(), *key) != keys.end())
      return Fail(error, info.name + " holds the value \"" + value + "\" twice"),
             kStatusAttributeOrValueExists;
    keys.push_back(std::move(*key));
  }
  return S_OK;
}

// INSERT OR IGNORE keeps the first row stored for a name. The in-memory schema gets the attribute
// only when the statement succeeds.
HRESULT DirectoryStore::LearnAttribute(std::string_view name, Syntax syntax) {
  Statement st(db_,
               "INSERT OR IGNORE INTO learned_attributes(name_key, name, syntax) VALUES(?, ?, ?)");
  st.BindText(1, KeyOf(name)).BindText(2, name).BindText(3, SyntaxOid(syntax));
  HRESULT hr = st.Run();
  if (SUCCEEDED(hr)) schema_.AddAttribute({std::string(name), syntax, false, false});
  return hr;
}

// The names are taken as a chain, superclass first: each unknown name gets the name before it as
// its superclass, and the first gets "top". So {top, person, foo} makes foo a subclass of person.
// All classes learned here are named by the given RDN type.
HRESULT DirectoryStore::LearnClassChain(const std::vector<std::string>& classes,
                                        std::string_view rdn) {
  std::string superclass = "top";
  for (const std::string& name : classes) {
    if (!schema_.FindClass(name)) {
      Statement st(db_,
                   "INSERT OR IGNORE INTO learned_classes(name_key, name, superclass, rdn) "
                   "VALUES(?, ?, ?, ?)");
      st.BindText(1, KeyOf(name)).BindText(2, name).BindText(3, superclass).BindText(4, rdn);
      HRESULT hr = st.Run();
      if (FAILED(hr)) return hr;
      ClassDef def;
      def.name = name;
      def.superclass = superclass;
      def.rdn_attribute = std::string(rdn);
      def.category = name;
      if (const ClassDef* super = schema_.FindClass(superclass))
        def.default_sddl = super->default_sddl;
      schema_.AddClass(std::move(def));
    }
    superclass = name;
  }
  return S_OK;
}

// Finds other objects whose sAMAccountName has the same match key. The object's own id is skipped,
// so a Modify or a replacing import does not clash with itself. Only the first value is checked.
HRESULT DirectoryStore::CheckAccountNameUnique(const StoredObject& object) {
  const auto* sam = object.Find("sAMAccountName");
  if (!sam || sam->values.empty()) return S_OK;
  Statement st(db_,
               "SELECT object FROM attribute_values WHERE attribute = 'samaccountname' AND "
               "match_key = ?");
  st.BindBlob(1, *IndexKey(Syntax::kUnicodeString, sam->values.front()));
  while (st.Step())
    if (st.Int(0) != object.id) return kStatusObjectExists;
  return st.status();
}

// Turns an entry into the full attribute list of a stored object. An import additionally learns
// unknown classes, accepts attributes the directory maintains, converts the text forms of binary
// values, and keeps maintained values the source already carries.
HRESULT DirectoryStore::BuildObject(const Entry& entry, const Dn& dn, bool import,
                                    StoredObject* out, std::string* error) {
  const Rdn& leaf = dn.leaf();
  out->dn = dn.ToString();

  // The class: the most specific of the classes named.
  const ads::Attribute* classes = entry.Find("objectClass");
  if (!classes || classes->values.empty())
    return Fail(error, "no objectClass for " + entry.dn), kStatusObjectClassViolation;
  std::vector<std::string> chain;
  // The longest chain is the most specific: for "top, person, user" the chain of user is longest.
  // Class() is tried once more, so a name learned by another process is loaded before giving up.
  for (const std::string& name : classes->values) {
    auto candidate = schema_.ClassChain(name);
    if (candidate.empty() && Class(name)) candidate = schema_.ClassChain(name);
    if (candidate.size() > chain.size()) chain = std::move(candidate);
  }
  // An import must end in the last class it names; otherwise the whole listed chain is learned
  // under its own names.
  if (chain.empty() || (import && !EqualsNoCase(chain.back(), classes->values.back()))) {
    if (!import)
      return Fail(error, "the class \"" + classes->values.back() + "\" is not in the schema"),
             kStatusObjectClassViolation;
    HRESULT hr = LearnClassChain(classes->values, leaf.type);
    if (FAILED(hr)) return hr;
    chain = schema_.ClassChain(classes->values.back());
  }
  const ClassDef* def = Class(chain.back());
  // Outside an import the leaf's type must be the class's naming attribute, so a class named by CN
  // refuses OU=x.
  if (!import && !EqualsNoCase(leaf.type, def->rdn_attribute))
    return Fail(error, "a " + def->name + " is named by " + def->rdn_attribute + ", not " +
                           leaf.type),
           kStatusNamingViolation;
  // Auxiliary classes named besides the chain stay.
  for (const std::string& name : classes->values)
    if (std::none_of(chain.begin(), chain.end(),
                     [&](const std::string& c) { return EqualsNoCase(c, name); }))
      chain.push_back(name);

  // The RDN attribute takes the schema's spelling when the schema knows it.
  const AttributeInfo* rdn_info = Attribute(leaf.type);
  const std::string rdn_name = rdn_info ? rdn_info->name : leaf.type;
  out->attributes.clear();
  // objectClass first and the RDN attribute second, which fixes their positions in storage.
  out->attributes.push_back({"objectClass", chain, {}});
  out->attributes.push_back({rdn_name, {leaf.value}, {}});

  for (const ads::Attribute& given : entry.attributes) {
    // objectClass was handled above, and empty value lists add nothing.
    if (EqualsNoCase(given.name, "objectClass") || given.values.empty()) continue;
    const AttributeInfo* info = Attribute(given.name);
    if (!info) {
      Syntax syntax = given.syntax.value_or(Syntax::kUnicodeString);
      // On import, an unknown attribute without a stated syntax whose values are not UTF-8 is
      // learned as an octet string, so its bytes pass CheckValues.
      if (import && !given.syntax &&
          std::any_of(given.values.begin(), given.values.end(),
                      [](const std::string& v) { return !IsValidUtf8(v); }))
        syntax = Syntax::kOctetString;
      HRESULT hr = LearnAttribute(given.name, syntax);
      if (FAILED(hr)) return hr;
      info = schema_.FindAttribute(given.name);
    }
    // Naming attributes are compared with what the name gives: the DN's key for distinguishedName,
    // and otherwise the leaf's value in upper case, against the first given value as
    // NormalizeValue gives it.
    if (EqualsNoCase(info->name, rdn_name) || IsNamingAttribute(info->name)) {
      // The naming attributes follow from the name; a different value is a naming error.
      const std::string expected = EqualsNoCase(info->name, "distinguishedName")
                                       ? dn.Key()
                                       : ToUpper(leaf.value);
      const auto actual = NormalizeValue(info->syntax, given.values.front());
      // Outside an import there must be exactly one value, and it must agree; an import takes the
      // attribute whatever its value.
      if (!import && (given.values.size() != 1 || actual != expected))
        return Fail(error, info->name + " does not agree with the name " + entry.dn),
               kStatusNamingViolation;
      // An import keeps the attribute where the source had it, with the value the name gives.
      if (import && !FindIn(out->attributes, info->name))
        out->attributes.push_back(
            {info->name,
             {EqualsNoCase(info->name, "distinguishedName") ? out->dn : leaf.value},
             {}});
      // name and distinguishedName are set from the DN again further down in any case.
      continue;
    }
    // Attributes the directory maintains may be given only by an import.
    if (info->system_only && !import)
      return Fail(error, info->name + " is maintained by the directory"), kStatusUnwilling;
    std::vector<std::string> values = given.values;
    // Identity() supplies the domain SID and names that the SDDL aliases resolve against.
    if (import)
      for (std::string& value : values)
        if (!BinaryFromText(info->name, info->syntax, Identity(), &value))
          return Fail(error, "\"" + value + "\" is not a valid value of " + info->name),
                 HresultFromWin32(ERROR_DS_INVALID_ATTRIBUTE_SYNTAX);
    HRESULT hr = CheckValues(*info, values, error);
    if (FAILED(hr)) return hr;
    // An attribute given twice under different spellings is merged into one.
    if (ads::Attribute* existing = FindIn(out->attributes, info->name))
      existing->values.insert(existing->values.end(), values.begin(), values.end());
    else
      out->attributes.push_back({info->name, std::move(values), {}});
  }

  // What the directory maintains.
  const std::string now = NowText();
  // Every built object consumes one USN, even when the import keeps its own uSNCreated.
  std::int64_t usn = 0;
  HRESULT hr = NextUsn(&usn);
  if (FAILED(hr)) return hr;
  // distinguishedName and name are always taken from the DN; the other maintained attributes are
  // set only when absent.
  SetValue(out->attributes, "distinguishedName", out->dn);
  SetIfAbsent(out->attributes, "instanceType", "4");
  SetIfAbsent(out->attributes, "whenCreated", now);
  SetIfAbsent(out->attributes, "whenChanged", now);
  SetIfAbsent(out->attributes, "uSNCreated", std::to_string(usn));
  SetIfAbsent(out->attributes, "uSNChanged", std::to_string(usn));
  SetValue(out->attributes, "name", leaf.value);
  // A fresh GUID is drawn every time, but it is used only when the entry has none.
  const auto guid = Guid::New().ToBytes();
  SetIfAbsent(out->attributes, "objectGUID", std::string(guid.begin(), guid.end()));

  const bool is_user = std::any_of(chain.begin(), chain.end(),
                                   [](const std::string& c) { return EqualsNoCase(c, "user"); });
  const bool is_computer = std::any_of(
      chain.begin(), chain.end(), [](const std::string& c) { return EqualsNoCase(c, "computer"); });
  const bool is_group = std::any_of(chain.begin(), chain.end(),
                                    [](const std::string& c) { return EqualsNoCase(c, "group"); });
  // A computer reaches this branch only when its chain also names user or group.
  if (is_user || is_group) {
    if (!FindIn(out->attributes, "objectSid")) {
      // The stored next_rid is used and then incremented: with 1100 stored the account gets the
      // domain SID plus RID 1100, and next_rid becomes 1101.
      std::int64_t rid = kFirstRid;
      if (const auto text = Meta("next_rid")) ParseInt64(*text, &rid);
      hr = SetMeta("next_rid", std::to_string(rid + 1));
      if (FAILED(hr)) return hr;
      const auto domain_sid = sec::Sid::Parse(Meta("domain_sid").value_or(""));
      const auto sid = domain_sid ? domain_sid->WithRid(static_cast<std::uint32_t>(rid))
                                  : std::nullopt;
      // A domain without a parseable SID cannot give out account SIDs.
      if (!sid) return Fail(error, "the domain has no SID"), E_UNEXPECTED;
      const auto bytes = sid->ToBytes();
      out->attributes.push_back({"objectSid", {std::string(bytes.begin(), bytes.end())}, {}});
    }
    // The account name is the leaf value, cut to 20 characters, or to 15 for a computer plus a
    // "$": CN=WS01 gives "WS01$".
    std::string account = leaf.value.substr(0, is_computer ? 15 : 20);
    if (is_computer) account += "$";
    SetIfAbsent(out->attributes, "sAMAccountName", account);
    if (is_group) {
      // Any groupType already given wins over the default. sAMAccountType follows from it: the
      // domain-local bit selects the alias type, and a cleared security bit adds 1. So a groupType
      // of 4 gives kAliasType + 1.
      SetIfAbsent(out->attributes, "groupType", std::to_string(kGlobalSecurityGroup));
      std::int64_t type = kGlobalSecurityGroup;
      ParseInt64(FindIn(out->attributes, "groupType")->values.front(), &type);
      const bool local = type & kDomainLocalGroup;
      const bool security = type & kSecurityEnabled;
      SetIfAbsent(out->attributes, "sAMAccountType",
                  std::to_string((local ? kAliasType : kSecurityGroupType) + (security ? 0 : 1)));
    } else {
      SetIfAbsent(out->attributes, "userAccountControl",
                  std::to_string(is_computer ? kNewComputerControl : kNewUserControl));
      SetIfAbsent(out->attributes, "primaryGroupID", is_computer ? "515" : "513");
      SetIfAbsent(out->attributes, "sAMAccountType",
                  std::to_string(is_computer ? kMachineAccountType : kUserAccountType));
    }
  }
  // The category comes from the chain's most specific class, not from an auxiliary one.
  SetIfAbsent(out->attributes, "objectCategory", CategoryDn(*def));
  // A descriptor given by the entry is kept; otherwise the class's default is used, if it has one.
  if (!FindIn(out->attributes, "nTSecurityDescriptor"))
    if (const auto sd = DefaultSecurityDescriptor(def->name))
      out->attributes.push_back({"nTSecurityDescriptor", {*sd}, {}});
  return S_OK;
}

// An empty list or "*" selects everything; otherwise names match ignoring case. Attributes keep
// their stored order, whatever order was asked.
Entry DirectoryStore::Project(const StoredObject& object,
                              const std::vector<std::string>& attributes) const {
  Entry entry;
  entry.dn = object.dn;
  const bool all = attributes.empty() ||
                   std::any_of(attributes.begin(), attributes.end(),
                               [](const std::string& a) { return a == "*"; });
  for (const ads::Attribute& attribute : object.attributes) {
    if (all || std::any_of(attributes.begin(), attributes.end(), [&](const std::string& a) {
          return EqualsNoCase(a, attribute.name);
        }))
      entry.attributes.push_back(attribute);
  }
  return entry;
}

HRESULT DirectoryStore::Read(std::string_view dn_text, const std::vector<std::string>& attributes,
                             Entry* out) {
  std::lock_guard lock(mutex_);
  const auto dn = Dn::Parse(dn_text);
  if (!dn) return kStatusInvalidDn;
  // Finding the row and loading its values read one snapshot, so a concurrent write cannot split
  // them.
  ReadTransaction snapshot(db_);
  StoredObject object;
  HRESULT hr = FindObject(*dn, &object, true);
  if (FAILED(hr)) return hr;
  if (hr == S_FALSE) return kStatusNoSuchObject;
  *out = Project(object, attributes);
  return S_OK;
}

HRESULT DirectoryStore::ReadById(std::int64_t id, const std::vector<std::string>& attributes,
                                 Entry* out) {
  std::lock_guard lock(mutex_);
  StoredObject object;
  HRESULT hr = LoadObject(id, &object, true);
  // A missing id returns S_FALSE as it is, not an error.
  if (hr != S_OK) return hr;
  *out = Project(object, attributes);
  return S_OK;
}

HRESULT DirectoryStore::Add(const Entry& entry) { return AddMany({entry}); }

// All or nothing: the first entry that fails returns before Commit, so none of the entries is
// stored.
HRESULT DirectoryStore::AddMany(const std::vector<Entry>& entries) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  if (FAILED(tx.status())) return tx.status();
  for (const Entry& entry : entries) {
    const HRESULT hr = AddOne(entry);
    if (FAILED(hr)) return hr;
  }
  return tx.Commit();
}

HRESULT DirectoryStore::AddOne(const Entry& entry) {
  const auto dn = Dn::Parse(entry.dn);
  if (!dn || dn->empty()) return kStatusInvalidDn;
  StoredObject existing, parent;
  HRESULT hr = FindObject(*dn, &existing, false);
  // Anything but S_FALSE stops here: an error as it is, or success meaning the DN is taken.
  if (hr != S_FALSE) return FAILED(hr) ? hr : kStatusObjectExists;
  hr = FindObject(dn->Parent(), &parent, false);
  // Objects are added only beneath an existing parent.
  if (hr != S_OK) return FAILED(hr) ? hr : kStatusNoSuchObject;
  StoredObject object;
  // Add reports status codes only, so no message is collected.
  hr = BuildObject(entry, *dn, false, &object, nullptr);
  if (FAILED(hr)) return hr;
  // The parent is known only after the lookup, so it is set after building.
  object.parent = parent.id;
  hr = CheckAccountNameUnique(object);
  if (FAILED(hr)) return hr;
  return InsertObject(&object, *dn);
}

// Applies every modification to an in-memory copy. It then takes one USN, checks the account name
// and rewrites the object once. Any failing modification returns before Commit, so nothing of the
// request is stored.
HRESULT DirectoryStore::Modify(std::string_view dn_text, const std::vector<Modification>& mods) {
  std::lock_guard lock(mutex_);
  const auto dn = Dn::Parse(dn_text);
  if (!dn) return kStatusInvalidDn;
  Transaction tx(db_);
  if (FAILED(tx.status())) return tx.status();
  StoredObject object;
  HRESULT hr = FindObject(*dn, &object, true);
  if (hr != S_OK) return FAILED(hr) ? hr : kStatusNoSuchObject;
  const std::string rdn_type = dn->leaf().type;

  for (const Modification& mod : mods) {
    const AttributeInfo* info = Attribute(mod.attribute.name);
    if (!info) {
      // Deleting an unknown attribute fails; any other operation learns the attribute first.
      if (mod.op == ModOp::kDelete) return kStatusNoAttributeOrValue;
      hr = LearnAttribute(mod.attribute.name, mod.attribute.syntax.value_or(Syntax::kUnicodeString));
      if (FAILED(hr)) return hr;
      info = schema_.FindAttribute(mod.attribute.name);
    }
    ads::Attribute* current = object.Find(info->name);
    const bool naming = IsNamingAttribute(info->name) || EqualsNoCase(info->name, rdn_type) ||
                        EqualsNoCase(info->name, "objectClass");
    // System-only, naming and objectClass attributes can only be replaced with exactly the values
    // they have, in the same order and with the same bytes.
    if (info->system_only || naming) {
      // Writing back the value an attribute already has changes nothing and is allowed.
      const bool unchanged = mod.op == ModOp::kReplace && current &&
                             current->values == mod.attribute.values;
      if (!unchanged) return kStatusUnwilling;
      continue;
    }
    switch (mod.op) {
      case ModOp::kReplace:
        // A replace with no values removes the attribute, and succeeds when it was absent.
        if (mod.attribute.values.empty()) {
          if (current)
            object.attributes.erase(object.attributes.begin() + (current - object.attributes.data()));
          break;
        }
        hr = CheckValues(*info, mod.attribute.values, nullptr);
        if (FAILED(hr)) return hr;
        if (current)
          current->values = mod.attribute.values;
        else
          object.attributes.push_back({info->name, mod.attribute.values, {}});
        break;
      case ModOp::kAdd: {
        // Checked on the combined list, so a value already present, or a second value for a
        // single-valued attribute, fails.
        std::vector<std::string> values = current ? current->values : std::vector<std::string>{};
        values.insert(values.end(), mod.attribute.values.begin(), mod.attribute.values.end());
        hr = CheckValues(*info, values, nullptr);
        if (FAILED(hr)) return hr;
        if (current)
          current->values = std::move(values);
        else
          object.attributes.push_back({info->name, std::move(values), {}});
        break;
      }
      case ModOp::kDelete: {
        if (!current) return kStatusNoAttributeOrValue;
        // A delete with no values removes the whole attribute.
        if (mod.attribute.values.empty()) {
          object.attributes.erase(object.attributes.begin() + (current - object.attributes.data()));
          break;
        }
        for (const std::string& value : mod.attribute.values) {
          // Each value to delete is matched by its normalised form, or byte for byte when it does
          // not normalise. One stored occurrence is removed per value given, and a value not found
          // fails the request.
          const auto key = NormalizeValue(info->syntax, value);
          const auto it = std::find_if(current->values.begin(), current->values.end(),
                                       [&](const std::string& v) {
                                         return key ? NormalizeValue(info->syntax, v) == key
                                                    : v == value;
                                       });
          if (it == current->values.end()) return kStatusNoAttributeOrValue;
          current->values.erase(it);
        }
        // Removing the last value removes the attribute.
        if (current->values.empty())
          object.attributes.erase(object.attributes.begin() + (current - object.attributes.data()));
        break;
      }
    }
  }
  // Each successful Modify takes one USN, even when the modifications changed nothing.
  std::int64_t usn = 0;
  hr = NextUsn(&usn);
  if (FAILED(hr)) return hr;
  SetValue(object.attributes, "whenChanged", NowText());
  SetValue(object.attributes, "uSNChanged", std::to_string(usn));
  // Checked after the changes, so a renamed sAMAccountName that clashes with another account is
  // refused.
  hr = CheckAccountNameUnique(object);
  if (FAILED(hr)) return hr;
  hr = WriteAttributes(object);
  if (FAILED(hr)) return hr;
  return tx.Commit();
}

HRESULT DirectoryStore::Delete(std::string_view dn_text) {
  std::lock_guard lock(mutex_);
  const auto dn = Dn::Parse(dn_text);
  if (!dn) return kStatusInvalidDn;
  Transaction tx(db_);
  if (FAILED(tx.status())) return tx.status();
  StoredObject object;
  HRESULT hr = FindObject(*dn, &object, false);
  if (hr != S_OK) return FAILED(hr) ? hr : kStatusNoSuchObject;
  // Only leaves can be deleted.
  if (HasChildren(object.id)) return kStatusNotLeaf;
  // Parent 0 marks the domain object.
  if (object.parent == 0) return kStatusUnwilling;  // the domain object stays
  // The values go first and then the row, both in the same transaction.
  Statement values(db_, "DELETE FROM attribute_values WHERE object = ?");
  values.Bind(1, object.id);
  hr = values.Run();
  if (FAILED(hr)) return hr;
  Statement row(db_, "DELETE FROM objects WHERE id = ?");
  row.Bind(1, object.id);
  hr = row.Run();
  if (FAILED(hr)) return hr;
  return tx.Commit();
}

// Creates the object, or replaces every attribute of an existing one, from an entry written by
// directory tools.
HRESULT DirectoryStore::Import(const Entry& entry, std::string* error) {
  std::lock_guard lock(mutex_);
  std::string why;
  const auto dn = Dn::Parse(entry.dn, &why);
  if (!dn || dn->empty())
    return Fail(error, "\"" + entry.dn + "\" is not a valid name: " + why), kStatusInvalidDn;
  // The name must be the domain object itself or lie below it.
  if (!dn->IsUnder(domain_dn_, true))
    return Fail(error, entry.dn + " is not in the domain " + domain_dn_.ToString()),
           kStatusNoSuchObject;
  Transaction tx(db_);
  if (FAILED(tx.status())) return tx.status();
  StoredObject existing;
  HRESULT hr = FindObject(*dn, &existing, false);
  if (FAILED(hr)) return hr;
  // An existing object is replaced in place and needs no parent lookup.
  const bool replace = hr == S_OK;
  StoredObject parent;
  if (!replace) {
    hr = FindObject(dn->Parent(), &parent, false);
    if (hr != S_OK)
      return Fail(error, "the parent of " + entry.dn + " does not exist"),
             FAILED(hr) ? hr : kStatusNoSuchObject;
  }
  // The domain object brings the domain's SID: set it first, so the descriptors of this and
  // later entries resolve the domain's aliases (DA, DU, ...) against it.
  if (replace && existing.parent == 0)
    if (const ads::Attribute* sid_attr = entry.Find("objectSid"); sid_attr && !sid_attr->values.empty()) {
      std::string value = sid_attr->values.front();
      // SID syntax needs no domain identity, so an empty one is passed.
      if (BinaryFromText("objectSid", Syntax::kSid, {}, &value))
        if (const auto sid = sec::Sid::FromBytes(std::span(
                reinterpret_cast<const std::uint8_t*>(value.data()), value.size()))) {
          hr = SetMeta("domain_sid", sid->ToString());
          if (FAILED(hr)) return hr;
        }
    }
  StoredObject object;
  hr = BuildObject(entry, *dn, true, &object, error);
  if (FAILED(hr)) return hr;
  // For a new object existing.id is meaningless, and InsertObject assigns the real id.
  object.id = existing.id;
  object.parent = replace ? existing.parent : parent.id;
  hr = CheckAccountNameUnique(object);
  if (FAILED(hr))
    return Fail(error, "another account of " + entry.dn + "'s sAMAccountName exists"), hr;

  // Counters move past what the imported entry carries.
  std::int64_t usn = 0;
  // Counters move past any imported value: an object carrying uSNChanged 500 raises usn to at
  // least 500, so the next change gets a higher USN.
  for (const char* name : {"uSNCreated", "uSNChanged"})
    if (const auto* a = object.Find(name); a && ParseInt64(a->values.front(), &usn)) {
      hr = RaiseCounter("usn", usn);
      if (FAILED(hr)) return hr;
    }
  if (const auto* sid_attr = object.Find("objectSid")) {
    const auto& bytes = sid_attr->values.front();
    const auto sid = sec::Sid::FromBytes(std::span(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    const auto domain_sid = sec::Sid::Parse(Meta("domain_sid").value_or(""));
    // The domain object's SID becomes the domain SID. An account SID inside the domain raises
    // next_rid past its RID: RID 1500 gives at least 1501.
    if (sid && object.parent == 0) {
      hr = SetMeta("domain_sid", sid->ToString());
    } else if (sid && domain_sid && sid->IsInDomain(*domain_sid)) {
      hr = RaiseCounter("next_rid", static_cast<std::int64_t>(sid->Rid()) + 1);
    }
    if (FAILED(hr)) return hr;
  }
  if (replace) {
    // A replaced domain object keeps instanceType 5 rather than the source's value.
    if (object.parent == 0) SetValue(object.attributes, "instanceType", "5");
    hr = WriteAttributes(object);
  } else {
    hr = InsertObject(&object, *dn);
  }
  if (FAILED(hr)) return hr;
  return tx.Commit();
}

// nullopt means no index applies and the caller must scan. An empty vector means nothing can
// match. Results are sorted and free of duplicates, which Intersect and set_union need.
std::optional<std::vector<std::int64_t>> DirectoryStore::Candidates(const Filter& filter) {
  FilterMatcher matcher(schema_, domain_dn_);
  auto lookup = [&](const char* sql, auto bind) -> std::optional<std::vector<std::int64_t>> {
    Statement st(db_, sql);
    bind(st);
    std::vector<std::int64_t> ids;
    while (st.Step()) ids.push_back(st.Int(0));
    if (FAILED(st.status())) return std::nullopt;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
  };
  switch (filter.kind) {
    case Filter::Kind::kEquality:
    case Filter::Kind::kApprox: {
      // A filter whose value has no index key cannot use the index.
      const auto key = matcher.EqualityIndexKey(filter);
      if (!key) return std::nullopt;
      return lookup(
          "SELECT object FROM attribute_values WHERE attribute = ? AND match_key = ?",
          [&](Statement& st) { st.BindText(1, KeyOf(filter.attribute)).BindBlob(2, *key); });
    }
    case Filter::Kind::kPresent:
      // Every object has objectClass, so presence of it narrows nothing; an unknown attribute
      // cannot be looked up either.
      if (EqualsNoCase(filter.attribute, "objectClass") || !Attribute(filter.attribute))
        return std::nullopt;
      return lookup("SELECT object FROM attribute_values WHERE attribute = ?",
                    [&](Statement& st) { st.BindText(1, KeyOf(filter.attribute)); });
    case Filter::Kind::kSubstrings: {
      const auto syntax = matcher.SyntaxOf(filter.attribute);
      // Only a prefix (the initial part) of a text attribute can use the index, and DN syntax is
      // left to the scan.
      if (!syntax || filter.initial.empty() || !IsTextSyntax(*syntax) ||
          *syntax == Syntax::kDn)
        return std::nullopt;
      // The prefix is folded to upper case unless the syntax is case-exact or numeric.
      const bool fold = *syntax != Syntax::kCaseExactString && *syntax != Syntax::kNumericString;
      std::string low = fold ? ToUpper(filter.initial) : filter.initial;
      // Cut to kMatchKeyLimit to match the length limit on stored keys.
      if (low.size() > kMatchKeyLimit) low.resize(kMatchKeyLimit);
      // Four 0xFF bytes after the prefix bound the range: "jo" selects keys from "JO" up to "JO"
      // followed by those bytes. These are only candidates, and the matcher still checks each one.
      const std::string high = low + "\xFF\xFF\xFF\xFF";
      return lookup(
          "SELECT object FROM attribute_values WHERE attribute = ? AND match_key >= ? AND "
          "match_key < ?",
          [&](Statement& st) {
            st.BindText(1, KeyOf(filter.attribute)).BindBlob(2, low).BindBlob(3, high);
          });
    }
    // Children without an index are skipped, since the matcher checks them later; the rest are
    // intersected. The loop stops once nothing is left. When no child has an index the result is
    // nullopt.
    case Filter::Kind::kAnd: {
      std::optional<std::vector<std::int64_t>> best;
      for (const Filter& child : filter.children) {
        auto ids = Candidates(child);
        if (!ids) continue;
        best = best ? Intersect(*best, *ids) : std::move(ids);
        if (best->empty()) break;
      }
      return best;
    }
    // One child without an index forces a scan, since its matches cannot be listed. Otherwise the
    // children's lists are merged; an OR with no children gives an empty list.
    case Filter::Kind::kOr: {
      std::vector<std::int64_t> all;
      for (const Filter& child : filter.children) {
        auto ids = Candidates(child);
        if (!ids) return std::nullopt;
        std::vector<std::int64_t> merged;
        std::set_union(all.begin(), all.end(), ids->begin(), ids->end(),
                       std::back_inserter(merged));
        all = std::move(merged);
      }
      return all;
    }
    default:
      return std::nullopt;
  }
}

// Reached only for subtree searches, since base and one-level searches always have candidates. An
// object is in scope when its DN key equals the base's key or ends with a comma followed by it, so
// a base of dc=corp takes cn=x,dc=corp but not dc=xcorp.
HRESULT DirectoryStore::ScanAll(const Dn& base, const Filter& filter, std::size_t limit,
                                std::vector<std::int64_t>* ids) {
  FilterMatcher matcher(schema_, domain_dn_);
  const std::string base_key = base.Key();
  std::unordered_map<std::int64_t, bool> in_scope;
  {
    Statement st(db_, "SELECT id, dn_key FROM objects");
    while (st.Step()) {
      const std::string key = st.Text(1);
      const bool under = key.size() >= base_key.size() &&
                         key.compare(key.size() - base_key.size(), base_key.size(), base_key) == 0 &&
                         (key.size() == base_key.size() || key[key.size() - base_key.size() - 1] == ',');
      if (under) in_scope.emplace(st.Int(0), true);
    }
    if (FAILED(st.status())) return st.status();
  }
  Statement st(db_,
               "SELECT object, attribute, position, value FROM attribute_values ORDER BY object");
  StoredObject current;
  std::vector<std::pair<std::int64_t, std::pair<std::string, std::string>>> rows;
  // Sorts an object's rows by position, and the stable sort keeps each attribute's values in
  // arrival order. The names here remain the stored lower-case keys, unlike in LoadAttributes.
  auto finish = [&]() {
    if (rows.empty()) return;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    current.attributes.clear();
    for (auto& [position, pair] : rows) {
      if (current.attributes.empty() || !EqualsNoCase(current.attributes.back().name, pair.first))
        current.attributes.push_back({pair.first, {}, {}});
      current.attributes.back().values.push_back(std::move(pair.second));
    }
    rows.clear();
    if (matcher.Matches(filter, current)) ids->push_back(current.id);
  };
  while (st.Step()) {
    const std::int64_t id = st.Int(0);
    if (!in_scope.count(id)) continue;
    if (id != current.id) {
      finish();
      // The limit is checked between objects, so at most limit ids are gathered.
      if (limit && ids->size() >= limit) return S_OK;
      current.id = id;
    }
    rows.push_back({st.Int(2), {st.Text(1), st.Text(3)}});
  }
  finish();
  // Trims the list when the final object passed the limit.
  if (limit && ids->size() > limit) ids->resize(limit);
  return st.status();
}

HRESULT DirectoryStore::Search(const SearchRequest& request, std::vector<std::int64_t>* ids) {
  std::lock_guard lock(mutex_);
  // One snapshot for the whole search: consistent results, and one lock instead of one per row.
  ReadTransaction snapshot(db_);
  ids->clear();
  const auto base = Dn::Parse(request.base);
  if (!base) return kStatusInvalidDn;
  StoredObject base_object;
  HRESULT hr = FindObject(*base, &base_object, false);
  if (hr != S_OK) return FAILED(hr) ? hr : kStatusNoSuchObject;

  std::optional<std::vector<std::int64_t>> candidates;
  if (request.scope == Scope::kBase) {
    // A base search considers only the base object.
    candidates = std::vector<std::int64_t>{base_object.id};
  } else {
    candidates = Candidates(request.filter);
    if (request.scope == Scope::kOneLevel) {
      Statement st(db_, "SELECT id FROM objects WHERE parent = ? ORDER BY id");
      st.Bind(1, base_object.id);
      std::vector<std::int64_t> children;
      while (st.Step()) children.push_back(st.Int(0));
      if (FAILED(st.status())) return st.status();
      // One level: the filter's candidates restricted to the base's children, or every child when
      // no index applies.
      candidates = candidates ? Intersect(*candidates, children) : std::move(children);
    }
  }
  // Without candidates every object under the base is loaded and matched.
  if (!candidates) return ScanAll(*base, request.filter, request.size_limit, ids);

  FilterMatcher matcher(schema_, domain_dn_);
  for (const std::int64_t id : *candidates) {
    StoredObject object;
    hr = LoadObject(id, &object, false);
    if (FAILED(hr)) return hr;
    // An id with no row any more is skipped.
    if (hr == S_FALSE) continue;
    if (request.scope == Scope::kSubtree) {
      const auto dn = Dn::Parse(object.dn);
      // Index lookups span the whole file, so subtree candidates are kept only when they lie at or
      // below the base.
      if (!dn || !dn->IsUnder(*base, true)) continue;
    }
    hr = LoadAttributes(&object);
    if (FAILED(hr)) return hr;
    // The index only narrows (approximate match, prefix ranges, skipped AND children), so each
    // candidate is matched in full.
    if (!matcher.Matches(request.filter, object)) continue;
    ids->push_back(id);
    // Stops at the size limit; a limit of 0 means no limit.
    if (request.size_limit && ids->size() >= request.size_limit) break;
  }
  return S_OK;
}

}  // namespace plat::ads::store
