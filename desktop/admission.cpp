/*
 * Implements the admission policy. Check tests the Host header first, then Origin and
 * Sec-Fetch-Site, then either the one-use key on the root path or the session cookie. The key and
 * its used flag are shared under mutex_ by Check, Address and NewAddress. port_ and session_ are
 * set at construction and read without the lock.
 */
#include "desktop/admission.h"

#include "desktop/secret.h"
#include "platform/base/text.h"

namespace webdesk {

namespace {

// Strips only spaces and tabs, which is what surrounds the pairs of a Cookie header such as "a=1;
// b=2".
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

AdmissionPolicy::AdmissionPolicy(int port, std::string key, std::string session)
    : port_(port), key_(std::move(key)), session_(std::move(session)) {}

std::string AdmissionPolicy::Address() const {
  std::lock_guard lock(mutex_);
  return "http://127.0.0.1:" + std::to_string(port_) + "/?key=" + key_;
}

std::string AdmissionPolicy::NewAddress(std::string key) {
  {
    std::lock_guard lock(mutex_);
    key_ = std::move(key);
    key_used_ = false;
  }
  // Called after the inner scope has released mutex_: Address locks it again, and std::mutex is
  // not recursive.
  return Address();
}

std::string AdmissionPolicy::CookieName() const { return "webdesk_" + std::to_string(port_); }

std::string AdmissionPolicy::SetCookieHeader() const {
  return CookieName() + "=" + session_ + "; Path=/; HttpOnly; SameSite=Strict";
}

bool AdmissionPolicy::IsOurHost(std::string_view host) const {
  const std::string port = ":" + std::to_string(port_);
  if (host.size() <= port.size() || host.substr(host.size() - port.size()) != port) return false;
  const std::string_view name = host.substr(0, host.size() - port.size());
  return name == "127.0.0.1" || plat::EqualsNoCase(name, "localhost");
}

bool AdmissionPolicy::HasSession(std::string_view cookies) const {
  const std::string name = CookieName();
  while (!cookies.empty()) {
    // Walks every pair separated by ';', skipping any without '='. A pair counts only if its
    // trimmed name equals CookieName exactly and its value passes ConstantTimeEquals with
    // session_, so other cookies and other ports' cookies are passed over.
    const std::size_t end = cookies.find(';');
    std::string_view pair = Trim(cookies.substr(0, end));
    cookies = end == std::string_view::npos ? std::string_view() : cookies.substr(end + 1);
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos || Trim(pair.substr(0, eq)) != name) continue;
    if (ConstantTimeEquals(Trim(pair.substr(eq + 1)), session_)) return true;
  }
  return false;
}

Verdict AdmissionPolicy::Check(const RequestFacts& r) {
  // The Host check comes first, so even the right key sent under another Host gets kBadHost.
  if (!IsOurHost(r.host)) return Verdict::kBadHost;
  // A page's own requests carry its origin; it must be exactly the one the Host names.
  if (r.origin && *r.origin != "http://" + std::string(r.host)) return Verdict::kCrossSite;
  // Anything other than "same-origin" is refused, including "same-site", which another port on the
  // same host also produces. The exception is "none" on a GET.
  if (r.fetch_site) {
    // "none" is the user opening the address; it only ever starts a navigation.
    const bool user_opened = *r.fetch_site == "none" && r.method == "GET";
    if (*r.fetch_site != "same-origin" && !user_opened) return Verdict::kCrossSite;
  }
  // The key counts only on "/". A key sent with any other path falls through to the cookie check.
  if (r.key && r.path == "/") {
    // A browser that already holds the session is admitted without using up the key, for example
    // when the printed address is reloaded.
    if (HasSession(r.cookies)) return Verdict::kAdmitWithKey;
    std::lock_guard lock(mutex_);
    // The used flag is checked and set under one lock, so two requests carrying the same key
    // cannot both be admitted.
    if (key_used_ || !ConstantTimeEquals(*r.key, key_)) return Verdict::kBadKey;
    key_used_ = true;
    return Verdict::kAdmitWithKey;
  }
  return HasSession(r.cookies) ? Verdict::kAdmit : Verdict::kNoSession;
}

const char* VerdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::kAdmit: return "admitted";
    case Verdict::kAdmitWithKey: return "admitted with the key";
    case Verdict::kBadHost: return "not addressed to this desktop";
    case Verdict::kCrossSite: return "sent from another site";
    case Verdict::kBadKey:
      return "this address admits no more browsers: its key was used already, or is not this "
             "desktop's; press Enter in the desktop's terminal for a new address";
    case Verdict::kNoSession: return "open the address the desktop printed, with its key";
  }
  // Reached only for a value outside the enumerators.
  return "refused";
}

}  // namespace webdesk
