/*
 * Finds embedded page files by exact name with a linear scan, and picks the content type each is
 * served with from its extension.
 */
#include "desktop/web_assets.h"

namespace webdesk {

const EmbeddedFile* FindEmbeddedFile(std::string_view name) {
  for (const EmbeddedFile& f : EmbeddedFiles()) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

const char* ContentTypeOf(std::string_view name) {
  auto ends = [&](std::string_view ext) {
    return name.size() >= ext.size() && name.substr(name.size() - ext.size()) == ext;
  };
  if (ends(".html")) return "text/html; charset=utf-8";
  if (ends(".js") || ends(".mjs")) return "text/javascript; charset=utf-8";
  if (ends(".css")) return "text/css; charset=utf-8";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".png")) return "image/png";
  // Any name matching none of the suffixes above, such as "notes.txt", is served as plain bytes.
  return "application/octet-stream";
}

}  // namespace webdesk
