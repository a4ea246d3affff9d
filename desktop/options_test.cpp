/*
 * Checks ParseOptions on the defaults, both --port spellings and --run swallowing later flags, and
 * checks that each malformed command line gives nullopt with a non-empty error.
 */
#include "desktop/options.h"

#include <gtest/gtest.h>

namespace webdesk {
namespace {

TEST(ParseOptions, ReadsPortAndProgram) {
  std::string error;
  auto o = ParseOptions({}, &error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->port, kDefaultPort);
  EXPECT_TRUE(o->run.empty());

  // The second --port comes after --run, so it belongs to the program and the port stays 0.
  o = ParseOptions({"--port", "0", "--run", "mconsole", "--port", "9", "a b"}, &error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->port, 0);
  EXPECT_EQ(o->run, (std::vector<std::string>{"mconsole", "--port", "9", "a b"}))
      << "everything after --run belongs to the program";

  o = ParseOptions({"--port=9000"}, &error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->port, 9000);
}

TEST(ParseOptions, RefusesWhatMakesNoSense) {
  const std::vector<std::vector<std::string>> bad = {
      {"--port"}, {"--port", "x"}, {"--port", "65536"}, {"--port", "-1"}, {"--port=8o"},
      {"--run"},  {"--what"},
  };
  // Each case is the whole argument list, and args[0] names it in a failure.
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(ParseOptions(args, &error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace webdesk
