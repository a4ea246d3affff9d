#pragma once
// IConsoleVerb: the standard verbs a snap-in enables for the selected item. The console reads
// them to build its menus and resets them on every selection.
#include <map>

#include "platform/com/com_object.h"
#include "platform/mmc/console_interfaces.h"

namespace mconsole {

class ConsoleVerbs : public plat::com::ComObject<plat::mmc::IConsoleVerb> {
 public:
  HRESULT GetVerbState(plat::mmc::MmcVerb verb, plat::mmc::MmcButtonState state, bool* on) override;
  HRESULT SetVerbState(plat::mmc::MmcVerb verb, plat::mmc::MmcButtonState state, bool on) override;
  HRESULT SetDefaultVerb(plat::mmc::MmcVerb verb) override;
  HRESULT GetDefaultVerb(plat::mmc::MmcVerb* verb) override;

  bool Enabled(plat::mmc::MmcVerb verb) const;
  void Reset();

 private:
  std::map<plat::mmc::MmcVerb, std::uint32_t> states_;
  plat::mmc::MmcVerb default_ = plat::mmc::MMC_VERB_NONE;
};

}  // namespace mconsole
