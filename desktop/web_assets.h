#pragma once
// The page's own files (desktop/web), compiled into the program: the only files the desktop
// ever serves. Nothing is read from disk by a requested path.
#include <cstddef>
#include <string_view>
#include <vector>

namespace webdesk {

struct EmbeddedFile {
  const char* name;  // file name without folders, e.g. "desk.js"
  const unsigned char* data;
  std::size_t size;
};

const std::vector<EmbeddedFile>& EmbeddedFiles();

// The file with exactly this name, or nullptr.
const EmbeddedFile* FindEmbeddedFile(std::string_view name);
// The content type a page file is served with (by its extension).
const char* ContentTypeOf(std::string_view name);

}  // namespace webdesk
