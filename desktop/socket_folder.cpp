/*
 * Creates a private folder for the display socket. It tries XDG_RUNTIME_DIR when that is an
 * absolute path, then the state folder's run subfolder, then /tmp, and takes the first base that
 * fits and where mkdtemp succeeds. SocketFolder owns the folder: moving it empties the source, and
 * the destructor removes the socket and then the folder.
 */
#include "desktop/socket_folder.h"

#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/base/state.h"

namespace webdesk {

namespace fs = std::filesystem;

namespace {

// The longest folder that still leaves room for "/display" in a socket address.
bool FitsSocketAddress(const fs::path& folder) {
  // The added text stands for the mkdtemp name and the socket name. Strict less-than leaves room
  // for the terminating NUL in sun_path.
  return folder.string().size() + std::strlen("/webdesk-XXXXXX/display") <
         sizeof(sockaddr_un{}.sun_path);
}

std::optional<fs::path> MakePrivateFolder(const fs::path& base) {
  std::error_code ec;
  // A failure here is ignored; mkdtemp then fails and the next base is tried.
  fs::create_directories(base, ec);
  std::string pattern = (base / "webdesk-XXXXXX").string();
  // mkdtemp rewrites the X's in place, so it needs a writable, NUL-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp makes the folder with mode 0700.
  if (!::mkdtemp(buffer.data())) return std::nullopt;
  return fs::path(buffer.data());
}

}  // namespace

std::optional<SocketFolder> SocketFolder::Create(std::string* error) {
  std::vector<fs::path> bases;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    bases.emplace_back(runtime);
  }
  bases.push_back(plat::StateFolder() / "run");
  bases.emplace_back("/tmp");
  for (const fs::path& base : bases) {
    // A base too long for the socket address is skipped without creating anything.
    if (!FitsSocketAddress(base)) continue;
    if (std::optional<fs::path> folder = MakePrivateFolder(base)) return SocketFolder(*folder);
  }
  if (error) *error = "cannot create a private folder for the display socket: " +
                      std::string(std::strerror(errno));
  return std::nullopt;
}

SocketFolder::SocketFolder(SocketFolder&& other) noexcept : folder_(std::move(other.folder_)) {
  // The cleared path marks the moved-from object, so its destructor removes nothing.
  other.folder_.clear();
}

SocketFolder::~SocketFolder() {
  // A moved-from object stops here. Otherwise the socket file is unlinked first, because rmdir
  // only removes an empty folder.
  if (folder_.empty()) return;
  ::unlink(socket_path().c_str());
  ::rmdir(folder_.c_str());
}

}  // namespace webdesk
