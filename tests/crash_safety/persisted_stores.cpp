/*
 * Defines the four stores the crash tests run, each as setup, write and read closures over a state
 * folder. Each setup writes some earlier data that no write touches again, so read can check that
 * a cut-short write left it alone. Each read returns "v<k>" only after checking the whole of
 * version k, so a partly written version shows as damage rather than as another version.
 * PersistedStores builds the list once and hands out the same vector on every call.
 */
#include "tests/crash_safety/persisted_stores.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/ads/store/directory_store.h"
#include "platform/base/atomic_file.h"
#include "platform/files/profile.h"
#include "platform/registry/registry.h"

namespace crash {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, which the reads then report as changed or
// damaged.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --- Files through the atomic writer: large enough to take several writes when cut short.

std::string Content(int k) {
  // The result is exactly 300000 bytes: the "version k" line, then letters added one at a time
  // until the size reaches 300000. Letter i is 'a' + (7i + k) mod 26, so k = 1 starts with 'b',
  // and different versions differ throughout.
  std::string out = "version " + std::to_string(k) + "\n";
  out.reserve(300000);
  for (std::size_t i = 0; out.size() < 300000; ++i) out += static_cast<char>('a' + (i * 7 + k) % 26);
  return out;
}

PersistedStore AtomicFileStore() {
  PersistedStore s;
  s.name = "AtomicFile";
  s.setup = [](const fs::path& home) -> std::string {
    if (plat::WriteFileAtomically(home / "earlier.bin", "earlier data") != 0) return "earlier";
    // WriteFileAtomically returns nonzero on failure. Setup then names the step that failed; ""
    // means both writes succeeded.
    return plat::WriteFileAtomically(home / "data.bin", Content(0)) ? "version 0" : "";
  };
  s.write = [](const fs::path& home, int k) {
    return HresultFromWin32(plat::WriteFileAtomically(home / "data.bin", Content(k)));
  };
  s.read = [](const fs::path& home) -> std::string {
    if (ReadFile(home / "earlier.bin") != "earlier data") return "earlier.bin changed";
    const std::string data = ReadFile(home / "data.bin");
    // Skips the 8 characters of "version " and reads k from what follows. The min keeps a short
    // file in bounds: an empty file gives atoi("") = 0, which then fails the comparison with
    // Content(0).
    const int k = std::atoi(data.c_str() + std::min<std::size_t>(8, data.size()));
    // The whole file must equal Content(k), so a correct header over a cut-short body is reported
    // as damage.
    if (data != Content(k)) return "data.bin damaged (" + std::to_string(data.size()) + " bytes)";
    return Version(k);
  };
  return s;
}

// --- GPT.INI: the version a GPO's folder carries, beside its name.

std::string GptIni(const fs::path& home) { return (home / "{31B2F340-016D-11D2-945F-00C04FB984F9}" / "GPT.INI").string(); }

PersistedStore GptIniStore() {
  PersistedStore s;
  s.name = "GptIni";
  s.setup = [](const fs::path& home) -> std::string {
    fs::create_directories(home / "{31B2F340-016D-11D2-945F-00C04FB984F9}");
    // displayName is written before Version and never rewritten, so read can tell whether a later
    // Version write lost the rest of the section.
    if (plat::files::WriteProfileString(GptIni(home), "General", "displayName", "Default Domain Policy"))
      return "displayName";
    return plat::files::WriteProfileString(GptIni(home), "General", "Version", "0") ? "version 0" : "";
  };
  s.write = [](const fs::path& home, int k) {
    return HresultFromWin32(
        plat::files::WriteProfileString(GptIni(home), "General", "Version", std::to_string(k)));
  };
  s.read = [](const fs::path& home) -> std::string {
    if (plat::files::ReadProfileString(GptIni(home), "General", "displayName") != "Default Domain Policy")
      return "displayName lost: " + ReadFile(GptIni(home));
    // "none" is returned when the key is absent. It fails the digit check below, as an empty value
    // does.
    const std::string version = plat::files::ReadProfileString(GptIni(home), "General", "Version", "none");
    if (version.empty() || version.find_first_not_of("0123456789") != std::string::npos)
      return "Version damaged: " + version;
    return Version(std::stoi(version));
  };
  return s;
}

// --- A registry hive: HKEY_LOCAL_MACHINE in the state folder.

void UseHome(const fs::path& home) { ::setenv("NIMBA_HOME", home.c_str(), 1); }

// Creates or opens the key under HKEY_LOCAL_MACHINE and sets one REG_DWORD. Returns the first
// nonzero error, and closes the key only when creation succeeded.
std::uint32_t SetDword(const char* key, const char* name, std::uint32_t value) {
  using namespace plat::reg;
  HKEY k = nullptr;
  std::uint32_t error = CreateKey(HKEY_LOCAL_MACHINE, key, "", 0, KEY_ALL_ACCESS, &k, nullptr);
  if (error) return error;
  error = SetValue(k, name, REG_DWORD, &value, sizeof value);
  CloseKey(k);
  return error;
}

// Returns "" when the value reads back as a 4-byte REG_DWORD, otherwise a reason. A key that
// cannot be opened also reports HiveFileProblem's text for the hive.
std::string GetDword(const char* key, const char* name, std::uint32_t* value) {
  using namespace plat::reg;
  HKEY k = nullptr;
  if (std::uint32_t error = OpenKey(HKEY_LOCAL_MACHINE, key, KEY_READ, &k))
    return std::string(key) + ": " + plat::Win32Message(error) + " " + HiveFileProblem(HKEY_LOCAL_MACHINE);
  std::uint32_t type = 0, size = sizeof *value;
  const std::uint32_t error = QueryValue(k, name, &type, value, &size);
  CloseKey(k);
  if (error || type != REG_DWORD || size != sizeof *value) return std::string(name) + " unreadable";
  return "";
}

PersistedStore RegistryStore() {
  PersistedStore s;
  s.name = "RegistryHive";
  s.setup = [](const fs::path& home) -> std::string {
    // Each step runs in a child of its own, so each step sets NIMBA_HOME again to the folder it is
    // given.
    UseHome(home);
    if (SetDword("Software\\Earlier", "Kept", 4242)) return "earlier";
    return SetDword("Software\\Counter", "Version", 0) ? "version 0" : "";
  };
  s.write = [](const fs::path& home, int k) {
    UseHome(home);
    return HresultFromWin32(SetDword("Software\\Counter", "Version", static_cast<std::uint32_t>(k)));
  };
  s.read = [](const fs::path& home) -> std::string {
    UseHome(home);
    std::uint32_t kept = 0, version = 0;
    if (std::string why = GetDword("Software\\Earlier", "Kept", &kept); !why.empty()) return why;
    if (kept != 4242) return "earlier value changed";
    if (std::string why = GetDword("Software\\Counter", "Version", &version); !why.empty()) return why;
    return Version(static_cast<int>(version));
  };
  return s;
}

// --- The embedded directory: version k is OUs V1..Vk, each added with a child object in one
// transaction.

constexpr const char* kDomain = "DC=corp,DC=example";

HRESULT OpenStore(const fs::path& home, std::shared_ptr<plat::ads::store::DirectoryStore>* store) {
  return plat::ads::store::DirectoryStore::Open(home / "corp.example.sqlite", store);
}

// Version k is OU=Vk with description k, plus one child container below it; write adds both
// entries in one AddMany call.
std::vector<plat::ads::Entry> VersionEntries(int k) {
  const std::string ou = "OU=V" + std::to_string(k) + "," + kDomain;
  return {{ou, {{"objectClass", {"organizationalUnit"}, {}}, {"description", {std::to_string(k)}, {}}}},
          {"CN=Child," + ou, {{"objectClass", {"container"}, {}}}}};
}

std::size_t CountBelow(plat::ads::store::DirectoryStore& store, const std::string& base,
                       const char* filter, HRESULT* hr) {
  plat::ads::SearchRequest request;
  request.base = base;
  request.scope = plat::ads::Scope::kOneLevel;
  request.filter = *plat::ads::ParseFilter(filter);
  std::vector<std::int64_t> ids;
  *hr = store.Search(request, &ids);
  return ids.size();
}

PersistedStore DirectoryStore() {
  PersistedStore s;
  s.name = "EmbeddedDirectory";
  s.setup = [](const fs::path& home) -> std::string {
    std::shared_ptr<plat::ads::store::DirectoryStore> store;
    std::string error;
    if (FAILED(plat::ads::store::DirectoryStore::Create(home / "corp.example.sqlite", "corp.example", "CORP",
                                                         &store, &error)))
      return "create: " + error;
    plat::ads::Entry earlier{std::string("OU=Earlier,") + kDomain,
                             {{"objectClass", {"organizationalUnit"}, {}}, {"description", {"kept"}, {}}}};
    return FAILED(store->Add(earlier)) ? "earlier" : "";
  };
  s.write = [](const fs::path& home, int k) {
    std::shared_ptr<plat::ads::store::DirectoryStore> store;
    if (HRESULT hr = OpenStore(home, &store); FAILED(hr)) return hr;
    // Each write opens the store again and adds only OU=Vk, so version k on disk is the result of
    // k successive writes.
    return store->AddMany(VersionEntries(k));
  };
  s.read = [](const fs::path& home) -> std::string {
    std::shared_ptr<plat::ads::store::DirectoryStore> store;
    if (HRESULT hr = OpenStore(home, &store); FAILED(hr)) return "open: " + plat::StatusMessage(hr);
    plat::ads::Entry earlier;
    if (FAILED(store->Read(std::string("OU=Earlier,") + kDomain, {}, &earlier)) || !earlier.First("description") ||
        *earlier.First("description") != "kept")
      return "OU=Earlier lost";
    HRESULT hr = S_OK;
    // The number of V* OUs is taken as the version, then V1 through that number must each exist
    // with exactly one child. For example, with V1 and V3 present but V2 lost, the count is 2 and
    // the read of OU=V2 fails as "missing among 2".
    const std::size_t versions = CountBelow(*store, kDomain, "(ou=V*)", &hr);
    if (FAILED(hr)) return "search: " + plat::StatusMessage(hr);
    for (std::size_t k = 1; k <= versions; ++k) {
      plat::ads::Entry ou;
      const std::string dn = "OU=V" + std::to_string(k) + "," + kDomain;
      if (FAILED(store->Read(dn, {}, &ou))) return dn + " missing among " + std::to_string(versions);
      // Only the child container is expected one level below OU=Vk, so any other count means the
      // OU is stored without its child.
      if (CountBelow(*store, dn, "(objectClass=*)", &hr) != 1 || FAILED(hr)) return dn + " without its child";
    }
    return Version(static_cast<int>(versions));
  };
  return s;
}

}  // namespace

std::string Version(int k) { return "v" + std::to_string(k); }

const std::vector<PersistedStore>& PersistedStores() {
  // A function-local static, built on the first call and shared by every later caller.
  static const std::vector<PersistedStore> stores = {AtomicFileStore(), GptIniStore(), RegistryStore(),
                                                     DirectoryStore()};
  return stores;
}

}  // namespace crash
