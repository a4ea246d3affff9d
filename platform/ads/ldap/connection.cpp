/*
 * Opens one libldap handle and binds it as the settings say, and turns libldap failures into
 * statuses with readable messages. Ensure reuses a live handle or calls Connect. Connect drops the
 * old handle, reads the password file, sets the options, sets up TLS and binds. A watchdog learns
 * the socket through connect callbacks so that a stalled request can be cut. Failure reports such
 * a cut as a timeout and drops the handle when the code means the connection is lost.
 */
#include "platform/ads/ldap/connection.h"

#include <sasl/sasl.h>
#include <sys/socket.h>

#include <filesystem>

#include "platform/ads/core/ads_status.h"
#include "platform/ads/ldap/ldap_status.h"
#include "platform/ads/ldap/no_sigpipe.h"
#include "platform/ads/ldap/password_file.h"

namespace plat::ads::ldap {
namespace {

// GSSAPI asks at most for an authorization identity; none is given, so the ticket's own
// principal is used.
int DefaultInteraction(LDAP*, unsigned, void*, void* prompts) {
  // Walks the prompt array up to its SASL_CB_LIST_END terminator and answers every prompt with an
  // empty result of length zero.
  for (auto* prompt = static_cast<sasl_interact_t*>(prompts); prompt->id != SASL_CB_LIST_END;
       ++prompt) {
    prompt->result = "";
    prompt->len = 0;
  }
  return LDAP_SUCCESS;
}

// The socket of each new connection goes to the watchdog.
int WatchSocket(LDAP*, Sockbuf* sb, LDAPURLDesc*, sockaddr*, ldap_conncb* callback) {
  ber_socket_t fd = -1;
  // ber_sockbuf_ctrl returns 1 when it has given the descriptor. Otherwise the watchdog is left as
  // it was.
  if (ber_sockbuf_ctrl(sb, LBER_SB_OPT_GET_FD, &fd) == 1)
    static_cast<Watchdog*>(callback->lc_arg)->SetSocket(fd);
  return LDAP_SUCCESS;
}

void ForgetSocket(LDAP*, Sockbuf*, ldap_conncb* callback) {
  // When libldap closes a connection, this releases the watchdog's socket, as Drop does.
  static_cast<Watchdog*>(callback->lc_arg)->SetSocket(-1);
}

bool LosesConnection(int code) {
  // These codes mean the transport broke or the protocol stream went out of step, so the handle is
  // discarded. Errors about a single request keep the connection.
  return code == LDAP_SERVER_DOWN || code == LDAP_TIMEOUT || code == LDAP_CONNECT_ERROR ||
         code == LDAP_UNAVAILABLE || code == LDAP_PROTOCOL_ERROR ||
         code == LDAP_DECODING_ERROR || code == LDAP_ENCODING_ERROR;
}

}  // namespace

HRESULT Connection::Ensure() {
  if (ld_) return S_OK;
  ScopedNoSigpipe no_sigpipe;
  const auto watch = Watch();
  const HRESULT hr = Connect();
  // A connect that failed while the watch fired is reported as server down, whatever code libldap
  // gave.
  if (FAILED(hr) && watch->fired()) {
    Drop();
    SetLastErrorMessage(settings_.Uri() + ": no answer within " +
                        std::to_string(settings_.timeout.count()) + " s while connecting");
    return kStatusServerDown;
  }
  return hr;
}

void Connection::Drop() {
  if (!ld_) return;
  ScopedNoSigpipe no_sigpipe;  // the unbind is written to a socket that may be closed
  ldap_unbind_ext_s(ld_, nullptr, nullptr);
  ld_ = nullptr;
  watchdog_.SetSocket(-1);  // the watchdog's duplicate would keep the closed connection open
}

HRESULT Connection::Failure(int code, std::string_view what, const Watchdog::Watch* watch) {
  // Because LDAP_TIMEOUT is a connection-losing code, the override also makes the handle be
  // dropped below.
  if (watch && watch->fired()) code = LDAP_TIMEOUT;  // the watchdog cut the socket
  std::string message = settings_.Uri() + ": " + std::string(what) + " failed: " +
                        ldap_err2string(code);
  if (code == LDAP_TIMEOUT)
    message += " (no answer within " + std::to_string(settings_.timeout.count()) + " s)";
  if (ld_) {
    char* diagnostic = nullptr;
    // The server's diagnostic is appended only when it is not empty. libldap allocated it, so it
    // is freed here either way.
    if (ldap_get_option(ld_, LDAP_OPT_DIAGNOSTIC_MESSAGE, &diagnostic) == LDAP_OPT_SUCCESS &&
        diagnostic) {
      if (*diagnostic) message += std::string(" (") + diagnostic + ")";
      ldap_memfree(diagnostic);
    }
  }
  SetLastErrorMessage(std::move(message));
  if (LosesConnection(code)) Drop();
  return StatusFromLdap(code);
}

HRESULT Connection::Connect() {
  Drop();
  // The generation rises on every attempt, even a failed one, so a paged search cursor tied to an
  // older handle can tell it is stale.
  ++generation_;
  const std::string uri = settings_.Uri();
  // The password file is checked before anything goes out: a file others can read is refused.
  Secret password;
  if (settings_.auth == AuthKind::kSimple) {
    std::string why;
    const HRESULT hr = ReadPasswordFile(settings_.password_file, &password, &why);
    if (FAILED(hr)) {
      SetLastErrorMessage(uri + ": " + why);
      return hr;
    }
  }
  if (ldap_initialize(&ld_, uri.c_str()) != LDAP_SUCCESS || !ld_) {
    ld_ = nullptr;
    SetLastErrorMessage(uri + ": not a usable LDAP address");
    return kStatusBadConfiguration;
  }
  const int version = LDAP_VERSION3;
  ldap_set_option(ld_, LDAP_OPT_PROTOCOL_VERSION, &version);
  // Referrals name other servers; following them would resolve names off this machine.
  ldap_set_option(ld_, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
  ldap_set_option(ld_, LDAP_OPT_RESTART, LDAP_OPT_ON);
  const timeval limit = Timeout();
  ldap_set_option(ld_, LDAP_OPT_NETWORK_TIMEOUT, &limit);
  ldap_set_option(ld_, LDAP_OPT_TIMEOUT, &limit);
  // The callbacks receive the watchdog through lc_arg, which is how WatchSocket and ForgetSocket
  // reach it.
  socket_watch_ = {WatchSocket, ForgetSocket, &watchdog_};
  ldap_set_option(ld_, LDAP_OPT_CONNECT_CB, &socket_watch_);

  if (settings_.transport != Transport::kPlain) {
    const int demand = LDAP_OPT_X_TLS_DEMAND;
    ldap_set_option(ld_, LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
    if (!settings_.ca_file.empty()) {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(settings_.ca_file, ec)) {
        SetLastErrorMessage(uri + ": CA file " + settings_.ca_file + " not found");
        Drop();
        return kStatusBadConfiguration;
      }
      ldap_set_option(ld_, LDAP_OPT_X_TLS_CACERTFILE, settings_.ca_file.c_str());
    }
    const int new_context = 0;
    // Creating a new client context (0) applies the require-certificate and CA file options set
    // above, so it must come after them.
    const int rc = ldap_set_option(ld_, LDAP_OPT_X_TLS_NEWCTX, &new_context);
    if (rc != LDAP_OPT_SUCCESS) return Failure(LDAP_LOCAL_ERROR, "setting up TLS");
  }
  if (settings_.transport == Transport::kStartTls) {
    const HRESULT hr = StartTls();
    if (FAILED(hr)) return hr;
  }
  const HRESULT hr =
      settings_.auth == AuthKind::kSimple ? BindSimple(password) : BindKerberos();
  // A failed bind leaves no half-set-up handle, so the next Ensure starts from scratch.
  if (FAILED(hr)) Drop();
  return hr;
}

HRESULT Connection::StartTls() {
  const int rc = ldap_start_tls_s(ld_, nullptr, nullptr);
  if (rc == LDAP_SUCCESS) return S_OK;
  const HRESULT hr = Failure(rc, "StartTLS");
  // Failure drops the handle only on connection-losing codes, so this also drops it for any other
  // refused StartTLS.
  Drop();
  return hr;
}

HRESULT Connection::BindSimple(const Secret& password) {
  berval credentials{static_cast<ber_len_t>(password.text().size()),
                     const_cast<char*>(password.text().data())};
  const int rc = ldap_sasl_bind_s(ld_, settings_.account.c_str(), LDAP_SASL_SIMPLE, &credentials,
                                  nullptr, nullptr, nullptr);
  if (rc == LDAP_SUCCESS) return S_OK;
  return Failure(rc, "simple bind as " + settings_.account);
}

HRESULT Connection::BindKerberos() {
  // The service principal is ldap/<host as configured>, not whatever reverse DNS says.
  ldap_set_option(ld_, LDAP_OPT_X_SASL_NOCANON, LDAP_OPT_ON);
  if (settings_.transport != Transport::kPlain) {
    // Inside TLS the GSSAPI layer must not sign or seal a second time.
    char no_layer[] = "maxssf=0";
    ldap_set_option(ld_, LDAP_OPT_X_SASL_SECPROPS, no_layer);
  }
  // No DN is given because GSSAPI takes the identity from the Kerberos ticket. LDAP_SASL_QUIET
  // limits prompting to DefaultInteraction.
  const int rc = ldap_sasl_interactive_bind_s(ld_, nullptr, "GSSAPI", nullptr, nullptr,
                                              LDAP_SASL_QUIET, DefaultInteraction, nullptr);
  if (rc == LDAP_SUCCESS) return S_OK;
  return Failure(rc, "Kerberos bind (GSSAPI; the user needs a ticket for the domain: kinit)");
}

}  // namespace plat::ads::ldap
