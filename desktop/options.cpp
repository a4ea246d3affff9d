/*
 * Turns the desktop's argument list into Options in one left-to-right pass, setting fields as
 * flags appear. The first unknown flag or bad port value stops the pass and reports through the
 * optional error pointer. A later --port overrides an earlier one. --run ends the pass and hands
 * every remaining argument to the program untouched.
 */
#include "desktop/options.h"

#include <charconv>

namespace webdesk {

namespace {

// from_chars must use up the whole text and the value must land in 0..65535. "8o" stops at 'o' and
// fails, "-1" parses but is below 0, and "65536" is above the range. A value too big for int sets
// ec, and an empty text fails too.
std::optional<int> ParsePort(const std::string& text) {
  int port = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (ec != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
    return std::nullopt;
  }
  return port;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options options;
  // Every refusal goes through here, so the message is set whenever a pointer was given, and the
  // caller gets nullopt.
  auto fail = [&](const std::string& why) -> std::optional<Options> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      options.help = true;
    } else if (a == "--port" || a.rfind("--port=", 0) == 0) {
      std::string value;
      if (a == "--port") {
        if (i + 1 >= args.size()) return fail("--port needs a number");
        value = args[++i];
      } else {
        // 7 is the length of "--port=", so "--port=9000" yields "9000" and "--port=" yields an
        // empty value that ParsePort refuses.
        value = a.substr(7);
      }
      const std::optional<int> port = ParsePort(value);
      if (!port) return fail("--port takes a number from 0 to 65535, not '" + value + "'");
      options.port = *port;
    } else if (a == "--run") {
      if (i + 1 >= args.size()) return fail("--run needs a program");
      // The arguments after --run are copied whole, flags included, so they are never parsed as
      // the desktop's own.
      options.run.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    } else {
      return fail("unknown argument '" + a + "'");
    }
  }
  return options;
}

const char* Usage() {
  return "usage: webdesk [--port N] [--run PROGRAM [ARGS...]]\n"
         "  Shows the windows of every display client in a browser.\n"
         "  --port N     the browser port on 127.0.0.1 (default 8450; 0 takes any free port)\n"
         "  --run ...    starts PROGRAM with NIMBA_DISPLAY set; the desktop ends when it does\n";
}

}  // namespace webdesk
