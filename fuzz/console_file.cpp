// Console files (.msc) a user opens. A file that reads writes back as text that reads as the
// same console.
#include <string>

#include "console/console_file.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mconsole::ConsoleFileContent content;
  std::string error;
  if (!mconsole::ParseConsoleFile(fuzz::Text(data, size), &content, &error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  const std::string written = mconsole::ConsoleFileText(content);
  mconsole::ConsoleFileContent back;
  FUZZ_CHECK(mconsole::ParseConsoleFile(written, &back, &error));
  FUZZ_CHECK(back.snapins.size() == content.snapins.size());
  for (std::size_t i = 0; i < content.snapins.size(); ++i) {
    FUZZ_CHECK(back.snapins[i].clsid == content.snapins[i].clsid);
    FUZZ_CHECK(back.snapins[i].name == content.snapins[i].name);
    FUZZ_CHECK(back.snapins[i].stream == content.snapins[i].stream);
  }
  FUZZ_CHECK(mconsole::ConsoleFileText(back) == written);
  return 0;
}
