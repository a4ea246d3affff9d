/*
 * Stores the HTML and address the process hands over and marks the window changed on each
 * SetContent. Navigate input becomes a kWebNavigate notify carrying the cleaned address.
 */
#include "platform/ui/web_view_control.h"

namespace plat::ui {

WebViewControl::WebViewControl() : Window(WindowKind::kWebView, kClassName) {}

void WebViewControl::SetContent(std::string html, std::string address) {
  html_ = std::move(html);
  address_ = std::move(address);
  Changed();
}

bool WebViewControl::HandleInput(const InputEvent& event) {
  if (event.kind != InputKind::kNavigate) return false;
  NotifyInfo info;
  info.text = CleanText(event.text);
  NotifyParent(notify::kWebNavigate, info);
  return true;
}

}  // namespace plat::ui
