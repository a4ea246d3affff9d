// Registration scripts: the parts of the syntax the sample does not show, and the variables.
#include <gtest/gtest.h>

#include "platform/resources/registration_script.h"

namespace plat::res {
namespace {

// Checks that root names and flag keywords match in any case, that a root may have an empty body,
// and that a default value with empty quoted data is kept as an empty string.
TEST(RegistrationScript, RootsAcceptShortAndLongNamesAndKeywordsAnyCase) {
  RegistrationScript script;
  ScriptError error;
  ASSERT_TRUE(ParseRegistrationScript(
      "HKEY_CURRENT_USER { noremove Software { FORCEREMOVE 'NoRemove' = s '' } }\n"
      "HKU { }\nHKCC { }\n",
      "s.rgs", &script, &error))
      << error.ToString();
  ASSERT_EQ(script.roots.size(), 3u);
  EXPECT_EQ(script.roots[0].root, RegistryRoot::kCurrentUser);
  EXPECT_EQ(script.roots[1].root, RegistryRoot::kUsers);
  EXPECT_EQ(script.roots[2].root, RegistryRoot::kCurrentConfig);
  const RegistrationKey& software = script.roots[0].keys.at(0);
  EXPECT_TRUE(software.no_remove);
  // A quoted name is a name even when it reads like a keyword.
  const RegistrationKey& quoted = software.subkeys.at(0);
  EXPECT_EQ(quoted.name, "NoRemove");
  EXPECT_TRUE(quoted.force_remove);
  ASSERT_EQ(quoted.values.size(), 1u);
  EXPECT_EQ(quoted.values[0].text, "");
}

TEST(RegistrationScript, AKeyTakesOneRemovalFlag) {
  RegistrationScript script;
  ScriptError error;
  EXPECT_FALSE(ParseRegistrationScript("HKCR\n{\n  NoRemove ForceRemove K\n}\n", "s.rgs", &script, &error));
  EXPECT_EQ(error.ToString(), "s.rgs:3: a key takes one of NoRemove, ForceRemove and Delete");
}

TEST(RegistrationScript, VariablesAreReplacedAndUnknownOnesNamed) {
  // EMPTY maps to an empty value, so the case a %EMPTY%b checks that an empty expansion still
  // succeeds.
  std::map<std::string, std::string> vars{{"MODULE", "/opt/nimba/lib/snapin.so"}, {"EMPTY", ""}};
  struct Case {
    const char* text;
    bool ok;
    const char* result;  // the expansion, or the name reported as unknown
  } cases[] = {
      {"%MODULE%", true, "/opt/nimba/lib/snapin.so"},
      {"a %EMPTY%b", true, "a b"},
      {"100%% sure", true, "100% sure"},
      {"no variables", true, "no variables"},
      {"%MODULES%", false, "MODULES"},
      {"50% off", false, "%"},
  };
  for (const Case& c : cases) {
    std::string out, unknown;
    EXPECT_EQ(ExpandRegistrationText(c.text, vars, &out, &unknown), c.ok) << c.text;
    // On failure the check compares the reported name instead of the output: "50% off" has no
    // closing '%' and reports "%".
    EXPECT_EQ(c.ok ? out : unknown, c.result) << c.text;
  }
}

}  // namespace
}  // namespace plat::res
