#pragma once
// Who may talk to the desktop's web server. A browser gets in once with the key in the address
// the desktop prints; it then holds a session cookie (HttpOnly, SameSite=Strict) and the key
// leaves the address. A key admits one browser: once used it admits no other, so an address
// seen later in a terminal's scroll-back or a shell history is worth nothing. The user asks the
// desktop for a new address to admit another browser. Every request must name this server as its Host (which also
// defeats DNS rebinding) and must not come from another site (Origin, Sec-Fetch-Site).
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace webdesk {

// What the policy looks at in a request, taken from its headers and address.
struct RequestFacts {
  std::string_view method;                     // "GET", "POST", ...
  std::string_view path;                       // without the query
  std::string_view host;                       // the Host header; empty when missing
  std::optional<std::string_view> origin;      // the Origin header
  std::optional<std::string_view> fetch_site;  // the Sec-Fetch-Site header
  std::string_view cookies;                    // the Cookie header
  std::optional<std::string_view> key;         // the "key" query parameter
};

enum class Verdict {
  kAdmit,         // a request of an admitted browser
  kAdmitWithKey,  // the right key: set the session cookie and redirect to drop the key
  kBadHost,       // a Host other than this server
  kCrossSite,     // sent by another site's page
  kBadKey,        // a key, but not the current one (or one already used)
  kNoSession,     // neither the key nor the session cookie
};

// Safe to use from several threads at once.
class AdmissionPolicy {
 public:
  // 'port' is the port the server listens on; 'key' goes into the printed address; 'session'
  // is the cookie's value.
  AdmissionPolicy(int port, std::string key, std::string session);

  // kAdmitWithKey uses the key up. A browser that holds the session already is admitted with
  // the key too (a reload of the printed address), without using it up.
  Verdict Check(const RequestFacts& request);

  // Replaces the key, used or not, by a new one; returns the address that carries it.
  std::string NewAddress(std::string key);

  // The address to print: http://127.0.0.1:PORT/?key=KEY (the current key, even when used).
  std::string Address() const;
  // The cookie's name carries the port: cookies do not tell ports apart, and two desktops
  // may run side by side.
  std::string CookieName() const;
  std::string SetCookieHeader() const;

 private:
  bool IsOurHost(std::string_view host) const;
  bool HasSession(std::string_view cookies) const;

  int port_;
  mutable std::mutex mutex_;
  std::string key_;
  bool key_used_ = false;
  std::string session_;
};

const char* VerdictText(Verdict verdict);

}  // namespace webdesk
