/*
 * Classifies the address a node returns for its result view and loads the matching content as
 * HTML. ParseViewAddress decides between the console's own taskpad page, a resource in a loaded
 * module and a local file. LoadModuleHtml and LoadFileView then produce the page, while
 * ResourceDataAddress turns a picture resource into an inline data address. Text placed into
 * generated pages passes through HtmlEscape.
 */
#include "console/view_address.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/base64.h"
#include "platform/base/text.h"
#include "platform/resources/loader.h"
#include "platform/resources/module.h"

namespace mconsole {

using namespace plat;

namespace {

constexpr std::string_view kResScheme = "res://";
constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kTaskpadPage = "default.htm";
constexpr std::uintmax_t kMaxViewFile = 16u << 20;  // the display's frame limit

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// "res://<module>/<name>": the module is everything up to the last '/' before any '#'.
bool SplitResAddress(std::string_view address, std::string* module, std::string* name,
                     std::string* fragment) {
  if (!StartsWithNoCase(address, kResScheme)) return false;
  std::string_view rest = address.substr(kResScheme.size());
  std::string_view after_hash;
  if (auto hash = rest.find('#'); hash != std::string_view::npos) {
    after_hash = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
  }
  const auto slash = rest.rfind('/');
  // A slash at the start or at the end would leave the module or the name empty, so such addresses
  // are rejected.
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == rest.size()) return false;
  *module = std::string(rest.substr(0, slash));
  *name = std::string(rest.substr(slash + 1));
  *fragment = std::string(after_hash);
  return true;
}

HRESULT LoadModuleFile(const std::string& module_path, const std::string& name,
                       res::FileResource* file) {
  res::Module module = res::FindLoadedModule(module_path);
  if (!module) return E_INVALIDARG;
  // HTML first, then pictures; names compare without regard to case.
  HRESULT hr = res::LoadFileResource(module, res::resource_type::kHtml, name, file);
  if (FAILED(hr)) hr = res::LoadFileResource(module, res::resource_type::kBitmap, name, file);
  if (FAILED(hr)) hr = res::LoadFileResource(module, res::resource_type::kIcon, name, file);
  return hr;
}

// The same program, also when named through a link.
bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  // The error-code form is used so that a path that cannot be resolved gives false instead of
  // throwing.
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

ViewAddress ParseViewAddress(std::string_view address, const std::string& console_program) {
  ViewAddress view;
  std::string module, name, fragment;
  if (SplitResAddress(address, &module, &name, &fragment)) {
    // Only default.htm in the console's own program is the taskpad page; any other name in that
    // program, or default.htm in another module, is treated as an ordinary resource.
    if (SameFile(module, console_program) && EqualsNoCase(name, kTaskpadPage)) {
      view.kind = ViewKind::kTaskpad;
      view.module = module;
      view.group = fragment;
    } else {
      view.kind = ViewKind::kModuleResource;
      view.module = module;
      view.name = name;
    }
    return view;
  }
  std::string_view path = address;
  if (StartsWithNoCase(path, kFileScheme)) path = path.substr(kFileScheme.size());
  if (!path.empty() && path.front() == '/') {
    view.kind = ViewKind::kFile;
    view.path = std::string(path);
  }
  return view;
}

HRESULT LoadModuleHtml(const std::string& module, const std::string& name, std::string* html) {
  res::FileResource file;
  HRESULT hr = LoadModuleFile(module, name, &file);
  if (FAILED(hr)) return hr;
  if (file.media_type != "text/html") {
    // A picture resource is shown as a picture.
    *html = "<html><body><img src=\"data:" + file.media_type + ";base64," +
            Base64Encode(file.bytes.data(), file.bytes.size()) + "\"></body></html>";
    return S_OK;
  }
  html->assign(file.bytes.begin(), file.bytes.end());
  return S_OK;
}

HRESULT LoadFileView(const std::string& path, std::string* html) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return HresultFromWin32(ERROR_FILE_NOT_FOUND);
  // On error file_size sets ec, so both a size over the 16 MiB limit and a failed size query are
  // reported as a read fault.
  if (std::filesystem::file_size(path, ec) > kMaxViewFile || ec) return HresultFromWin32(ERROR_READ_FAULT);
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A stream that failed without reaching end of file, including one that could not be opened, is
  // treated as a read error.
  if (!in && !in.eof()) return HresultFromWin32(ERROR_READ_FAULT);
  const std::string ext = ToLower(std::filesystem::path(path).extension().string());
  // The extension is lowercased first, so ".HTM" also counts as HTML.
  if (ext == ".htm" || ext == ".html") {
    *html = std::move(text);
  } else {
    *html = "<html><body><pre>" + HtmlEscape(text) + "</pre></body></html>";
  }
  return S_OK;
}

std::string ResourceDataAddress(std::string_view address) {
  std::string module, name, fragment;
  if (!SplitResAddress(address, &module, &name, &fragment)) return {};
  res::FileResource file;
  if (FAILED(LoadModuleFile(module, name, &file))) return {};
  return "data:" + file.media_type + ";base64," + Base64Encode(file.bytes.data(), file.bytes.size());
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Escaping quotes and apostrophes as well makes the result usable inside attribute values of
  // either quote style.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string MessagePage(const std::string& title, const std::string& text) {
  return "<html><body><h3>" + HtmlEscape(title) + "</h3><p>" + HtmlEscape(text) + "</p></body></html>";
}

}  // namespace mconsole
