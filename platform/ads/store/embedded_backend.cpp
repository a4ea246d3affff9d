/*
 * Implements the Backend interface on top of a DirectoryStore shared between backends. Reads pass
 * straight through. A search collects every matching id up front, and a cursor then reads those
 * objects page by page. A replace of nTSecurityDescriptor is merged with the stored descriptor
 * before the store applies it. ReadRootDse builds the root entry from the domain names and the
 * controller config, not from stored objects. OpenEmbeddedBackend keeps a process-wide cache of
 * open stores keyed by file.
 */
#include "platform/ads/store/embedded_backend.h"

#include <chrono>
#include <map>
#include <mutex>

#include "platform/ads/core/ads_status.h"
#include "platform/ads/core/value.h"
#include "platform/base/text.h"
#include "platform/security/security_descriptor.h"

namespace plat::ads::store {
namespace {

// Holds the store by shared_ptr, so the store stays open while the cursor lives, even if the cache
// evicts it.
class StoreCursor : public SearchCursor {
 public:
  StoreCursor(std::shared_ptr<DirectoryStore> store, std::vector<std::int64_t> ids,
              std::vector<std::string> attributes)
      : store_(std::move(store)), ids_(std::move(ids)), attributes_(std::move(attributes)) {}

  // A max of 0 counts as 1. Objects deleted since the search are skipped and the next id is read
  // in their place, so a page shorter than max, including an empty one, means every id has been
  // read.
  HRESULT NextPage(std::size_t max, std::vector<Entry>* page) override {
    page->clear();
    if (max == 0) max = 1;
    while (next_ < ids_.size() && page->size() < max) {
      Entry entry;
      // next_ moves on before the result is checked, so a failing id is not retried on the next
      // call.
      const HRESULT hr = store_->ReadById(ids_[next_++], attributes_, &entry);
      if (FAILED(hr)) return hr;
      if (hr == S_OK) page->push_back(std::move(entry));  // S_FALSE: deleted meanwhile
    }
    return S_OK;
  }

 private:
  std::shared_ptr<DirectoryStore> store_;
  std::vector<std::int64_t> ids_;
  std::vector<std::string> attributes_;
  std::size_t next_ = 0;
};

HRESULT ParseDescriptor(const std::string& bytes, sec::SecurityDescriptor* out) {
  return sec::SecurityDescriptor::FromBinary(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), out);
}

// The descriptor a write leaves: the parts `written` holds, the others as stored. Empty when
// `written` holds every part, so the write stands as it is.
HRESULT MergeDescriptor(const std::string& stored, const std::string& written, std::string* out) {
  sec::SecurityDescriptor merged, given;
  HRESULT hr = ParseDescriptor(written, &given);
  if (FAILED(hr)) return hr;  // the store refuses it as it stands
  out->clear();
  // Only owner, group and DACL are checked; when all three are present, the empty `out` tells
  // Modify to keep the written value.
  if (given.owner && given.group && given.DaclPresent()) return S_OK;
  hr = ParseDescriptor(stored, &merged);
  // If the stored descriptor cannot be parsed, `out` stays empty and the written descriptor goes
  // to the store as it is.
  if (FAILED(hr)) return S_OK;
  if (given.owner) merged.owner = given.owner;
  if (given.group) merged.group = given.group;
  if (given.DaclPresent()) {
    // Only the DACL-related control bits come from the written descriptor; the others stay as
    // stored. For example, writing just D:(A;;RC;;;AU) keeps the stored owner and group and takes
    // its DACL and DACL flags.
    constexpr std::uint16_t kDaclControl = sec::sd_control::kDaclDefaulted | sec::sd_control::kDaclTrusted |
                                           sec::sd_control::kDaclAutoInheritReq |
                                           sec::sd_control::kDaclAutoInherited | sec::sd_control::kDaclProtected;
    merged.dacl = given.dacl;
    merged.null_dacl = given.null_dacl;
    merged.control = static_cast<std::uint16_t>((merged.control & ~kDaclControl) | (given.control & kDaclControl));
  }
  std::vector<std::uint8_t> bytes;
  hr = merged.ToBinary(&bytes);
  if (FAILED(hr)) return hr;
  out->assign(bytes.begin(), bytes.end());
  return S_OK;
}

}  // namespace

// Works on a copy because `mods` is const. Only a single-valued replace of nTSecurityDescriptor is
// merged; if the object is missing, Read's failure is returned before the store is asked to modify
// anything.
HRESULT EmbeddedBackend::Modify(std::string_view dn, const std::vector<Modification>& mods) {
  std::vector<Modification> merged = mods;
  for (Modification& mod : merged) {
    if (!EqualsNoCase(mod.attribute.name, "nTSecurityDescriptor") || mod.op != ModOp::kReplace ||
        mod.attribute.values.size() != 1)
      continue;
    Entry current;
    HRESULT hr = store_->Read(dn, {"nTSecurityDescriptor"}, &current);
    if (FAILED(hr)) return hr;
    const std::string* stored = current.First("nTSecurityDescriptor");
    if (!stored) continue;  // nothing to keep
    std::string whole;
    hr = MergeDescriptor(*stored, mod.attribute.values.front(), &whole);
    if (FAILED(hr)) return hr;
    if (!whole.empty()) mod.attribute.values.front() = std::move(whole);
  }
  // The store applies all modifications in one transaction, merged or not.
  return store_->Modify(dn, merged);
}

// The DN is empty, currentTime is cut to whole seconds, and highestCommittedUSN is read live on
// each call.
HRESULT EmbeddedBackend::ReadRootDse(Entry* out) {
  const std::string domain = store_->domain_dn().ToString();
  const std::string configuration = "CN=Configuration," + domain;
  const std::string now = FormatGeneralizedTime(
      std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
  const std::string host = controller_.DnsName();
  out->dn.clear();
  out->attributes = {
      {"currentTime", {now}, {}},
      {"defaultNamingContext", {domain}, {}},
      {"rootDomainNamingContext", {domain}, {}},
      {"configurationNamingContext", {configuration}, {}},
      {"schemaNamingContext", {"CN=Schema," + configuration}, {}},
      {"namingContexts", {domain, configuration, "CN=Schema," + configuration}, {}},
      {"dnsHostName", {host}, {}},
      {"serverName",
       {"CN=" + controller_.name + ",CN=Servers,CN=Default-First-Site-Name,CN=Sites," +
        configuration},
       {}},
      {"ldapServiceName", {store_->dns_name() + ":" + host + "$@" + ToUpper(store_->dns_name())},
       {}},
      {"supportedLDAPVersion", {"3", "2"}, {}},
      {"highestCommittedUSN", {std::to_string(store_->HighestUsn())}, {}},
      {"isSynchronized", {"TRUE"}, {}},
      {"domainFunctionality", {"7"}, {}},
      {"forestFunctionality", {"7"}, {}},
      {"domainControllerFunctionality", {"7"}, {}},
  };
  return S_OK;
}

HRESULT EmbeddedBackend::Read(std::string_view dn, const std::vector<std::string>& attributes,
                              Entry* out) {
  return store_->Read(dn, attributes, out);
}

HRESULT EmbeddedBackend::Search(const SearchRequest& request,
                                std::unique_ptr<SearchCursor>* out) {
  std::vector<std::int64_t> ids;
  const HRESULT hr = store_->Search(request, &ids);
  if (FAILED(hr)) return hr;
  *out = std::make_unique<StoreCursor>(store_, std::move(ids), request.attributes);
  return S_OK;
}

HRESULT OpenEmbeddedBackend(const ControllerConfig& controller, std::shared_ptr<Backend>* out) {
  // An invalid domain name gets the same status Open gives for a missing file.
  if (!IsValidDnsDomainName(controller.domain)) return kStatusServerDown;
  const std::filesystem::path file = EmbeddedDirectoryFile(controller.domain);
  // Stores stay open between binds (opening a file per bind would dominate its cost); files
  // beyond the last few that nobody uses are closed.
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<DirectoryStore>> open_stores;
  constexpr std::size_t kKeptOpen = 8;
  std::lock_guard lock(mutex);
  // operator[] inserts an empty slot for a new path; a failed open erases it again, so failures do
  // not stay cached.
  std::shared_ptr<DirectoryStore>& store = open_stores[file];
  std::error_code ec;
  // A store whose file has been deleted is dropped and the file opened again, which then fails
  // with Open's status.
  if (store && !std::filesystem::exists(file, ec)) store.reset();  // removed underneath us
  if (!store) {
    const HRESULT hr = DirectoryStore::Open(file, &store);
    if (FAILED(hr)) {
      open_stores.erase(file);
      return hr;
    }
    // Eviction happens only above 8 entries and walks in path order, skipping the file just opened
    // and any store still held by a backend or cursor (use_count above 1). With 9 entries, the
    // first unused other store is closed; if all are in use, the cache stays above 8.
    for (auto it = open_stores.begin(); open_stores.size() > kKeptOpen && it != open_stores.end();)
      it = it->first != file && it->second.use_count() == 1 ? open_stores.erase(it) : std::next(it);
  }
  *out = std::make_shared<EmbeddedBackend>(store, controller);
  return S_OK;
}

}  // namespace plat::ads::store
