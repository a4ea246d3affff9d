#pragma once
// Test fixture for file security: the share fixture's GPO folder, descriptors written and
// compared as SDDL, and a few accounts.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/base/status.h"
#include "platform/files/file_security.h"
#include "platform/files/share_fixture.h"
#include "platform/security/sddl.h"

namespace plat::files::testing {

namespace si = sec::security_info;
inline constexpr std::uint32_t kAllParts = si::kOwner | si::kGroup | si::kDacl;

// Accounts of the test domain, as SDDL writes them.
inline constexpr const char* kAlice = "S-1-5-21-1-2-3-1105";
inline constexpr const char* kBob = "S-1-5-21-1-2-3-1106";

// What the default share root passes down to a file and to a folder.
inline const std::string kRootToFile = "(A;ID;FA;;;BA)(A;ID;FA;;;SY)(A;ID;0x1200a9;;;AU)";
inline const std::string kRootToFolder =
    "(A;OICIID;FA;;;BA)(A;OICIID;FA;;;SY)(A;OICIID;0x1200a9;;;AU)";

class FileSecurityFixture : public ShareFixture {
 protected:
  static sec::SecurityDescriptor Sd(std::string_view sddl) {
    sec::SecurityDescriptor sd;
    std::string why;
    EXPECT_EQ(sec::ParseSddl(sddl, &sd, nullptr, &why), S_OK) << sddl << ": " << why;
    return sd;
  }
  static std::string Sddl(const sec::SecurityDescriptor& sd) {
    std::string text, why;
    EXPECT_EQ(sec::FormatSddl(sd, &text, nullptr, &why), S_OK) << why;
    return text;
  }

  // The descriptor in force as SDDL, or "error N".
  static std::string Read(const std::string& path, std::uint32_t info = si::kDacl) {
    sec::SecurityDescriptor sd;
    if (std::uint32_t err = GetFileSecurity(path, info, &sd); err != ERROR_SUCCESS)
      return "error " + std::to_string(err);
    return Sddl(sd);
  }
  static std::uint32_t Write(const std::string& path, std::string_view sddl,
                             std::uint32_t info = si::kDacl) {
    return SetFileSecurity(path, info, Sd(sddl));
  }
  // A file of the GPO folder (relative, "\" separated) and its platform path.
  std::string File(const std::string& relative, const std::string& bytes = "x") {
    std::string local = relative;
    for (char& c : local)
      if (c == '\\') c = '/';
    Put(GpoFolder() / local, bytes);
    return Unc(relative);
  }
};

}  // namespace plat::files::testing
