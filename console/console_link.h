#pragma once
// How the objects handed to snap-ins reach the console: a shared link the console clears when
// it goes, so a snap-in holding on to an object past the console's end gets E_UNEXPECTED
// instead of a call into freed memory.
#include <memory>

namespace mconsole {

class Console;

struct ConsoleLink {
  Console* console = nullptr;
};
using ConsoleLinkPtr = std::shared_ptr<ConsoleLink>;

}  // namespace mconsole
