/*
 * Tests RunRegistrationScript against the registry of a scoped test home. Each test parses a
 * script with Parse, runs it, then checks keys and values through Exists and Text, which open keys
 * read-only and close them again. The first test registers twice and unregisters twice: a
 * ForceRemove key is rebuilt, plain keys keep extra values, and only the script's own keys vanish.
 * The other tests check three things: Delete keys go when registering; an unresolvable variable, a
 * lone percent sign or an absent root fails with E_INVALIDARG before anything is written; and a
 * write refused part way takes back what was already written.
 */
#include "platform/com/registration.h"

#include <gtest/gtest.h>

#include "platform/registry/registry.h"
#include "platform/registry/registry_values.h"
#include "tests/support/temp_dir.h"

namespace plat::com {
namespace {

// A parse failure is reported through EXPECT_TRUE with the parser's message and does not abort, so
// the test goes on and fails on whatever script the parser left.
res::RegistrationScript Parse(std::string_view text) {
  res::RegistrationScript script;
  res::ScriptError error;
  EXPECT_TRUE(res::ParseRegistrationScript(text, "test.rgs", &script, &error)) << error.ToString();
  return script;
}

// Any failure to open counts as absent, not only a missing key; the handle is closed at once.
bool Exists(reg::HKEY root, const std::string& path) {
  reg::HKEY key = nullptr;
  if (reg::OpenKey(root, path, reg::KEY_READ, &key) != ERROR_SUCCESS) return false;
  reg::CloseKey(key);
  return true;
}

// "<missing>" comes back when the key cannot be opened. GetString's status is ignored, so an
// absent value reads as whatever GetString leaves in text.
std::string Text(reg::HKEY root, const std::string& path, const std::string& name) {
  reg::HKEY key = nullptr;
  std::string text = "<missing>";
  if (reg::OpenKey(root, path, reg::KEY_READ, &key) == ERROR_SUCCESS) {
    reg::GetString(key, name, &text);
    reg::CloseKey(key);
  }
  return text;
}

// Shaped like a snap-in's script: shared parents that stay, a class key rewritten on every
// registration, and two node types of which one outlives unregistration.
constexpr const char* kSnapinScript = R"(
HKCR
{
  NoRemove CLSID
  {
    ForceRemove {11111111-2222-3333-4444-555555555555} = s 'Sample Class'
    {
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
    }
  }
}
HKLM
{
  NoRemove Software
  {
    NoRemove Vendor
    {
      NoRemove NodeTypes
      {
        {AAAAAAAA-0000-0000-0000-000000000001}
        NoRemove {AAAAAAAA-0000-0000-0000-000000000002}
      }
      Snapin = s 'Sample'
      {
        val Version = d '3'
        val Blob = b '0A0B'
      }
    }
  }
}
)";

TEST(RegistrationScript, RegistersOnceAndUnregistersWhatIsItsOwn) {
  nimba::test::ScopedNimbaHome home;
  const std::string clsid_key = "CLSID\\{11111111-2222-3333-4444-555555555555}";
  auto script = Parse(kSnapinScript);
  // The module path given here is what %MODULE% expands to, as the InprocServer32 default value
  // checked below shows.
  ASSERT_EQ(RunRegistrationScript(script, "/opt/nimba/sample.so", Registration::kRegister), S_OK);

  EXPECT_EQ(Text(reg::HKEY_CLASSES_ROOT, clsid_key, ""), "Sample Class");
  EXPECT_EQ(Text(reg::HKEY_CLASSES_ROOT, clsid_key + "\\InprocServer32", ""),
            "/opt/nimba/sample.so");
  EXPECT_EQ(Text(reg::HKEY_CLASSES_ROOT, clsid_key + "\\InprocServer32", "ThreadingModel"),
            "Apartment");
  reg::HKEY snapin = nullptr;
  // Opened with full access and kept open past the second registration, because the Extra value is
  // written through this handle before that run.
  ASSERT_EQ(reg::OpenKey(reg::HKEY_LOCAL_MACHINE, "Software\\Vendor\\Snapin", reg::KEY_ALL_ACCESS,
                         &snapin),
            ERROR_SUCCESS);
  std::uint32_t version = 0, type = 0;
  std::string blob;
  EXPECT_EQ(reg::GetDword(snapin, "Version", &version), ERROR_SUCCESS);
  EXPECT_EQ(version, 3u);
  // GetValue is used instead of a typed getter so the stored type can be checked as well as the
  // two raw bytes.
  EXPECT_EQ(reg::GetValue(snapin, "Blob", &type, &blob), ERROR_SUCCESS);
  EXPECT_EQ(blob, "\x0A\x0B");
  EXPECT_EQ(type, reg::REG_BINARY);

  // Registering again: the forced key starts clean, the others are rewritten in place.
  reg::HKEY stale = nullptr;
  // A sub-key the script does not name. The class key is ForceRemove, so the second registration
  // must delete it along with the rest of the key.
  ASSERT_EQ(reg::CreateKey(reg::HKEY_CLASSES_ROOT, clsid_key + "\\Stale", "", 0, reg::KEY_READ,
                           &stale, nullptr),
            ERROR_SUCCESS);
  reg::CloseKey(stale);
  // An unscripted value in a plain key. The second run only reopens Snapin and sets its scripted
  // values, so Extra survives.
  ASSERT_EQ(reg::SetString(snapin, "Extra", "kept"), ERROR_SUCCESS);
  ASSERT_EQ(RunRegistrationScript(script, "/opt/nimba/sample.so", Registration::kRegister), S_OK);
  EXPECT_FALSE(Exists(reg::HKEY_CLASSES_ROOT, clsid_key + "\\Stale"));
  EXPECT_EQ(Text(reg::HKEY_LOCAL_MACHINE, "Software\\Vendor\\Snapin", "Extra"), "kept");
  reg::CloseKey(snapin);

  // Something else's key below a shared parent must survive unregistration.
  reg::HKEY other = nullptr;
  // A sibling under NoRemove CLSID that the script never names.
  ASSERT_EQ(reg::CreateKey(reg::HKEY_CLASSES_ROOT, "CLSID\\{OTHER}", "", 0, reg::KEY_READ, &other,
                           nullptr),
            ERROR_SUCCESS);
  reg::CloseKey(other);

  ASSERT_EQ(RunRegistrationScript(script, "/opt/nimba/sample.so", Registration::kUnregister),
            S_OK);
  const std::string node_types = "Software\\Vendor\\NodeTypes";
  // The class key goes as a ForceRemove key. The first node type and Snapin go as plain keys with
  // no other sub-keys left. CLSID, NodeTypes and the second node type are NoRemove and stay, as
  // does the foreign {OTHER}.
  struct Expect {
    reg::HKEY root;
    std::string path;
    bool present;
  } after[] = {
      {reg::HKEY_CLASSES_ROOT, "CLSID", true},
      {reg::HKEY_CLASSES_ROOT, "CLSID\\{OTHER}", true},
      {reg::HKEY_CLASSES_ROOT, "CLSID\\{11111111-2222-3333-4444-555555555555}", false},
      {reg::HKEY_LOCAL_MACHINE, "Software\\Vendor\\NodeTypes", true},
      {reg::HKEY_LOCAL_MACHINE, node_types + "\\{AAAAAAAA-0000-0000-0000-000000000001}", false},
      {reg::HKEY_LOCAL_MACHINE, node_types + "\\{AAAAAAAA-0000-0000-0000-000000000002}", true},
      {reg::HKEY_LOCAL_MACHINE, "Software\\Vendor\\Snapin", false},
  };
  // The path is streamed into each failure message, so a failing row names itself.
  for (const auto& e : after) EXPECT_EQ(Exists(e.root, e.path), e.present) << e.path;

  // Unregistering what is not there is not an error.
  EXPECT_EQ(RunRegistrationScript(script, "/opt/nimba/sample.so", Registration::kUnregister),
            S_OK);
}

TEST(RegistrationScript, DeleteKeysGoAwayWhenRegistering) {
  nimba::test::ScopedNimbaHome home;
  reg::HKEY old = nullptr;
  // Old gets a sub-key so the test shows that a Delete key goes with everything below it while its
  // NoRemove parent stays.
  ASSERT_EQ(reg::CreateKey(reg::HKEY_CURRENT_USER, "Software\\Old\\Inner", "", 0, reg::KEY_READ,
                           &old, nullptr),
            ERROR_SUCCESS);
  reg::CloseKey(old);
  auto script = Parse("HKCU { NoRemove Software { Delete Old } }");
  ASSERT_EQ(RunRegistrationScript(script, "/m.so", Registration::kRegister), S_OK);
  EXPECT_FALSE(Exists(reg::HKEY_CURRENT_USER, "Software\\Old"));
  EXPECT_TRUE(Exists(reg::HKEY_CURRENT_USER, "Software"));
}

TEST(RegistrationScript, ScriptsThatCannotRunChangeNothing) {
  struct Case {
    const char* what;
    const char* script;
    const char* detail;
  } cases[] = {
      {"unknown variable", "HKCU { Written = s 'x' Later = s '%NOPE%' }", "%NOPE%"},
      {"lone percent sign", "HKCU { Written = s 'x' Later = s '50%' }", "lone %"},
      {"root this registry lacks", "HKCU { Written = s 'x' } HKU { Other }", "no such root"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh home per case, so a key left by one case cannot mask the check in the next.
    nimba::test::ScopedNimbaHome home;
    std::string detail;
    EXPECT_EQ(RunRegistrationScript(Parse(c.script), "/m.so", Registration::kRegister, {},
                                    &detail),
              E_INVALIDARG);
    EXPECT_NE(detail.find(c.detail), std::string::npos) << detail;
    EXPECT_FALSE(Exists(reg::HKEY_CURRENT_USER, "Written"));
  }
}

TEST(RegistrationScript, AFailedRegistrationTakesBackWhatItWrote) {
  nimba::test::ScopedNimbaHome home;
  // A volatile key refuses lasting sub-keys: the script fails on its second key.
  reg::HKEY scratch = nullptr;
  ASSERT_EQ(reg::CreateKey(reg::HKEY_CURRENT_USER, "Scratch", "", reg::REG_OPTION_VOLATILE,
                           reg::KEY_READ, &scratch, nullptr),
            ERROR_SUCCESS);
  reg::CloseKey(scratch);
  // First, with Inner under it, is fully written before Lasting is refused, so this run has
  // something to take back.
  auto script = Parse(R"(
HKCU
{
  First = s '%MODULE%' { Inner = s '%VERSION%' }
  NoRemove Scratch { Lasting = s 'x' }
}
)");
  std::string detail;
  // VERSION is supplied so that %VERSION% resolves and the run reaches the real writes; the
  // registry's Win32 error comes back wrapped as an HRESULT.
  EXPECT_EQ(RunRegistrationScript(script, "/m.so", Registration::kRegister, {{"VERSION", "2"}},
                                  &detail),
            HresultFromWin32(ERROR_CHILD_MUST_BE_VOLATILE));
  EXPECT_NE(detail.find("HKEY_CURRENT_USER\\Scratch\\Lasting"), std::string::npos) << detail;
  // First is gone because it was taken back; Scratch stays because it is NoRemove and existed
  // before the run.
  EXPECT_FALSE(Exists(reg::HKEY_CURRENT_USER, "First"));
  EXPECT_TRUE(Exists(reg::HKEY_CURRENT_USER, "Scratch"));
}

}  // namespace
}  // namespace plat::com
