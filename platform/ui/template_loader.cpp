/*
 * One loader function lives in a function-local static; SetDialogTemplateLoader swaps it, and
 * LoadDialogTemplate calls it when one is set.
 */
#include "platform/ui/template_loader.h"

namespace plat::ui {

namespace {
DialogTemplateLoader& Loader() {
  static DialogTemplateLoader loader;
  return loader;
}
}  // namespace

DialogTemplateLoader SetDialogTemplateLoader(DialogTemplateLoader loader) {
  // The old loader is moved out before the new one is assigned, so the caller can reinstall it
  // later.
  DialogTemplateLoader previous = std::move(Loader());
  Loader() = std::move(loader);
  return previous;
}

std::optional<res::DialogTemplate> LoadDialogTemplate(std::string_view module,
                                                      const res::ResourceId& id) {
  // An empty function gives nullopt instead of being called.
  if (!Loader()) return std::nullopt;
  return Loader()(module, id);
}

}  // namespace plat::ui
