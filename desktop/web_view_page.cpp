#include "desktop/web_view_page.h"

namespace webdesk {

namespace {

// Runs last, after the content; hands every followed link to the page, which sends it to the
// client as a navigate event.
constexpr const char* kLinkScript =
    "document.addEventListener('click',function(e){"
    "var a=e.target&&e.target.closest?e.target.closest('a[href]'):null;"
    "if(!a)return;e.preventDefault();"
    "parent.postMessage({webdeskNavigate:String(a.getAttribute('href'))},'*');},true);";

}  // namespace

std::string WebViewDocument(const WebViewContent& content, const std::string& nonce) {
  std::string page = content.html;
  page += "\n<script";
  if (!content.trusted) page += " nonce=\"" + nonce + "\"";
  page += ">";
  page += kLinkScript;
  page += "</script>\n";
  return page;
}

std::string WebViewPolicy(const WebViewContent& content, const std::string& nonce) {
  // Pictures and styles of the content itself; nothing fetched from anywhere.
  std::string policy =
      "default-src 'none'; img-src data:; style-src 'unsafe-inline'; font-src data:; "
      "base-uri 'none'; form-action 'none'; frame-ancestors 'self'; ";
  policy += content.trusted ? "script-src 'unsafe-inline'" : "script-src 'nonce-" + nonce + "'";
  return policy;
}

}  // namespace webdesk
