#pragma once
// Test fixture: a fresh state folder whose configuration maps \\corp.example\sysvol and
// \\DC1.corp.example\SYSVOL to its "sysvol" folder, holding one GPO folder.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace plat::files::testing {

class ShareFixture : public ::testing::Test {
 protected:
  static constexpr const char* kGpo = "{31B2F340-016D-11D2-945F-00C04FB984F9}";

  ShareFixture() : sysvol_(home_.path() / "sysvol") {
    std::filesystem::create_directories(GpoFolder() / "Machine");
    WriteConfig(
        "[Shares]\r\n"
        "\\\\corp.example\\sysvol = sysvol\r\n"
        "\\\\DC1.corp.example\\SYSVOL = sysvol\r\n");
  }

  void WriteConfig(const std::string& text) {
    std::ofstream(home_.path() / "platform.conf", std::ios::binary) << text;
  }

  // The local GPO folder and its platform path.
  std::filesystem::path GpoFolder() const {
    return sysvol_ / "corp.example" / "Policies" / kGpo;
  }
  static std::string Unc(const std::string& rest) {
    return "\\\\corp.example\\sysvol\\corp.example\\Policies\\" + std::string(kGpo) +
           (rest.empty() ? "" : "\\" + rest);
  }

  static std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Put(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

  nimba::test::ScopedNimbaHome home_;
  std::filesystem::path sysvol_;
};

}  // namespace plat::files::testing
