/*
 * Keeps the state bits of each verb in a map and one default verb, both cleared by Reset. Verbs
 * are accepted only between MMC_VERB_OPEN and MMC_VERB_CUT. MMC_VERB_NONE is accepted only as the
 * default. A verb that was never set reads as off and not enabled.
 */
#include "console/console_verbs.h"

namespace mconsole {

using namespace plat::mmc;

namespace {
bool Known(MmcVerb verb) { return verb >= MMC_VERB_OPEN && verb <= MMC_VERB_CUT; }
}  // namespace

HRESULT ConsoleVerbs::GetVerbState(MmcVerb verb, MmcButtonState state, bool* on) {
  if (!on) return E_POINTER;
  if (!Known(verb)) return E_INVALIDARG;
  auto it = states_.find(verb);
  *on = it != states_.end() && (it->second & state) != 0;
  return S_OK;
}

HRESULT ConsoleVerbs::SetVerbState(MmcVerb verb, MmcButtonState state, bool on) {
  if (!Known(verb)) return E_INVALIDARG;
  std::uint32_t& bits = states_[verb];
  // Only the given state bit changes. The other bits of the verb are kept.
  bits = on ? (bits | state) : (bits & ~static_cast<std::uint32_t>(state));
  return S_OK;
}

HRESULT ConsoleVerbs::SetDefaultVerb(MmcVerb verb) {
  if (verb != MMC_VERB_NONE && !Known(verb)) return E_INVALIDARG;
  default_ = verb;
  return S_OK;
}

HRESULT ConsoleVerbs::GetDefaultVerb(MmcVerb* verb) {
  if (!verb) return E_POINTER;
  *verb = default_;
  return S_OK;
}

bool ConsoleVerbs::Enabled(MmcVerb verb) const {
  auto it = states_.find(verb);
  // A verb counts as enabled only with the ENABLED bit set and the HIDDEN bit clear.
  return it != states_.end() && (it->second & ENABLED) && !(it->second & HIDDEN);
}

void ConsoleVerbs::Reset() {
  states_.clear();
  default_ = MMC_VERB_NONE;
}

}  // namespace mconsole
