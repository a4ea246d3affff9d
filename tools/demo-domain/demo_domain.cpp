/*
 * Builds the fixed demo domain in the state folder and describes it in one line. CreateDemoDomain
 * first refuses a folder that holds any trace of the domain. It then creates the embedded domain,
 * opens its directory and fills it in a set order: accounts, then GPOs, then GPO links. It stops
 * at the first failing step. DemoDomainSummary builds its text from the counts of the account and
 * GPO tables.
 */
#include "tools/demo-domain/demo_domain.h"

#include <filesystem>
#include <memory>

#include "platform/ads/core/directory_config.h"
#include "platform/ads/store/create_domain.h"
#include "platform/base/state.h"
#include "tools/demo-domain/demo_accounts.h"
#include "tools/demo-domain/demo_directory.h"
#include "tools/demo-domain/demo_gpos.h"
#include "tools/demo-domain/demo_names.h"

namespace nimba::demo {
namespace {

// Whatever of corp.example is in the state folder already, or empty.
std::string ExistingDomainPart() {
  // Three places are checked in turn, and the first one found is reported: the configuration, the
  // directory file, then the SYSVOL folder.
  const plat::ads::DirectoryConfig config = plat::ads::DirectoryConfig::Load();
  if (config.FindDomain(kDomain)) return "the platform configuration names it";
  // With an error_code, exists() returns false instead of throwing, so a path that cannot be
  // examined counts as absent.
  std::error_code ec;
  const std::filesystem::path directory = plat::ads::EmbeddedDirectoryFile(kDomain);
  if (std::filesystem::exists(directory, ec)) return "its directory " + directory.string() + " exists";
  const std::filesystem::path sysvol = plat::StateFolder() / "sysvol" / kDomain;
  if (std::filesystem::exists(sysvol, ec)) return "its SYSVOL folder " + sysvol.string() + " exists";
  return {};
}

}  // namespace

HRESULT CreateDemoDomain(std::string* error) {
  std::string ignored;
  // The caller may pass null; pointing at a local lets every later step write a message without
  // checking.
  if (!error) error = &ignored;
  const std::string existing = ExistingDomainPart();
  if (!existing.empty()) {
    *error = std::string("the domain ") + kDomain + " exists already in " +
             plat::StateFolder().string() + " (" + existing + "); nothing was changed";
    // The refusal happens before anything is written, so the folder is left exactly as it was.
    return HresultFromWin32(ERROR_ALREADY_EXISTS);
  }
  HRESULT hr = plat::ads::store::CreateEmbeddedDomain(kDomain, kFlatName, kController, kDomainSid, error);
  if (FAILED(hr)) {
    // The callee's message is kept if it wrote one; only an empty message gets the generic text.
    if (error->empty()) *error = "cannot create the domain: " + plat::StatusMessage(hr);
    return hr;
  }
  std::unique_ptr<DemoDirectory> directory;
  hr = DemoDirectory::Open(&directory, error);
  if (SUCCEEDED(hr)) hr = AddDemoAccounts(*directory, error);
  if (SUCCEEDED(hr)) hr = CreateDemoGpos(*directory, error);
  if (SUCCEEDED(hr)) hr = LinkDemoGpos(error);
  // A failure after the domain exists leaves the partial domain in place; the callee's message is
  // wrapped with the steps needed to start again.
  if (FAILED(hr))
    *error = std::string("the demo domain ") + kDomain + " is incomplete: " + *error +
             " (to start again, remove its directory file, its SYSVOL folder and its lines in " +
             "platform.conf)";
  return hr;
}

std::string DemoDomainSummary() {
  const DemoCounts counts = DemoAccountCounts();
  return std::string(kDomain) + " (" + kFlatName + ") served by " + kController + ": " +
         std::to_string(counts.ous) + " OUs, " + std::to_string(counts.users) + " users, " +
         std::to_string(counts.groups) + " groups, " + std::to_string(counts.computers) +
         " computers, " + std::to_string(DemoGpoCount()) + " GPOs";
}

}  // namespace nimba::demo
