#pragma once
#include <string>

#include "platform/ui/window.h"

namespace plat::ui {

// A web view: shows HTML the process gives it (the display never fetches content itself).
// Links the user follows come to the parent as a notify (notify::kWebNavigate with the
// address); the parent decides what to show next.
class WebViewControl : public Window {
 public:
  static constexpr const char* kClassName = "WebView";
  WebViewControl();

  // Shows HTML content; 'address' names it (for links relative to it and for the title).
  void SetContent(std::string html, std::string address = {});
  const std::string& html() const { return html_; }
  const std::string& address() const { return address_; }

  bool HandleInput(const InputEvent& event) override;

 private:
  std::string html_;
  std::string address_;
};

}  // namespace plat::ui
