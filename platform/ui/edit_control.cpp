/*
 * Keeps an edit field's text and applies the typing limit, counted in UTF-16 units, only to what
 * the user types. Text set by the program is never cut. Each real change of text sends the parent
 * one edit-change command.
 */
#include "platform/ui/edit_control.h"

#include "platform/base/text.h"

namespace plat::ui {

namespace st = res::style;

namespace {
// SetLimit(0) maps to this value.
constexpr std::size_t kLargestLimit = 0x7FFFFFFE;
}

// Always re-encodes, so invalid bytes are replaced even when nothing is cut. With limit 4, three
// letters and a surrogate pair make 5 units. Cutting to 4 leaves a lone high surrogate, which is
// dropped, giving the three letters.
std::string TruncateToUnits(std::string_view text, std::size_t limit) {
  std::u16string wide = Utf8ToUtf16(text);
  if (wide.size() <= limit) return Utf16ToUtf8(wide);
  wide.resize(limit);
  if (!wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF) wide.pop_back();
  return Utf16ToUtf8(wide);
}

EditControl::EditControl() : Window(WindowKind::kEdit, res::control_class::kEdit) {}

bool EditControl::read_only() const { return HasStyle(st::kEsReadOnly); }
bool EditControl::password() const { return HasStyle(st::kEsPassword); }
bool EditControl::multiline() const { return HasStyle(st::kEsMultiline); }

void EditControl::SetLimit(std::size_t limit) {
  limit_ = limit == 0 ? kLargestLimit : limit;
  Changed();
}

void EditControl::SetReadOnly(bool read_only) {
  SetStyle(read_only ? (style() | st::kEsReadOnly) : (style() & ~st::kEsReadOnly));
}

bool EditControl::SetText(std::string_view text) {
  // Same text means no command, so setting a value again does not notify the parent.
  if (text == this->text()) return true;
  Window::SetText(text);
  CommandToParent(command::kEditChange);
  return true;
}

bool EditControl::HandleInput(const InputEvent& event) {
  if (event.kind != InputKind::kSetText || read_only()) return false;
  std::string typed = CleanText(event.text);
  if (!multiline()) {
    // A single-line field keeps only the first line of what was pasted into it.
    const std::size_t eol = typed.find_first_of("\r\n");
    if (eol != std::string::npos) typed.resize(eol);
  }
  // The cut comes after the first-line step, so the limit counts only what is kept:
  // "first\r\nsecond" with limit 4 becomes "first", then "firs".
  typed = TruncateToUnits(typed, limit_);
  SetText(typed);
  return true;
}

}  // namespace plat::ui
