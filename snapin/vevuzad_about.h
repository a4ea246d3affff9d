#pragma once
// The About object the console shows in its snap-in lists: description, provider, version and
// pictures, all from the module's resources.
#include "platform/com/com_object.h"
#include "platform/mmc/snapin_interfaces.h"

class CVEVuzadAbout : public plat::com::ComObject<plat::mmc::ISnapinAbout> {
 public:
  HRESULT GetSnapinDescription(char16_t** text) override;
  HRESULT GetProvider(char16_t** text) override;
  HRESULT GetSnapinVersion(char16_t** text) override;
  HRESULT GetSnapinImage(plat::mmc::ImageBytes* icon) override;
  HRESULT GetStaticFolderImage(plat::mmc::ImageBytes* small, plat::mmc::ImageBytes* small_open,
                               plat::mmc::ImageBytes* large, std::uint32_t* mask) override;
};
