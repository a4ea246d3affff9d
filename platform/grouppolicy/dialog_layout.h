#pragma once
// The component's dialogs and pages are built in code (platform/ui/template_builder.h).
#include "platform/resources/resource_types.h"
#include "platform/ui/template_builder.h"

namespace plat::gp {

namespace style = res::style;
namespace control_class = res::control_class;
using ui::Place;

// The size of the Group Policy object's property pages.
inline res::DialogTemplate PageFrame(const char* caption) { return ui::PageFrame(caption, 252, 218); }

}  // namespace plat::gp
