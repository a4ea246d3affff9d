/*
 * Carries the directory client's reads, writes and searches to an LDAP server through libldap's
 * synchronous calls, each made under the backend's recursive mutex on its shared connection.
 * PagedCursor pulls pages from SearchPage, carrying the paging cookie and the connection
 * generation between calls, and has CompleteRanges fetch attributes the server split into ranges.
 * Writes become LDAPMod arrays through ModList; a modify also sends an SD-flags control built from
 * any descriptor it writes. Schemas are read once per server address into a process-wide map, and
 * OpenLdapBackend keeps one backend per settings key.
 */
#include "platform/ads/ldap/ldap_backend.h"

#include <algorithm>
#include <deque>
#include <map>

#include "platform/ads/core/ads_status.h"
#include "platform/ads/ldap/filter_text.h"
#include "platform/ads/ldap/ldap_status.h"
#include "platform/ads/ldap/no_sigpipe.h"
#include "platform/ads/ldap/ranged_values.h"
#include "platform/base/text.h"

namespace plat::ads::ldap {
namespace {

// The largest page a server is asked for (the usual server maximum).
constexpr std::size_t kMaxPage = 1000;

// Security descriptors are read and written as owner, group and DACL only (SD flags 7): the
// SACL would need a privilege the user need not have.
char kSdFlagsOid[] = "1.2.840.113556.1.4.801";
char kSdFlagsValue[] = {0x30, 0x03, 0x02, 0x01, 0x07};
// LDAPControl holds non-const char pointers, so the OID and the value live in mutable arrays. The
// last field 0 marks the control as non-critical.
LDAPControl kSdFlags{kSdFlagsOid, {sizeof kSdFlagsValue, kSdFlagsValue}, 0};

// The SD-flags control of a write: the parts of nTSecurityDescriptor the written descriptor
// holds (a DACL written alone leaves the owner and the group as the server has them), read from
// its self-relative header: control at 2, owner, group and SACL offsets at 4, 8 and 12.
class SdFlagsControl {
 public:
  // Later descriptors in the list overwrite the flags of earlier ones, and with no usable
  // descriptor the flags byte stays 7. Example: a descriptor with zero owner and group offsets
  // whose control word has 0x4 set gives flags 0x4, so only the DACL is written.
  explicit SdFlagsControl(const std::vector<Modification>& changes) {
    for (const Modification& change : changes) {
      // Only a change of nTSecurityDescriptor (name matched in any case, any op) with exactly one
      // value is inspected.
      if (!EqualsNoCase(change.attribute.name, "nTSecurityDescriptor") || change.attribute.values.size() != 1) continue;
      const std::string& sd = change.attribute.values.front();
      // Anything shorter than the 20-byte self-relative header is skipped, which keeps the reads
      // below, at offsets up to 11, in bounds.
      if (sd.size() < 20) continue;
      const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sd[i]); };
      // An offset counts as present when any of its four bytes is non-zero, so byte order does not
      // matter for this test.
      const auto present = [&](std::size_t offset) { return (byte(offset) | byte(offset + 1) | byte(offset + 2) | byte(offset + 3)) != 0; };
      // The control word is little-endian.
      const unsigned control = byte(2) | (byte(3) << 8);
      // value_[4] is the INTEGER's single content byte. An owner offset gives 0x1 and a group
      // offset 0x2; the DACL-present bit 0x4 gives 0x4 and the SACL-present bit 0x10 gives 0x8.
      value_[4] = static_cast<char>((present(4) ? 0x1 : 0) | (present(8) ? 0x2 : 0) | (control & 0x4 ? 0x4 : 0) |
                                    (control & 0x10 ? 0x8 : 0));
    }
    // control_ points into this object's own value_, so the object must stay in place and alive
    // while the control is in use.
    control_ = {kSdFlagsOid, {sizeof value_, value_}, 0};
  }
  LDAPControl* get() { return &control_; }

 private:
  // SEQUENCE { INTEGER flags }: owner, group and DACL unless a descriptor says otherwise.
  char value_[5] = {0x30, 0x03, 0x02, 0x01, 0x07};
  LDAPControl control_{};
};

// Attribute names as the C interface takes them: a null-terminated array.
class AttributeList {
 public:
  // The pointers refer into the names' own buffers, so `names` must outlive this list and stay
  // unchanged meanwhile; the const_casts only satisfy the C signature.
  explicit AttributeList(const std::vector<std::string>& names) {
    // An empty list asks for all user attributes plus nTSecurityDescriptor, which a "*" request
    // does not return.
    if (names.empty()) {
      // Everything; the descriptor is not among "*" and is part of a full read.
      pointers_ = {const_cast<char*>("*"), const_cast<char*>("nTSecurityDescriptor")};
    } else {
      for (const std::string& name : names) pointers_.push_back(const_cast<char*>(name.c_str()));
    }
    // The null terminator the C interface expects.
    pointers_.push_back(nullptr);
  }
  char** get() { return pointers_.data(); }

 private:
  std::vector<char*> pointers_;
};

// Attribute values as LDAPMod arrays (binary values throughout).
class ModList {
 public:
  // Each call appends one LDAPMod whose value and pointer arrays live in deques, so later calls
  // never move earlier arrays. The berval and mod_type pointers refer into `attribute`, which must
  // outlive the list.
  void Add(int op, const Attribute& attribute) {
    auto& values = values_.emplace_back();
    for (const std::string& value : attribute.values)
      values.push_back({static_cast<ber_len_t>(value.size()), const_cast<char*>(value.data())});
    auto& pointers = value_pointers_.emplace_back();
    for (berval& value : values) pointers.push_back(&value);
    pointers.push_back(nullptr);
    LDAPMod mod{};
    // LDAP_MOD_BVALUES makes libldap read mod_bvalues as counted bervals, so values may contain
    // zero bytes.
    mod.mod_op = op | LDAP_MOD_BVALUES;
    mod.mod_type = const_cast<char*>(attribute.name.c_str());
    // A delete without values removes the whole attribute.
    mod.mod_bvalues = attribute.values.empty() ? nullptr : pointers.data();
    mods_.push_back(mod);
  }
  // Rebuilt from mods_ on each call and terminated with nullptr. The array stays valid until the
  // next get.
  LDAPMod** get() {
    pointers_.clear();
    for (LDAPMod& mod : mods_) pointers_.push_back(&mod);
    pointers_.push_back(nullptr);
    return pointers_.data();
  }
  bool empty() const { return mods_.empty(); }

 private:
  // values_ holds each mod's berval array, and value_pointers_ holds the null-terminated arrays
  // that mod_bvalues points to.
  std::deque<std::vector<berval>> values_;
  std::deque<std::vector<berval*>> value_pointers_;
  std::deque<LDAPMod> mods_;
  std::vector<LDAPMod*> pointers_;
};

// Copies the DN and every attribute of one search entry into an Entry, with values kept as raw
// bytes of their given length, and frees each piece libldap allocated. An entry without a DN keeps
// an empty dn.
Entry ParseEntry(LDAP* ld, LDAPMessage* message) {
  Entry entry;
  if (char* dn = ldap_get_dn(ld, message)) {
    entry.dn = dn;
    ldap_memfree(dn);
  }
  BerElement* ber = nullptr;
  for (char* name = ldap_first_attribute(ld, message, &ber); name;
       name = ldap_next_attribute(ld, message, ber)) {
    Attribute attribute{name, {}, std::nullopt};
    // An attribute returned without values keeps an empty value list.
    if (berval** values = ldap_get_values_len(ld, message, name)) {
      for (berval** v = values; *v; ++v) attribute.values.emplace_back((*v)->bv_val, (*v)->bv_len);
      ldap_value_free_len(values);
    }
    entry.attributes.push_back(std::move(attribute));
    ldap_memfree(name);
  }
  // The BerElement is freed once after the loop; the 0 argument frees the element without its
  // buffer.
  if (ber) ber_free(ber, 0);
  return entry;
}

// Lets a Message own a result chain so every return path frees it.
struct MessageFree {
  void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
};
using Message = std::unique_ptr<LDAPMessage, MessageFree>;

// Maps the client's scope to libldap's constant; a value outside the three enumerators falls back
// to subtree.
int ScopeOf(Scope scope) {
  switch (scope) {
    case Scope::kBase: return LDAP_SCOPE_BASE;
    case Scope::kOneLevel: return LDAP_SCOPE_ONELEVEL;
    case Scope::kSubtree: return LDAP_SCOPE_SUBTREE;
  }
  return LDAP_SCOPE_SUBTREE;
}

// Schemas by server address, shared by every way of reaching that server.
std::mutex schemas_mutex;
// Keyed by LdapSettings::Uri, which leaves out authentication, so backends reaching one server
// with different credentials share one schema. Guarded by schemas_mutex.
std::map<std::string, std::shared_ptr<const AttributeSchema>> schemas;

}  // namespace

// Holds a shared_ptr to the backend, keeping it alive while pages remain. Entries arrive in a
// buffer filled by whole server pages and are handed out up to `max` at a time, stopping at
// request.size_limit.
class PagedCursor : public SearchCursor {
 public:
  // The filter text is built once here and reused for every page.
  PagedCursor(std::shared_ptr<LdapBackend> backend, SearchRequest request)
      : backend_(std::move(backend)), request_(std::move(request)),
        filter_(FilterText(request_.filter)) {}

  // An unfinished paged search is abandoned on the server. After a failure or the last page the
  // cookie is empty, so nothing is sent.
  ~PagedCursor() override {
    if (!done_ && !cookie_.empty()) backend_->AbandonPaged(cookie_, generation_);
  }

  HRESULT NextPage(std::size_t max, std::vector<Entry>* page) override {
    page->clear();
    // A request for zero entries is served as one, so each call makes progress.
    if (max == 0) max = 1;
    while (buffer_.size() < max && !done_) {
      std::vector<Entry> entries;
      // Asks only for what the caller still lacks, at least 1 and at most kMaxPage. With max 2500
      // and an empty buffer, the pages asked for are 1000, 1000 and then 500.
      const std::size_t size = std::min(std::max(max - buffer_.size(), std::size_t{1}), kMaxPage);
      // generation_ is 0 on the first call and afterwards holds the connection's generation, so a
      // later page on a replaced connection fails instead of sending a stale cookie.
      HRESULT hr = backend_->SearchPage(request_, filter_, size, &generation_, &cookie_, &entries);
      if (SUCCEEDED(hr)) hr = backend_->CompleteRanges(&entries);
      // A failure ends the cursor and clears the cookie so the destructor sends no abandon.
      // Entries already buffered are kept, and later calls drain them.
      if (FAILED(hr)) {
        done_ = true;
        cookie_.clear();
        return hr;
      }
      for (Entry& entry : entries) buffer_.push_back(std::move(entry));
      // An empty cookie after a page means the server has no more.
      if (cookie_.empty()) done_ = true;
    }
    // The server is given size_limit on every request, but the cursor also counts deliveries
    // itself across pages.
    while (!buffer_.empty() && page->size() < max && !LimitReached()) {
      page->push_back(std::move(buffer_.front()));
      buffer_.pop_front();
      ++delivered_;
    }
    // Once the limit is met, the rest of the buffer is dropped and the server's paged search is
    // ended.
    if (LimitReached()) {
      buffer_.clear();
      if (!done_ && !cookie_.empty()) backend_->AbandonPaged(cookie_, generation_);
      done_ = true;
    }
    return S_OK;
  }

 private:
  // A size_limit of 0 means no limit.
  bool LimitReached() const {
    return request_.size_limit != 0 && delivered_ >= request_.size_limit;
  }

  std::shared_ptr<LdapBackend> backend_;
  SearchRequest request_;
  std::string filter_;
  std::string cookie_;
  std::uint64_t generation_ = 0;
  std::deque<Entry> buffer_;
  std::size_t delivered_ = 0;
  bool done_ = false;
};

// Sends one search and waits for its answer under mutex_. With page_size 0 no paging control is
// sent and everything comes in one answer, up to size_limit; otherwise `cookie` carries the
// continuation in and out. Entries come back empty on every failure, while exceeding the size
// limit counts as success with the entries received.
HRESULT LdapBackend::SearchPage(const SearchRequest& request, const std::string& filter,
                                std::size_t page_size, std::uint64_t* generation,
                                std::string* cookie, std::vector<Entry>* entries) {
  std::lock_guard lock(mutex_);
  entries->clear();
  // A continuation (non-zero generation) needs the very connection that issued the cookie. With no
  // handle, or after the connection changed, the search reports the server down instead of sending
  // the cookie elsewhere.
  if (*generation != 0 && (!connection_.handle() || connection_.generation() != *generation)) {
    SetLastErrorMessage(connection_.settings().Uri() +
                        ": the connection was lost in the middle of a search");
    return kStatusServerDown;
  }
  HRESULT hr = connection_.Ensure();
  if (FAILED(hr)) return hr;
  *generation = connection_.generation();
  LDAP* ld = connection_.handle();

  LDAPControl* page_control = nullptr;
  if (page_size != 0) {
    // The cookie bytes are passed by pointer, not copied. An empty cookie starts a new paged
    // search.
    berval cookie_value{static_cast<ber_len_t>(cookie->size()), cookie->data()};
    const int rc = ldap_create_page_control(ld, static_cast<ber_int_t>(page_size),
                                            cookie->empty() ? nullptr : &cookie_value, 0,
                                            &page_control);
    if (rc != LDAP_SUCCESS) return connection_.Failure(rc, "paging a search");
  }
  std::vector<LDAPControl*> controls;
  // Searches of the empty base (the root DSE) go without the SD-flags control.
  if (!request.base.empty()) controls.push_back(&kSdFlags);
  if (page_control) controls.push_back(page_control);
  controls.push_back(nullptr);

  AttributeList attributes(request.attributes);
  timeval limit = connection_.Timeout();
  LDAPMessage* raw = nullptr;
  int rc;
  const auto watch = connection_.Watch();
  {
    ScopedNoSigpipe no_sigpipe;
    rc = ldap_search_ext_s(ld, request.base.c_str(), ScopeOf(request.scope), filter.c_str(),
                           attributes.get(), 0, controls.data(), nullptr, &limit,
                           static_cast<int>(request.size_limit), &raw);
  }
  // The page control is freed right after the call, on every path.
  if (page_control) ldap_control_free(page_control);
  ++round_trips_;
  Message result(raw);
  // Cleared before parsing, so only a cookie from this answer's paged-results control survives.
  cookie->clear();
  // Only a missing result is treated as a failed call. When a result came back, its search-result
  // message supplies the code used below, with rc as the fallback.
  if (!result) return connection_.Failure(rc, "search of " + request.base, watch.get());

  int code = rc;
  for (LDAPMessage* message = ldap_first_message(ld, result.get()); message;
       message = ldap_next_message(ld, message)) {
    const int type = ldap_msgtype(message);
    if (type == LDAP_RES_SEARCH_ENTRY) {
      entries->push_back(ParseEntry(ld, message));
    } else if (type == LDAP_RES_SEARCH_RESULT) {
      LDAPControl** server_controls = nullptr;
      // freeit 0 leaves the message owned by `result`. A result that cannot be parsed becomes a
      // decoding error.
      if (ldap_parse_result(ld, message, &code, nullptr, nullptr, nullptr, &server_controls, 0) !=
          LDAP_SUCCESS)
        code = LDAP_DECODING_ERROR;
      if (server_controls) {
        if (LDAPControl* response = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, server_controls,
                                                      nullptr)) {
          ber_int_t estimate = 0;
          berval next{};
          if (ldap_parse_pageresponse_control(ld, response, &estimate, &next) == LDAP_SUCCESS) {
            // A null bv_val with length 0 yields an empty cookie, which ends the search.
            cookie->assign(next.bv_val ? next.bv_val : "", next.bv_len);
            ber_memfree(next.bv_val);
          }
        }
        ldap_controls_free(server_controls);
      }
    }
    // Continuation references are referrals to other servers: never followed.
  }
  // Entries up to the limit are kept and no more pages are asked for.
  if (code == LDAP_SIZELIMIT_EXCEEDED) {
    cookie->clear();  // the limit ends the search; what came is the answer
    return S_OK;
  }
  if (code != LDAP_SUCCESS) {
    entries->clear();
    cookie->clear();
    return connection_.Failure(code, "search of " + request.base);
  }
  return S_OK;
}

// Runs CompleteRangedAttributes on each entry, giving it a fetch that reads one named attribute of
// one DN with an unpaged base search. It stops at the first failure, leaving later entries as they
// were.
HRESULT LdapBackend::CompleteRanges(std::vector<Entry>* entries) {
  const RangeFetch fetch = [this](const std::string& dn, const std::string& wanted,
                                  Attribute* out) {
    SearchRequest request;
    request.base = dn;
    request.scope = Scope::kBase;
    request.attributes = {wanted};
    std::vector<Entry> found;
    std::uint64_t generation = 0;
    std::string cookie;
    // Each fetch is a new, unpaged search with its own generation and cookie.
    const HRESULT hr = SearchPage(request, "(objectClass=*)", 0, &generation, &cookie, &found);
    if (FAILED(hr)) return hr;
    // The first returned attribute is taken; if the entry comes back without any attribute, `out`
    // is left untouched.
    if (!found.empty() && !found.front().attributes.empty())
      *out = std::move(found.front().attributes.front());
    return S_OK;
  };
  for (Entry& entry : *entries) {
    const HRESULT hr = CompleteRangedAttributes(&entry, fetch);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Ends a paged search by sending its cookie with page size 0; errors and the answer are ignored.
// Nothing is sent when the connection is gone or was replaced, since the cookie belongs to the
// connection it came from.
void LdapBackend::AbandonPaged(const std::string& cookie, std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  if (!connection_.handle() || connection_.generation() != generation) return;
  LDAP* ld = connection_.handle();
  // A copy, because berval takes a non-const pointer to the bytes.
  std::string copy = cookie;
  berval value{static_cast<ber_len_t>(copy.size()), copy.data()};
  LDAPControl* control = nullptr;
  if (ldap_create_page_control(ld, 0, &value, 0, &control) != LDAP_SUCCESS) return;
  LDAPControl* controls[] = {control, nullptr};
  // The attribute list "1.1" asks for no attributes.
  char* none[] = {const_cast<char*>("1.1"), nullptr};
  timeval limit = connection_.Timeout();
  LDAPMessage* raw = nullptr;
  const auto watch = connection_.Watch();
  {
    ScopedNoSigpipe no_sigpipe;
    // A page size of 0 with the cookie ends the search on the server.
    ldap_search_ext_s(ld, "", LDAP_SCOPE_BASE, "(objectClass=*)", none, 0, controls, nullptr,
                      &limit, 0, &raw);
  }
  ++round_trips_;
  ldap_control_free(control);
  // The answer is taken only to be freed.
  Message result(raw);
}

// An unpaged base search of the empty DN for all user attributes, without range completion. An
// empty answer is reported as no such object.
HRESULT LdapBackend::ReadRootDse(Entry* out) {
  SearchRequest request;
  request.base = "";
  request.scope = Scope::kBase;
  request.attributes = {"*"};
  std::vector<Entry> entries;
  std::uint64_t generation = 0;
  std::string cookie;
  const HRESULT hr = SearchPage(request, "(objectClass=*)", 0, &generation, &cookie, &entries);
  if (FAILED(hr)) return hr;
  if (entries.empty()) return kStatusNoSuchObject;
  *out = std::move(entries.front());
  return S_OK;
}

// A base search of `dn`. An empty attribute list reads everything plus the security descriptor
// (see AttributeList), and ranged values are joined before the entry is returned.
HRESULT LdapBackend::Read(std::string_view dn, const std::vector<std::string>& attributes,
                          Entry* out) {
  SearchRequest request;
  request.base = std::string(dn);
  request.scope = Scope::kBase;
  request.attributes = attributes;
  std::vector<Entry> entries;
  std::uint64_t generation = 0;
  std::string cookie;
  HRESULT hr = SearchPage(request, "(objectClass=*)", 0, &generation, &cookie, &entries);
  if (SUCCEEDED(hr)) hr = CompleteRanges(&entries);
  if (FAILED(hr)) return hr;
  // Covers an answer with no entry. A server that reports the object missing fails through
  // SearchPage with its own code.
  if (entries.empty()) {
    SetLastErrorMessage(connection_.settings().Uri() + ": no object " + std::string(dn));
    return kStatusNoSuchObject;
  }
  *out = std::move(entries.front());
  return S_OK;
}

// Attributes without values are skipped. The mod list is built before the lock is taken.
HRESULT LdapBackend::Add(const Entry& entry) {
  ModList mods;
  for (const Attribute& attribute : entry.attributes)
    if (!attribute.values.empty()) mods.Add(LDAP_MOD_ADD, attribute);
  std::lock_guard lock(mutex_);
  HRESULT hr = connection_.Ensure();
  if (FAILED(hr)) return hr;
  int rc;
  const auto watch = connection_.Watch();
  {
    ScopedNoSigpipe no_sigpipe;
    rc = ldap_add_ext_s(connection_.handle(), entry.dn.c_str(), mods.get(), nullptr, nullptr);
  }
  ++round_trips_;
  return rc == LDAP_SUCCESS ? S_OK : connection_.Failure(rc, "adding " + entry.dn, watch.get());
}

// An empty change list succeeds without a round trip. kAdd and kDelete map to their LDAP
// operations and every other op to a replace. A change with no values sends null mod_bvalues.
HRESULT LdapBackend::Modify(std::string_view dn, const std::vector<Modification>& changes) {
  if (changes.empty()) return S_OK;
  ModList mods;
  for (const Modification& change : changes) {
    const int op = change.op == ModOp::kAdd      ? LDAP_MOD_ADD
                   : change.op == ModOp::kDelete ? LDAP_MOD_DELETE
                                                 : LDAP_MOD_REPLACE;
    mods.Add(op, change.attribute);
  }
  const std::string name(dn);
  std::lock_guard lock(mutex_);
  HRESULT hr = connection_.Ensure();
  if (FAILED(hr)) return hr;
  // Kept until the call returns, because the control points into it. With no descriptor among the
  // changes, it asks for owner, group and DACL.
  SdFlagsControl sd_flags(changes);
  LDAPControl* controls[] = {sd_flags.get(), nullptr};
  int rc;
  const auto watch = connection_.Watch();
  {
    ScopedNoSigpipe no_sigpipe;
    rc = ldap_modify_ext_s(connection_.handle(), name.c_str(), mods.get(), controls, nullptr);
  }
  ++round_trips_;
  return rc == LDAP_SUCCESS ? S_OK : connection_.Failure(rc, "modifying " + name, watch.get());
}

HRESULT LdapBackend::Delete(std::string_view dn) {
  const std::string name(dn);
  std::lock_guard lock(mutex_);
  HRESULT hr = connection_.Ensure();
  if (FAILED(hr)) return hr;
  int rc;
  const auto watch = connection_.Watch();
  {
    ScopedNoSigpipe no_sigpipe;
    rc = ldap_delete_ext_s(connection_.handle(), name.c_str(), nullptr, nullptr);
  }
  ++round_trips_;
  return rc == LDAP_SUCCESS ? S_OK : connection_.Failure(rc, "deleting " + name, watch.get());
}

// Sends nothing; the cursor's first NextPage issues the search. shared_from_this needs the backend
// to be owned by a shared_ptr, as OpenLdapBackend makes it.
HRESULT LdapBackend::Search(const SearchRequest& request, std::unique_ptr<SearchCursor>* out) {
  *out = std::make_unique<PagedCursor>(shared_from_this(), request);
  return S_OK;
}

// Uses the cached schema of this server address when there is one. Otherwise it reads
// schemaNamingContext from the root DSE and pages through its attributeSchema children, kMaxPage
// at a time, before caching. The cache lock is not held while the server is read, so two backends
// of one server may both load it, and the last one stored replaces the map entry.
HRESULT LdapBackend::LoadSchema() {
  const std::string server = connection_.settings().Uri();
  {
    std::lock_guard lock(schemas_mutex);
    const auto it = schemas.find(server);
    if (it != schemas.end()) {
      schema_ = it->second;
      return S_OK;
    }
  }
  Entry root;
  HRESULT hr = ReadRootDse(&root);
  if (FAILED(hr)) return hr;
  // A root DSE without schemaNamingContext is reported as no such object.
  const std::string* schema_dn = root.First("schemaNamingContext");
  if (!schema_dn) return kStatusNoSuchObject;
  SearchRequest request;
  request.base = *schema_dn;
  request.scope = Scope::kOneLevel;
  request.filter.kind = Filter::Kind::kEquality;
  request.filter.attribute = "objectClass";
  request.filter.value = "attributeSchema";
  request.attributes.assign(std::begin(kSchemaAttributes), std::end(kSchemaAttributes));
  const std::string filter = FilterText(request.filter);
  std::vector<Entry> all, page;
  std::uint64_t generation = 0;
  std::string cookie;
  do {
    hr = SearchPage(request, filter, kMaxPage, &generation, &cookie, &page);
    // A failed page leaves nothing cached and schema_ unset.
    if (FAILED(hr)) return hr;
    std::move(page.begin(), page.end(), std::back_inserter(all));
  } while (!cookie.empty());
  auto schema = std::make_shared<const AttributeSchema>(all);
  std::lock_guard lock(schemas_mutex);
  schemas[server] = schema;
  schema_ = std::move(schema);
  return S_OK;
}

std::optional<AttributeInfo> LdapBackend::DescribeAttribute(std::string_view name) {
  std::lock_guard lock(mutex_);
  // Only while connected: a server that is down must not be asked again for every name.
  if (!schema_ && connection_.handle()) LoadSchema();
  if (!schema_) return std::nullopt;
  return schema_->Describe(name);
}

// Builds settings from the controller and returns the backend for their Key, creating it on first
// use; the static map keeps every backend for the rest of the process. Unusable settings return
// their status with the error text set as the last error message.
HRESULT OpenLdapBackend(const ControllerConfig& controller, std::shared_ptr<Backend>* out) {
  LdapSettings settings;
  std::string error;
  const HRESULT hr = SettingsFor(controller, &settings, &error);
  if (FAILED(hr)) {
    SetLastErrorMessage(error);
    return hr;
  }
  // One backend per way of reaching a server, so binds reuse its connection and schema.
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<LdapBackend>> backends;
  std::lock_guard lock(mutex);
  // operator[] inserts an empty slot for a new key, filled on the next line.
  std::shared_ptr<LdapBackend>& backend = backends[settings.Key()];
  if (!backend) backend = std::make_shared<LdapBackend>(std::move(settings));
  *out = backend;
  return S_OK;
}

}  // namespace plat::ads::ldap
