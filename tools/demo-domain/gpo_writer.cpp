/*
 * Creates one demo GPO and fills it. Create makes the GPO under its fixed GUID on the demo
 * controller and keeps two things every later call relies on: its LDAP path, rewritten to go
 * through that controller, and its SYSVOL folder. Create must therefore come first. The file
 * writers put bytes under that folder, while Save, SetOptions and AddPackage reopen the GPO or
 * write through the DemoDirectory. Every failure becomes one message, naming the GPO, in the
 * caller's error string.
 */
#include "tools/demo-domain/gpo_writer.h"

#include "platform/base/text.h"
#include "platform/files/file_ops.h"
#include "platform/files/path.h"
#include "platform/grouppolicy/gpo_folder.h"
#include "platform/grouppolicy/group_policy_object.h"
#include "platform/grouppolicy/policy_hive.h"
#include "platform/registry/registry.h"

namespace nimba::demo {
namespace {

namespace gp = plat::gp;

// Puts a carriage return before each line feed, so text that already holds "\r\n" would get two.
// The reserve allows about one line end per 16 characters.
std::string WithCrlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Writes each UTF-16 unit low byte first, with no byte-order mark; a surrogate pair goes out as
// its two units.
void AppendUtf16(std::vector<std::uint8_t>& out, std::u16string_view text) {
  for (const char16_t c : text) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
}

// What the Group Policy object said about its last failure (none when it could not be made).
std::string FailureOf(gp::IGroupPolicyObject* gpo, HRESULT hr) {
  // Prefers the object's own failure text, and falls back to the status message of hr when that
  // text is empty or there is no object.
  std::u16string text;
  if (gpo) gpo->GetFailureText(&text);
  return text.empty() ? plat::StatusMessage(hr) : plat::Utf16ToUtf8(text);
}

std::string SectionName(bool machine) { return machine ? "Machine" : "User"; }

}  // namespace

// UTF-16LE text followed by a terminating NUL, so "ab" gives 61 00 62 00 00 00.
std::vector<std::uint8_t> StringData(std::string_view text) {
  std::vector<std::uint8_t> data;
  AppendUtf16(data, plat::Utf8ToUtf16(text));
  AppendUtf16(data, std::u16string(1, u'\0'));
  return data;
}

// Each string keeps its own NUL and one more NUL ends the list, so {"a", "b"} gives 10 bytes and
// an empty list gives 2.
std::vector<std::uint8_t> MultiStringData(const std::vector<std::string>& texts) {
  std::vector<std::uint8_t> data;
  for (const std::string& text : texts) {
    const auto one = StringData(text);
    data.insert(data.end(), one.begin(), one.end());
  }
  AppendUtf16(data, std::u16string(1, u'\0'));
  return data;
}

// Four bytes, low byte first: 0x12345678 gives 78 56 34 12.
std::vector<std::uint8_t> DwordData(std::uint32_t number) {
  return {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
          static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)};
}

// Maps a success code to E_FAIL, so a call that fills the error string never returns success.
HRESULT DemoGpoWriter::Fail(HRESULT hr, const std::string& what) {
  *error_ = std::string("the GPO \"") + name_.display_name + "\": " + what;
  return FAILED(hr) ? hr : E_FAIL;
}

HRESULT DemoGpoWriter::Create(const DemoGpoName& name, DemoDirectory& directory,
                              std::unique_ptr<DemoGpoWriter>* out, std::string* error) {
  // The writer exists before the GPO so that Fail, which needs name_ and error_, can report the
  // first step's failure.
  std::unique_ptr<DemoGpoWriter> writer(new DemoGpoWriter(name, directory, error));
  plat::com::ComPtr<gp::IGroupPolicyObject> gpo;
  // The fixed GUID gives the GPO the same DN on each run, the DN that the gPLink entries of
  // demo_links.cpp name.
  HRESULT hr = gp::CreateGroupPolicyObjectWithGuid(name.id, &gpo);
  if (FAILED(hr)) return writer->Fail(hr, "cannot make a Group Policy object");
  hr = gpo->New(plat::Utf8ToUtf16(std::string("LDAP://") + kController),
                plat::Utf8ToUtf16(name.display_name), 0);
  if (FAILED(hr)) return writer->Fail(hr, "cannot create it: " + FailureOf(gpo.Get(), hr));
  char16_t buffer[1024];
  hr = gpo->GetPath(buffer, 1024);
  if (SUCCEEDED(hr)) {
    // The serverless path "LDAP://CN=..." goes through the demo's controller.
    writer->path_ = plat::Utf8ToUtf16(std::string("LDAP://") + kController + "/") +
                    std::u16string(buffer).substr(7);
    // The root file-system path is the folder that WriteBytes joins each relative path to.
    hr = gpo->GetFileSysPath(gp::section::kRoot, buffer, 1024);
  }
  if (FAILED(hr)) return writer->Fail(hr, "cannot read its paths: " + FailureOf(gpo.Get(), hr));
  // On any earlier return *out is left untouched and the new writer is destroyed; only this path
  // hands it over.
  writer->folder_ = plat::Utf16ToUtf8(buffer);
  *out = std::move(writer);
  return S_OK;
}

HRESULT DemoGpoWriter::WriteBytes(std::string_view relative, std::string_view bytes) {
  const std::string path = plat::files::JoinPath(folder_, relative);
  std::string_view parent, name;
  plat::files::SplitLastComponent(path, &parent, &name);
  // Creates any missing parent folders first, so the relative path may name folders that do not
  // exist yet.
  std::uint32_t err = plat::files::CreateFolderPath(parent);
  if (err == ERROR_SUCCESS) err = plat::files::WriteFile(path, bytes);
  if (err != ERROR_SUCCESS)
    return Fail(HresultFromWin32(err), "cannot write " + path + ": " + plat::Win32Message(err));
  return S_OK;
}

HRESULT DemoGpoWriter::WriteTextFile(std::string_view relative, std::string_view text) {
  return WriteBytes(relative, WithCrlf(text));
}

HRESULT DemoGpoWriter::WriteUnicodeFile(std::string_view relative, std::string_view text) {
  // FF FE marks the file as UTF-16LE. The CRLF conversion runs before the UTF-16 conversion, so
  // the carriage returns are encoded too.
  std::vector<std::uint8_t> bytes = {0xFF, 0xFE};
  AppendUtf16(bytes, plat::Utf8ToUtf16(WithCrlf(text)));
  return WriteBytes(relative,
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

HRESULT DemoGpoWriter::Save(bool machine, const Extension& tool,
                            const std::vector<gp::PolicyRecord>* records) {
  plat::com::ComPtr<gp::IGroupPolicyObject> gpo;
  HRESULT hr = gp::CreateGroupPolicyObject(&gpo);
  if (FAILED(hr)) return Fail(hr, "cannot make a Group Policy object");
  // Each Save opens a new object on path_, and loads the registry only when there are records to
  // store.
  hr = gpo->OpenDSGPO(path_, records ? gp::open_flags::kLoadRegistry : 0);
  if (FAILED(hr)) return Fail(hr, "cannot open it: " + FailureOf(gpo.Get(), hr));
  if (records) {
    plat::reg::HKEY key = nullptr;
    hr = gpo->GetRegistryKey(machine ? gp::section::kMachine : gp::section::kUser, &key);
    if (SUCCEEDED(hr)) hr = gp::StoreRecords(key, *records);
    // The key is closed whether or not the records were stored.
    if (key) plat::reg::CloseKey(key);
    if (FAILED(hr))
      return Fail(hr, "cannot set its " + SectionName(machine) + " registry settings: " +
                          FailureOf(gpo.Get(), hr));
  }
  hr = gpo->Save(machine, true, &tool.extension, &tool.tool);
  if (FAILED(hr))
    return Fail(hr, "cannot save its " + SectionName(machine) + " settings: " + FailureOf(gpo.Get(), hr));
  return S_OK;
}

HRESULT DemoGpoWriter::SetRegistryPolicy(bool machine, const std::vector<gp::PolicyRecord>& records,
                                         const Extension& tool) {
  return Save(machine, tool, &records);
}

HRESULT DemoGpoWriter::RecordExtension(bool machine, const Extension& tool) {
  // With no records, no registry is loaded or written; only the extension and tool GUIDs reach
  // Save.
  return Save(machine, tool, nullptr);
}

HRESULT DemoGpoWriter::SetOptions(std::uint32_t gpo_options) {
  plat::com::ComPtr<gp::IGroupPolicyObject> gpo;
  HRESULT hr = gp::CreateGroupPolicyObject(&gpo);
  if (SUCCEEDED(hr)) hr = gpo->OpenDSGPO(path_, 0);
  // With the kAll mask, gpo_options replaces every option bit, so any bit it leaves out is
  // cleared.
  if (SUCCEEDED(hr)) hr = gpo->SetOptions(gpo_options, gp::options::kAll);
  if (FAILED(hr)) return Fail(hr, "cannot set its options: " + FailureOf(gpo.Get(), hr));
  return S_OK;
}

HRESULT DemoGpoWriter::AddPackage(bool machine, const DemoPackage& package) {
  const std::string gpo_dn = "CN=" + name_.id.ToString() + ",CN=Policies,CN=System";
  // For a machine package the store is "CN=Class Store,CN=Machine,CN={id},CN=Policies,CN=System",
  // with no domain part.
  const std::string store_dn = "CN=Class Store,CN=" + SectionName(machine) + "," + gpo_dn;
  const std::string packages_dn = "CN=Packages," + store_dn;
  HRESULT hr = S_OK;
  // class_store_ is indexed by the machine flag. The flag is set only after both containers are
  // added, so they are created once per section.
  if (!class_store_[machine]) {
    hr = directory_.Add(store_dn, {"top", "classStore"}, {}, error_);
    if (SUCCEEDED(hr)) hr = directory_.Add(packages_dn, {"top", "classStore"}, {}, error_);
    if (FAILED(hr)) return hr;
    class_store_[machine] = true;
  }
  // The product code goes in as its raw bytes inside a std::string, and the version numbers as
  // decimal text. msiScriptName is "A" for an assigned package and "P" otherwise.
  const auto code = package.product_code.ToBytes();
  return directory_.Add(
      "CN=" + package.id.ToString() + "," + packages_dn, {"top", "packageRegistration"},
      {{"packageName", {package.name}, {}},
       {"msiFileList", package.files, {}},
       {"msiScriptName", {package.assigned ? "A" : "P"}, {}},
       {"productCode", {std::string(code.begin(), code.end())}, {}},
       {"versionNumberHi", {std::to_string(package.version_major)}, {}},
       {"versionNumberLo", {std::to_string(package.version_minor)}, {}}},
      error_);
}

}  // namespace nimba::demo
