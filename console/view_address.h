#pragma once
// The result views a node may ask for, by the address it returns from GetResultViewType:
//   res://<console program>/default.htm#<group>   the console's taskpad page for that group
//   res://<module file>/<name>                    a module's HTML (or picture) resource
//   file:///<path> or an absolute path            a local file
// and what they show.
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace mconsole {

enum class ViewKind { kTaskpad, kModuleResource, kFile, kUnsupported };

struct ViewAddress {
  ViewKind kind = ViewKind::kUnsupported;
  std::string module;  // kTaskpad, kModuleResource: the module file
  std::string name;    // kModuleResource: the resource name (without a '#' part)
  std::string group;   // kTaskpad: the text after '#'
  std::string path;    // kFile
};

// 'console_program' is the full path of the console's own program.
ViewAddress ParseViewAddress(std::string_view address, const std::string& console_program);

// The HTML of a module's resource; E_INVALIDARG for a module that is not loaded, the
// loader's error for a missing resource.
HRESULT LoadModuleHtml(const std::string& module, const std::string& name, std::string* html);
// A local file as HTML: HTML files as they are, any other file as escaped text.
HRESULT LoadFileView(const std::string& path, std::string* html);
// A res:// address of a picture (bitmap, icon, or any file resource) as a data: address the
// web view can show; "" when there is none.
std::string ResourceDataAddress(std::string_view address);

// Text made safe to place inside HTML (also in attribute values).
std::string HtmlEscape(std::string_view text);
// A small page telling the user why a view cannot be shown.
std::string MessagePage(const std::string& title, const std::string& text);

}  // namespace mconsole
