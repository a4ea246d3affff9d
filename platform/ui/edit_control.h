#pragma once
// A text field: single or multi-line, read-only, password, with a limit on what a user types.
#include <cstddef>

#include "platform/ui/window.h"

namespace plat::ui {

class EditControl : public Window {
 public:
  // A user can type this many characters (UTF-16 units) until the program sets a limit.
  static constexpr std::size_t kDefaultLimit = 32767;

  EditControl();

  bool read_only() const;
  bool password() const;
  bool multiline() const;
  std::size_t limit() const { return limit_; }
  // 0 restores the largest limit.
  void SetLimit(std::size_t limit);
  void SetReadOnly(bool read_only);

  // Sets the text as a program does (the limit applies only to typing); the parent gets an
  // edit-change command.
  bool SetText(std::string_view text) override;

  // kSetText: what the user typed, cut to the limit (and to the first line for a
  // single-line field); refused when read-only.
  bool HandleInput(const InputEvent& event) override;

 private:
  std::size_t limit_ = kDefaultLimit;
};

// Cuts text to at most 'limit' UTF-16 units without splitting a character.
std::string TruncateToUnits(std::string_view text, std::size_t limit);

}  // namespace plat::ui
