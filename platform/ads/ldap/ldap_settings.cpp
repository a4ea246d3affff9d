/*
 * Turns a controller's configuration fields into LdapSettings. ParseUri takes scheme, host and
 * port from the address; SettingsFor then checks the authentication, TLS, CA file and timeout
 * fields in that order. It returns at the first problem with a message naming the controller. Uri
 * and Key write settings back out, with Key adding every field that tells two connections apart.
 */
#include "platform/ads/ldap/ldap_settings.h"

#include <charconv>

#include "platform/base/text.h"

namespace plat::ads::ldap {
namespace {

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.' || c == '_';
}

// Accepts only the whole text as a decimal int within [low, high]. An empty text or a suffix such
// as "10s" fails, and `out` is left alone on failure.
bool ParseNumber(std::string_view text, int low, int high, int* out) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return false;
  *out = value;
  return true;
}

// "ldap://host", "ldaps://host:636", "ldap://[::1]:389/": scheme, host and port only; a DN,
// attributes or extensions in the address are refused rather than passed to the library.
bool ParseUri(std::string_view uri, LdapSettings* out, std::string* error) {
  std::string_view rest;
  if (FindNoCase(uri, "ldaps://") == 0) {
    out->transport = Transport::kLdaps;
    out->port = 636;
    rest = uri.substr(8);
  } else if (FindNoCase(uri, "ldap://") == 0) {
    out->port = 389;
    rest = uri.substr(7);
  } else {
    *error = "the address must begin with ldap:// or ldaps://";
    return false;
  }
  // One trailing slash is dropped. Anything else after the host, such as "/DC=corp", contains a
  // character IsHostChar refuses and so empties the host.
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  std::string_view host = rest, port;
  bool has_port = false;
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) {
      *error = "unclosed [ in the address";
      return false;
    }
    // Brackets are stripped: "[::1]:10389" gives host "::1" and port "10389", and Uri adds the
    // brackets back.
    host = rest.substr(1, close - 1);
    const std::string_view after = rest.substr(close + 1);
    if (!after.empty() && after.front() != ':') {
      *error = "unexpected text after the address";
      return false;
    }
    has_port = !after.empty();
    if (has_port) port = after.substr(1);
    for (const char c : host)
      if (!(IsHostChar(c) || c == ':')) host = {};
  } else {
    // The first colon splits host from port, so "dc1:" gives an empty port that ParseNumber
    // rejects.
    const std::size_t colon = rest.find(':');
    has_port = colon != std::string_view::npos;
    if (has_port) {
      host = rest.substr(0, colon);
      port = rest.substr(colon + 1);
    }
    // A single bad character empties the host, which is then reported as no valid host; "dc 1"
    // fails this way.
    for (const char c : host)
      if (!IsHostChar(c)) host = {};
  }
  if (host.empty()) {
    *error = "the address names no valid host (only a host and a port are allowed)";
    return false;
  }
  if (has_port && !ParseNumber(port, 1, 65535, &out->port)) {
    *error = "the port must be a number from 1 to 65535";
    return false;
  }
  out->host = std::string(host);
  return true;
}

}  // namespace

std::string LdapSettings::Uri() const {
  const bool v6 = host.find(':') != std::string::npos;
  return std::string(transport == Transport::kLdaps ? "ldaps://" : "ldap://") +
         (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string LdapSettings::Key() const {
  // Transport is added because StartTLS and plain share one Uri. The password file's path takes
  // part in the key; its content does not.
  return Uri() + "|" + std::to_string(static_cast<int>(transport)) + "|" +
         std::to_string(static_cast<int>(auth)) + "|" + account + "|" + password_file + "|" +
         ca_file + "|" + std::to_string(timeout.count());
}

// `out` is written only when every check passes.
HRESULT SettingsFor(const ControllerConfig& controller, LdapSettings* out, std::string* error) {
  LdapSettings settings;
  std::string why;
  auto bad = [&](const std::string& text) {
    *error = "controller " + controller.name + ": " + text;
    return kStatusBadConfiguration;
  };
  if (controller.uri.empty()) return bad("no address; add uri=ldap://host:port");
  if (!ParseUri(controller.uri, &settings, &why)) return bad(why + " (" + controller.uri + ")");

  // No auth field means Kerberos, which takes neither an account nor a password file.
  if (controller.auth.empty() || EqualsNoCase(controller.auth, "gssapi") ||
      EqualsNoCase(controller.auth, "kerberos")) {
    settings.auth = AuthKind::kKerberos;
    if (!controller.account.empty() || !controller.password_file.empty())
      return bad("account and password-file belong to auth=simple");
  } else if (EqualsNoCase(controller.auth, "simple")) {
    settings.auth = AuthKind::kSimple;
    if (controller.account.empty()) return bad("auth=simple needs account=");
    if (controller.password_file.empty()) return bad("auth=simple needs password-file=");
    settings.account = controller.account;
    settings.password_file = controller.password_file;
  } else {
    return bad("unknown auth=" + controller.auth + " (gssapi or simple)");
  }

  if (EqualsNoCase(controller.tls, "starttls")) {
    if (settings.transport == Transport::kLdaps)
      return bad("tls=starttls does not go with ldaps://, which is TLS from the start");
    settings.transport = Transport::kStartTls;
  } else if (EqualsNoCase(controller.tls, "none")) {
    if (settings.transport == Transport::kLdaps)
      return bad("tls=none contradicts ldaps://");
  } else if (controller.tls.empty()) {
    if (settings.transport == Transport::kPlain && settings.auth == AuthKind::kSimple)
      settings.transport = Transport::kStartTls;  // a password never travels in the clear
  } else {
    return bad("unknown tls=" + controller.tls + " (starttls or none)");
  }

  settings.ca_file = controller.ca_file;
  if (!controller.timeout.empty()) {
    int seconds = 0;
    if (!ParseNumber(controller.timeout, 1, 3600, &seconds))
      return bad("timeout must be a number of seconds from 1 to 3600");
    settings.timeout = std::chrono::seconds(seconds);
  }
  *out = std::move(settings);
  return S_OK;
}

}  // namespace plat::ads::ldap
