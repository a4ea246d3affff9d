/*
 * Builds the message by appending fixed text to the command name and shows it in an OK-only
 * information box owned by the active window.
 */
#include "nodes/not_available.h"

#include <string>

#include "platform/ui/message_box.h"
#include "platform/ui/dialog_items.h"

void ShowNotAvailable(std::u16string_view command_name) {
  const std::u16string text = std::u16string(command_name) + u" is not available in this version yet.";
  plat::ui::MessageBox(plat::ui::ActiveWindow(), text, u"NIMBA 2000", plat::ui::mb::kOk | plat::ui::mb::kIconInformation);
}
