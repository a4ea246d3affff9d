#pragma once
// Where the display socket lives: a fresh private folder (mode 0700) per start, under
// $XDG_RUNTIME_DIR when the session has one, else under the platform's state folder; /tmp
// when those paths are too long for a socket address.
#include <filesystem>
#include <optional>
#include <string>

namespace webdesk {

class SocketFolder {
 public:
  // Creates the folder; nullopt with 'error' set when no folder could be made.
  static std::optional<SocketFolder> Create(std::string* error);
  SocketFolder(SocketFolder&& other) noexcept;
  SocketFolder& operator=(SocketFolder&&) = delete;
  // Removes the socket and the folder.
  ~SocketFolder();

  const std::filesystem::path& folder() const { return folder_; }
  // The socket's path inside the folder.
  std::string socket_path() const { return (folder_ / "display").string(); }

 private:
  explicit SocketFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::filesystem::path folder_;
};

}  // namespace webdesk
