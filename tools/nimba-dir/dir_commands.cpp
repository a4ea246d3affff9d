/*
 * Runs the nimba-dir command line. RunNimbaDir splits the arguments into a command name, valued
 * options and positional words, sets NIMBA_HOME from --home, and then dispatches to create, to
 * import, or to the shared Search behind export, search and show. Import and Search get a backend
 * through Open, which takes --server or, failing that, the DNS domain of a name. Entries are
 * printed as LDIF by FormatLdif. Failures go to `err` with the "nimba-dir: " prefix and give exit
 * code 1, while usage errors also print kUsage and give 2.
 */
#include "tools/nimba-dir/dir_commands.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/ads/bind.h"
#include "platform/ads/core/directory_config.h"
#include "platform/ads/core/dn.h"
#include "platform/ads/store/create_domain.h"
#include "platform/ads/store/embedded_backend.h"
#include "platform/base/status.h"
#include "platform/base/text.h"
#include "tools/nimba-dir/ldif.h"

namespace nimba::dir {
namespace {

using plat::ads::Backend;
using plat::ads::Dn;
using plat::ads::Entry;

// Printed after every usage message.
constexpr const char* kUsage =
    "usage: nimba-dir [--home DIR] create DOMAIN_DNS --flat FLAT --controller NAME\n"
    "       nimba-dir [--home DIR] import [--server NAME] FILE.ldif\n"
    "       nimba-dir [--home DIR] export [--server NAME] BASE_DN\n"
    "       nimba-dir [--home DIR] search [--server NAME] [--scope base|one|sub] BASE_DN FILTER "
    "[ATTR...]\n"
    "       nimba-dir [--home DIR] show [--server NAME] DN\n";

// `options` keeps the last value given for each valued option. `positional` keeps the words after
// the command name, in order.
struct Command {
  std::string name;
  std::map<std::string, std::string> options;
  std::vector<std::string> positional;
};

// Gives both the readable text and the formatted status code, so an error line carries both.
std::string Describe(HRESULT hr) {
  return plat::StatusMessage(hr) + " (" + plat::FormatStatus(hr) + ")";
}

int Fail(std::ostream& err, const std::string& message) {
  err << "nimba-dir: " << message << "\n";
  return 1;
}

int Usage(std::ostream& err, const std::string& message) {
  err << "nimba-dir: " << message << "\n" << kUsage;
  return 2;
}

// The backend for --server, else for the domain a name belongs to.
HRESULT Open(const Command& command, const std::string& dn, std::shared_ptr<Backend>* backend,
             std::string* server) {
  // --server takes precedence over the name. A name that does not parse leaves `server` empty,
  // which ServerText reports as the default domain.
  auto it = command.options.find("--server");
  if (it != command.options.end()) {
    *server = it->second;
  } else {
    const auto parsed = Dn::Parse(dn);
    *server = parsed ? parsed->DnsDomain() : "";
  }
  // `server` is filled before the open is tried, so callers can name it in the error even when the
  // open fails.
  return plat::ads::OpenBackend(*server, backend);
}

std::string ServerText(const std::string& server) {
  return server.empty() ? "the default domain" : "\"" + server + "\"";
}

int RunCreate(const Command& command, std::ostream& out, std::ostream& err) {
  if (command.positional.size() != 1) return Usage(err, "create takes one domain name");
  const auto flat = command.options.find("--flat");
  const auto controller = command.options.find("--controller");
  if (flat == command.options.end() || controller == command.options.end())
    return Usage(err, "create needs --flat and --controller");
  std::string error;
  const HRESULT hr = plat::ads::store::CreateEmbeddedDomain(command.positional[0], flat->second,
                                                            controller->second, &error);
  // The creator's own message comes first; the status text is used only when that message is
  // empty.
  if (FAILED(hr)) return Fail(err, error.empty() ? Describe(hr) : error);
  out << "created " << plat::ToLower(command.positional[0]) << " (" << plat::ToUpper(flat->second)
      << ") served by " << controller->second << "\n";
  return 0;
}

int RunImport(const Command& command, std::ostream& out, std::ostream& err) {
  if (command.positional.size() != 1) return Usage(err, "import takes one LDIF file");
  const std::string& file = command.positional[0];
  // Binary mode passes CRLF endings to the parser unchanged, and LogicalLines strips the CR
  // itself.
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(err, file + ": cannot open the file");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<LdifRecord> records;
  std::string error;
  if (!ParseLdif(text.str(), &records, &error)) return Fail(err, file + ": " + error);

  // Parents before children, whatever the order of the file.
  std::vector<std::pair<std::size_t, const LdifRecord*>> ordered;
  for (const LdifRecord& record : records) {
    const auto dn = Dn::Parse(record.entry.dn, &error);
    if (!dn || dn->empty())
      return Fail(err, file + ": line " + std::to_string(record.line) + ": \"" + record.entry.dn +
                           "\" is not a valid name: " + error);
    // The sort key is the number of name parts, so CN=Ann,OU=Sales,DC=corp,DC=example (4) sorts
    // after OU=Sales,DC=corp,DC=example (3), and a parent is imported before its child.
    ordered.push_back({dn->size(), &record});
  }
  // A stable sort keeps the file order among entries of equal depth.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // A file that holds only comments, a version line or search trailers yields no records, and no
  // backend is opened.
  if (ordered.empty()) {
    out << "imported 0 entries\n";
    return 0;
  }

  std::shared_ptr<Backend> backend;
  std::string server;
  // The backend is chosen once, from the shallowest entry's name, and every entry goes to it,
  // including entries whose names lie in other domains.
  HRESULT hr = Open(command, ordered.front().second->entry.dn, &backend, &server);
  if (FAILED(hr)) return Fail(err, "cannot reach " + ServerText(server) + ": " + Describe(hr));
  // The embedded store can return its own message through `error`. Other backends give only a
  // status through ImportEntry.
  auto* embedded = dynamic_cast<plat::ads::store::EmbeddedBackend*>(backend.get());
  std::size_t imported = 0, failed = 0;
  for (const auto& [depth, record] : ordered) {
    error.clear();
    hr = embedded ? embedded->store()->Import(record->entry, &error)
                  : backend->ImportEntry(record->entry);
    // A backend that does not take imports at all stops the whole run, and the remaining entries
    // are not tried.
    if (hr == E_NOTIMPL) return Fail(err, ServerText(server) + " does not take imported entries");
    // Any other refusal is reported with its line and counted, and the loop goes on, so one bad
    // entry does not block the rest. Any refusal makes the exit code 1.
    if (FAILED(hr)) {
      ++failed;
      err << "nimba-dir: " << file << ": line " << record->line << ": " << record->entry.dn
          << ": " << (error.empty() ? Describe(hr) : error) << "\n";
      continue;
    }
    ++imported;
  }
  out << "imported " << imported << " entries";
  if (failed) out << ", " << failed << " refused";
  out << "\n";
  return failed ? 1 : 0;
}

int Search(const Command& command, plat::ads::Scope scope, const std::string& base,
           const std::string& filter_text, std::vector<std::string> attributes, std::ostream& out,
           std::ostream& err, bool must_exist) {
  std::string error;
  // The base and the filter are checked before any backend is opened, so syntax errors are
  // reported without reaching a server.
  if (!Dn::Parse(base, &error)) return Fail(err, "\"" + base + "\" is not a valid name: " + error);
  auto filter = plat::ads::ParseFilter(filter_text, &error);
  if (!filter) return Fail(err, "invalid filter \"" + filter_text + "\": " + error);
  std::shared_ptr<Backend> backend;
  std::string server;
  HRESULT hr = Open(command, base, &backend, &server);
  if (FAILED(hr)) return Fail(err, "cannot reach " + ServerText(server) + ": " + Describe(hr));
  plat::ads::SearchRequest request;
  request.base = base;
  request.scope = scope;
  request.filter = std::move(*filter);
  request.attributes = std::move(attributes);
  std::unique_ptr<plat::ads::SearchCursor> cursor;
  hr = backend->Search(request, &cursor);
  if (FAILED(hr)) return Fail(err, base + ": " + Describe(hr));
  std::vector<Entry> page;
  std::size_t count = 0;
  // Reads pages of up to 256 entries until a page comes back empty or a call fails. `hr` keeps the
  // last status, so a failure partway through is reported after the entries already printed.
  while (SUCCEEDED(hr = cursor->NextPage(256, &page)) && !page.empty()) {
    for (const Entry& entry : page) out << FormatLdif(entry);
    count += page.size();
  }
  if (FAILED(hr)) return Fail(err, base + ": " + Describe(hr));
  // export and show pass must_exist, so a base with nothing under it fails. A search with no hits
  // still succeeds and prints nothing.
  if (must_exist && count == 0) return Fail(err, base + ": no such object");
  return 0;
}

int RunSearch(const Command& command, std::ostream& out, std::ostream& err) {
  if (command.positional.size() < 2) return Usage(err, "search takes a base and a filter");
  // Without --scope, the search covers the whole subtree.
  plat::ads::Scope scope = plat::ads::Scope::kSubtree;
  if (const auto it = command.options.find("--scope"); it != command.options.end()) {
    if (it->second == "base") scope = plat::ads::Scope::kBase;
    else if (it->second == "one") scope = plat::ads::Scope::kOneLevel;
    else if (it->second != "sub") return Usage(err, "--scope is base, one or sub");
  }
  // Every word after the filter is an attribute to return.
  return Search(command, scope, command.positional[0], command.positional[1],
                {command.positional.begin() + 2, command.positional.end()}, out, err, false);
}

}  // namespace

int RunNimbaDir(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Command command;
  // Each of these options takes the next word as its value. An option may come before or after the
  // command name, and a repeated option overwrites the earlier value.
  static const std::vector<std::string> kValued = {"--home", "--server", "--scope", "--flat",
                                                   "--controller"};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (std::find(kValued.begin(), kValued.end(), arg) != kValued.end()) {
      if (i + 1 >= args.size()) return Usage(err, arg + " needs a value");
      command.options[arg] = args[++i];
    } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      return Usage(err, "unknown option " + arg);
    } else if (command.name.empty()) {
      command.name = arg;
    } else {
      command.positional.push_back(arg);
    }
  }
  // Set before dispatch, so create and every backend opened afterwards use this folder. It stays
  // set for the rest of the process.
  if (const auto home = command.options.find("--home"); home != command.options.end())
    setenv("NIMBA_HOME", home->second.c_str(), 1);

  if (command.name == "create") return RunCreate(command, out, err);
  if (command.name == "import") return RunImport(command, out, err);
  // export is a subtree search that matches every object, and it fails when nothing is found.
  if (command.name == "export") {
    if (command.positional.size() != 1) return Usage(err, "export takes one base name");
    return Search(command, plat::ads::Scope::kSubtree, command.positional[0], "(objectClass=*)", {},
                  out, err, true);
  }
  if (command.name == "search") return RunSearch(command, out, err);
  // show is a base search, so it prints at most the one named entry.
  if (command.name == "show") {
    if (command.positional.size() != 1) return Usage(err, "show takes one name");
    return Search(command, plat::ads::Scope::kBase, command.positional[0], "(objectClass=*)", {},
                  out, err, true);
  }
  return Usage(err, command.name.empty() ? "no command given" : "unknown command " + command.name);
}

}  // namespace nimba::dir
