/*
 * Builds window descriptions for automation steps and tests them against live windows. Each named
 * constructor sets one criterion on an otherwise empty match. Matches requires every set criterion
 * to hold, so an empty match accepts any window. Describe and DescribeWindow turn a match and a
 * window into text for failure messages.
 */
#include "platform/ui/automation_match.h"

#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace plat::ui::automation {

WindowMatch WindowMatch::Title(std::string t) {
  WindowMatch m;
  m.title = std::move(t);
  return m;
}

WindowMatch WindowMatch::TitleContains(std::string part) {
  WindowMatch m;
  m.title_contains = std::move(part);
  return m;
}

WindowMatch WindowMatch::Template(std::uint32_t id) {
  WindowMatch m;
  m.template_id = id;
  return m;
}

WindowMatch WindowMatch::Kind(WindowKind k) {
  WindowMatch m;
  m.kind = k;
  return m;
}

WindowMatch WindowMatch::MessageBoxWith(std::string part) {
  WindowMatch m;
  m.kind = WindowKind::kMessageBox;
  m.text_contains = std::move(part);
  return m;
}

// Criteria are checked in turn, and the first that fails rejects the window. A text_contains
// criterion rejects every window that is not a message box, even when no kind was asked for.
bool WindowMatch::Matches(const Window& w) const {
  if (title && w.text() != *title) return false;
  if (title_contains && w.text().find(*title_contains) == std::string::npos) return false;
  if (template_id && w.template_id() != *template_id) return false;
  if (kind && w.kind() != *kind) return false;
  if (text_contains) {
    const auto* box = dynamic_cast<const MessageBoxWindow*>(&w);
    if (!box || box->message().find(*text_contains) == std::string::npos) return false;
  }
  return true;
}

std::string WindowMatch::Describe() const {
  std::string out;
  // The first part is added bare and each later one after ", ", in the fixed order below, whatever
  // order the criteria were set in.
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : ", ") + part; };
  if (kind) add(std::string("kind ") + WindowKindName(*kind));
  if (title) add("title \"" + *title + "\"");
  if (title_contains) add("title containing \"" + *title_contains + "\"");
  if (template_id) add("template " + std::to_string(*template_id));
  if (text_contains) add("text containing \"" + *text_contains + "\"");
  return out.empty() ? "any window" : out;
}

std::string DescribeWindow(const Window& w) {
  std::string out = std::string(WindowKindName(w.kind())) + " \"" + w.text() + "\"";
  // A template id of 0 is left out, so only windows made from a template show one, as in dialog
  // "Open" (template 5).
  if (w.template_id() != 0) out += " (template " + std::to_string(w.template_id()) + ")";
  if (const auto* box = dynamic_cast<const MessageBoxWindow*>(&w)) {
    out += ": \"" + box->message() + "\"";
  }
  return out;
}

}  // namespace plat::ui::automation
