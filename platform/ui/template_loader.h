#pragma once
// Where dialog templates named by module and resource id come from. The run-time resource
// loader installs itself here; until then (and in tests) templates are given as values.
#include <functional>
#include <optional>
#include <string_view>

#include "platform/resources/resource_types.h"

namespace plat::ui {

using DialogTemplateLoader = std::function<std::optional<res::DialogTemplate>(
    std::string_view module, const res::ResourceId& id)>;

// Replaces the loader; returns the previous one.
DialogTemplateLoader SetDialogTemplateLoader(DialogTemplateLoader loader);

// nullopt when no loader is installed or the module has no such dialog.
std::optional<res::DialogTemplate> LoadDialogTemplate(std::string_view module,
                                                      const res::ResourceId& id);

}  // namespace plat::ui
