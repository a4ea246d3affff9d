#pragma once
// The document a web view shows: the client's HTML in a sandboxed frame of the page, served
// with a policy of its own. The client's scripts do not run unless it marks the content as
// trusted; a small script of ours passes followed links to the page, which reports them to the
// client (the web view never leaves for another address by itself).
#include <string>

#include "desktop/window_store.h"

namespace webdesk {

// The HTML to serve: the client's content and our link script carrying 'nonce'.
std::string WebViewDocument(const WebViewContent& content, const std::string& nonce);
// The Content-Security-Policy of that document.
std::string WebViewPolicy(const WebViewContent& content, const std::string& nonce);

}  // namespace webdesk
