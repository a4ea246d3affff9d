#include "platform/ui/web_address.h"

#include "platform/base/text.h"

namespace plat::ui {

namespace {

// Sets 'rest' to what follows "http://" or "https://"; false for any other scheme.
bool AfterWebScheme(std::string_view address, std::string_view* rest) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (address.size() >= scheme.size() && EqualsNoCase(address.substr(0, scheme.size()), scheme)) {
      *rest = address.substr(scheme.size());
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsWebAddress(std::string_view address) {
  if (address.empty() || address.size() > kMaxWebAddressLength || !IsValidUtf8(address)) return false;
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  std::string_view rest;
  if (!AfterWebScheme(address, &rest)) return false;
  // The host part ends where the path, query or fragment begins; browsers read '\' as '/'.
  const std::size_t end = rest.find_first_of("/?#\\");
  return (end == std::string_view::npos ? rest.size() : end) > 0;
}

}  // namespace plat::ui
