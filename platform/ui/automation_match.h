#pragma once
// Which window an automation step means: by title, template id, kind or message text.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/types.h"

namespace plat::ui {
class Window;
}

namespace plat::ui::automation {

struct WindowMatch {
  std::optional<std::string> title;           // the exact title
  std::optional<std::string> title_contains;
  std::optional<std::uint32_t> template_id;
  std::optional<WindowKind> kind;
  std::optional<std::string> text_contains;   // a message box's text

  static WindowMatch Title(std::string title);
  static WindowMatch TitleContains(std::string part);
  static WindowMatch Template(std::uint32_t id);
  static WindowMatch Kind(WindowKind kind);
  // A message box whose text contains 'part'.
  static WindowMatch MessageBoxWith(std::string part);
  static WindowMatch Any() { return {}; }

  WindowMatch&& WithKind(WindowKind k) && {
    kind = k;
    return std::move(*this);
  }

  bool Matches(const Window& window) const;
  std::string Describe() const;
};

// One line naming a window for failure messages: kind, title, template id, message text.
std::string DescribeWindow(const Window& window);

}  // namespace plat::ui::automation
