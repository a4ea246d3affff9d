/*
 * Runs a Python helper that speaks SMB through Samba's binding and exchanges one request line and
 * one answer line with it over a Unix socket pair. Get and Set each call Start first; Start does
 * nothing while a helper runs, and otherwise forks one and sends it the logon line. Exchange
 * writes a request whole and reads up to a newline, keeping extra bytes in pending_. Any send,
 * receive or time-limit failure calls Stop, so the next call starts a fresh helper.
 */
#include "platform/files/smb/smb_security_channel.h"

#include <fcntl.h>
#include <string.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "platform/base/base64.h"
#include "platform/base/status.h"
#include "platform/files/smb/smb_share.h"

namespace plat::files::smb {
namespace {

// The helper: one line to log on ("kerberos|simple", server, share, milliseconds, then base64
// user, domain and password for simple), answered "ok" or "err <NTSTATUS>"; then one line per
// request, "get <info> <base64 path>" or "set <info> <base64 path> <base64 descriptor>",
// answered "ok [base64 descriptor]" or "err <NTSTATUS>". Fields are separated by tabs.
constexpr const char kHelperProgram[] = R"PY(
import base64, sys

def main():
    out = sys.stdout
    def reply(*fields):
        out.write("\t".join(fields) + "\n")
        out.flush()
    def fail(error):
        code = error.args[0] if error.args and isinstance(error.args[0], int) else 0xC0000001
        reply("err", "%08x" % (code & 0xFFFFFFFF))
    first = sys.stdin.readline().rstrip("\n").split("\t")
    try:
        from samba.samba3 import libsmb_samba_internal as libsmb
        from samba.samba3 import param as s3param
        from samba import credentials, ndr
        from samba.param import LoadParm
        from samba.dcerpc import security
        lp = LoadParm()
        s3 = s3param.get_context()
        try:
            lp.load_default()
            s3.load_default()
        except Exception:
            pass
        s3.set("client min protocol", "SMB2_02")
        creds = credentials.Credentials()
        creds.guess(lp)
        if first[0] == "kerberos":
            creds.set_kerberos_state(credentials.MUST_USE_KERBEROS)
        else:
            text = lambda field: base64.b64decode(field).decode()
            creds.set_kerberos_state(credentials.DONT_USE_KERBEROS)
            creds.set_username(text(first[4]))
            creds.set_domain(text(first[5]))
            creds.set_password(text(first[6]))
        server, share, limit = first[1], first[2], int(first[3])
        first = None
        conn = libsmb.Conn(server, share, lp=s3, creds=creds)
        conn.settimeout(limit)
    except Exception as error:
        fail(error)
        return
    reply("ok")
    for line in sys.stdin:
        fields = line.rstrip("\n").split("\t")
        try:
            info = int(fields[1])
            path = base64.b64decode(fields[2]).decode()
            if fields[0] == "get":
                sd = conn.get_acl(path, info, security.SEC_FLAG_MAXIMUM_ALLOWED)
                reply("ok", base64.b64encode(ndr.ndr_pack(sd)).decode())
            else:
                sd = ndr.ndr_unpack(security.descriptor, base64.b64decode(fields[3]))
                conn.set_acl(path, sd, info)
                reply("ok")
        except Exception as error:
            fail(error)

main()
)PY";

// The interpreter is run by this absolute path, never looked up in PATH; Available checks both
// paths.
constexpr const char kPython[] = "/usr/bin/python3";
constexpr const char kSambaBinding[] = "/usr/lib/python3/dist-packages/samba/samba3";
// Starting the interpreter and loading Samba's modules, before the server is asked anything.
constexpr int kStartAllowanceMs = 30000;

// Maps the NTSTATUS of an err answer to a Win32 error. Any status not listed here gives
// ERROR_ACCESS_DENIED, and so does the helper's own fallback for an exception without an integer
// code.
std::uint32_t Win32OfNtStatus(std::uint32_t status) {
  switch (status) {
    case 0xC0000022: return ERROR_ACCESS_DENIED;
    case 0xC0000034: return ERROR_FILE_NOT_FOUND;
    case 0xC000003A: return ERROR_PATH_NOT_FOUND;
    case 0xC000006D: return ERROR_LOGON_FAILURE;
    case 0xC00000B5: return ERROR_TIMEOUT;
    case 0xC00000CC: return ERROR_BAD_NET_NAME;
    case 0xC000000D: return ERROR_INVALID_PARAMETER;
    case 0xC0000079: return ERROR_INVALID_SECURITY_DESCR;
    case 0xC0000236: return ERROR_CONNECTION_REFUSED;
    case 0xC00000BE: case 0xC000020C: case 0xC0000120: return ERROR_BAD_NETPATH;
    default: return ERROR_ACCESS_DENIED;
  }
}

// Joins the names with backslashes for the path sent to the helper: {"Policies", "GPT.INI"} gives
// "Policies\GPT.INI", and the share root's empty list gives an empty path.
std::string PathText(const ShareNames& path) {
  std::string text;
  for (const std::string& name : path) text += (text.empty() ? "" : "\\") + name;
  return text;
}

std::string Base64OfText(std::string_view text) {
  return Base64Encode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

SmbSecurityChannel::SmbSecurityChannel(const SmbSettings& settings, std::string share)
    : settings_(settings), share_(std::move(share)) {}

SmbSecurityChannel::~SmbSecurityChannel() { Stop(); }

bool SmbSecurityChannel::Available() const {
  // A static, so the check runs once per process and its answer holds for every channel, even if
  // the packages are installed later.
  static const bool available = ::access(kPython, X_OK) == 0 && ::access(kSambaBinding, R_OK) == 0;
  return available;
}

std::uint32_t SmbSecurityChannel::Start() {
  // A running helper is reused; Stop sets pid_ to -1, so a failed or timed-out helper is replaced
  // here on the next call.
  if (pid_ > 0) return ERROR_SUCCESS;
  if (!Available()) {
    SetLastSmbErrorMessage("the security of files over SMB needs Python 3 with Samba's binding "
                           "(python3-samba)");
    return ERROR_NOT_SUPPORTED;
  }
  SmbLogon logon;
  std::string why;
  // Reading the logon first means a refused password file or an unknown account ends the call
  // before any process is started.
  if (std::uint32_t err = LogonFor(settings_, &logon, &why); err != ERROR_SUCCESS) {
    SetLastSmbErrorMessage(why);
    return err;
  }
  int pair[2];
  // SOCK_CLOEXEC keeps both ends out of other programs started later. In the child, dup2 makes
  // copies without the flag, so the helper's standard input and output survive exec.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return Win32FromErrno(errno);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pair[0]);
    ::close(pair[1]);
    return Win32FromErrno(errno);
  }
  if (pid == 0) {
    ::dup2(pair[1], 0);
    ::dup2(pair[1], 1);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 2);
    // -I runs Python in isolated mode, ignoring PYTHON* environment variables and the user's site
    // directory; the program travels as the -c argument, while the logon goes over the socket.
    const char* argv[] = {"python3", "-I", "-c", kHelperProgram, nullptr};
    ::execv(kPython, const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(pair[1]);
  // From here on a failure must go through Stop, so that the child is killed and reaped.
  pid_ = pid;
  socket_ = pair[0];
  pending_.clear();
  const bool kerberos = settings_.auth == ads::ldap::AuthKind::kKerberos;
  // settings_.timeout counts seconds: a 10 s limit gives 10000 ms here, and the logon answer may
  // then take 10000 + kStartAllowanceMs = 40000 ms.
  const int limit_ms = static_cast<int>(settings_.timeout.count() * 1000);
  std::string hello = std::string(kerberos ? "kerberos" : "simple") + "\t" + settings_.server +
                      "\t" + share_ + "\t" + std::to_string(limit_ms);
  if (!kerberos) {
    std::string password = Base64OfText(logon.password.text());
    hello += "\t" + Base64OfText(logon.user) + "\t" + Base64OfText(logon.domain) + "\t" + password;
    // explicit_bzero wipes the encoded password copy here, and the whole logon line once it has
    // been sent.
    explicit_bzero(password.data(), password.size());
  }
  hello += "\n";
  std::string reply;
  std::uint32_t error = Exchange(hello, &reply, limit_ms + kStartAllowanceMs);
  explicit_bzero(hello.data(), hello.size());
  if (error == ERROR_SUCCESS && reply != "ok") {
    // An "err<TAB><hex>" answer maps through Win32OfNtStatus; any other answer than "ok" gives
    // ERROR_BAD_NETPATH.
    error = reply.rfind("err\t", 0) == 0 ? Win32OfNtStatus(std::stoul(reply.substr(4), nullptr, 16))
                                        : ERROR_BAD_NETPATH;
    // For a reply without a tab, find gives npos and npos + 1 wraps to 0, so the message quotes
    // the whole reply.
    SetLastSmbErrorMessage("cannot open the security of \\\\" + settings_.server + "\\" + share_ +
                           " (status " + reply.substr(reply.find('\t') + 1) +
                           "); is python3-samba installed?");
  }
  if (error != ERROR_SUCCESS) Stop();
  return error;
}

void SmbSecurityChannel::Stop() {
  // Closing the socket gives the helper end of input. SIGKILL ends it even while it is stuck in a
  // server call, and waitpid reaps it so no zombie is left.
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

std::uint32_t SmbSecurityChannel::Exchange(const std::string& request, std::string* reply,
                                           int limit_ms) {
  std::string_view rest = request;
  while (!rest.empty()) {
    // MSG_NOSIGNAL turns a write to a helper that has exited into an EPIPE error, instead of a
    // SIGPIPE that would end this process; a partial send loops for the rest.
    const ssize_t sent = ::send(socket_, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) {
      Stop();
      return ERROR_BAD_NETPATH;
    }
    rest.remove_prefix(static_cast<std::size_t>(sent));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
      *reply = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return ERROR_SUCCESS;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd watch{socket_, POLLIN, 0};
    // A deadline that has already passed counts as poll giving 0, so the limit ends in
    // ERROR_TIMEOUT without one more poll.
    const int ready = left.count() > 0 ? ::poll(&watch, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    // Killing the helper on a timeout means a late answer can never be read as the answer to the
    // next request.
    if (ready == 0) {
      Stop();
      SetLastSmbErrorMessage("\\\\" + settings_.server + "\\" + share_ + ": no answer within " +
                             std::to_string(settings_.timeout.count()) + " s");
      return ERROR_TIMEOUT;
    }
    char buffer[4096];
    // A poll error other than EINTR skips recv and is treated like a closed socket; recv returning
    // 0 means the helper exited.
    const ssize_t got = ready > 0 ? ::recv(socket_, buffer, sizeof buffer, 0) : -1;
    if (got <= 0) {
      Stop();
      return ERROR_BAD_NETPATH;
    }
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

// An "ok<TAB><base64>" answer carries the packed descriptor. Base64 that cannot be decoded, or an
// answer that is neither ok nor err, gives ERROR_INVALID_SECURITY_DESCR.
std::uint32_t SmbSecurityChannel::Get(const ShareNames& path, std::uint32_t info,
                                      std::vector<std::uint8_t>* sd) {
  if (std::uint32_t err = Start(); err != ERROR_SUCCESS) return err;
  std::string reply;
  const int limit_ms = static_cast<int>(settings_.timeout.count() * 1000);
  if (std::uint32_t err = Exchange("get\t" + std::to_string(info) + "\t" +
                                       Base64OfText(PathText(path)) + "\n",
                                   &reply, limit_ms);
      err != ERROR_SUCCESS)
    return err;
  if (reply.rfind("ok\t", 0) == 0) {
    std::optional<std::vector<std::uint8_t>> bytes = Base64Decode(reply.substr(3));
    if (!bytes) return ERROR_INVALID_SECURITY_DESCR;
    *sd = std::move(*bytes);
    return ERROR_SUCCESS;
  }
  return reply.rfind("err\t", 0) == 0 ? Win32OfNtStatus(std::stoul(reply.substr(4), nullptr, 16))
                                      : ERROR_INVALID_SECURITY_DESCR;
}

std::uint32_t SmbSecurityChannel::Set(const ShareNames& path, std::uint32_t info,
                                      const std::vector<std::uint8_t>& sd) {
  if (std::uint32_t err = Start(); err != ERROR_SUCCESS) return err;
  std::string reply;
  const int limit_ms = static_cast<int>(settings_.timeout.count() * 1000);
  if (std::uint32_t err = Exchange("set\t" + std::to_string(info) + "\t" +
                                       Base64OfText(PathText(path)) + "\t" + Base64Encode(sd) +
                                       "\n",
                                   &reply, limit_ms);
      err != ERROR_SUCCESS)
    return err;
  if (reply == "ok") return ERROR_SUCCESS;
  return reply.rfind("err\t", 0) == 0 ? Win32OfNtStatus(std::stoul(reply.substr(4), nullptr, 16))
                                      : ERROR_INVALID_SECURITY_DESCR;
}

}  // namespace plat::files::smb
