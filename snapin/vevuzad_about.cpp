/*
 * Answers the console's About queries from the module's resources: the three texts are loaded from
 * the string table and returned in task memory, and the pictures come from the snap-in's icon and
 * folder bitmaps.
 */
#include "snapin/vevuzad_about.h"

#include "platform/base/text.h"
#include "platform/com/task_memory.h"
#include "resources/resource.h"
#include "snapin/framework/module_resources.h"

using namespace plat;
using namespace plat::mmc;

namespace {

// A string of the string table as the classic 256-character buffer holds it, in task memory.
HRESULT CopyString(std::uint32_t id, char16_t** text) {
  // After the pointer check, every failure leaves the caller with a null string, because the
  // output is cleared before the load.
  if (!text) return E_POINTER;
  *text = nullptr;
  std::string loaded;
  if (!LoadSnapInString(id, &loaded)) return E_FAIL;
  *text = com::TaskMemString(Utf8ToUtf16(loaded));
  return *text ? S_OK : E_OUTOFMEMORY;
}

// White is drawn transparent in the folder pictures.
constexpr std::uint32_t kFolderMask = 0xFFFFFF;

}  // namespace

HRESULT CVEVuzadAbout::GetSnapinDescription(char16_t** text) { return CopyString(IDS_DESCRIPTION, text); }

HRESULT CVEVuzadAbout::GetProvider(char16_t** text) { return CopyString(IDS_PROVIDER, text); }

HRESULT CVEVuzadAbout::GetSnapinVersion(char16_t** text) { return CopyString(IDS_VERSION, text); }

HRESULT CVEVuzadAbout::GetSnapinImage(ImageBytes* icon) {
  if (!icon) return E_POINTER;
  *icon = SnapInIcon(IDI_SNAPIN);
  return icon->empty() ? E_FAIL : S_OK;
}

// The open and closed small pictures are the same bitmap. All four outputs are filled even when a
// bitmap is missing, and only the empty check decides the result.
HRESULT CVEVuzadAbout::GetStaticFolderImage(ImageBytes* small, ImageBytes* small_open, ImageBytes* large,
                                            std::uint32_t* mask) {
  if (!small || !small_open || !large || !mask) return E_POINTER;
  *small = SnapInBitmap(IDB_STATIC_FOLDER_16);
  *small_open = *small;
  *large = SnapInBitmap(IDB_STATIC_FOLDER_32);
  *mask = kFolderMask;
  return small->empty() || large->empty() ? E_FAIL : S_OK;
}
