#pragma once
// The sample's property pages: a folder's "General" page (its name; applying tells the console
// through the change handle) and the "Sample Setup" page the snap-in manager shows as a wizard.
#include <cstdint>
#include <memory>

#include "platform/ui/property_page.h"

namespace sample {

class SampleSnapin;
struct Node;

constexpr std::uint32_t kNameEdit = 300;
constexpr std::uint32_t kLabelEdit = 301;
inline constexpr const char* kGeneralPageTitle = "General";
inline constexpr const char* kSetupPageTitle = "Sample Setup";

std::unique_ptr<plat::ui::PropertyPage> MakeGeneralPage(SampleSnapin* snapin, Node* node,
                                                        std::intptr_t handle);
std::unique_ptr<plat::ui::PropertyPage> MakeSetupPage(SampleSnapin* snapin);

}  // namespace sample
