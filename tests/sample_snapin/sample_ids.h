#pragma once
// Identities of the sample snap-in: class ids, node types, commands and resources. Shared by
// the module's resource script, its code and the tests that drive it.
#define IDS_DESCRIPTION 1
#define IDS_PROVIDER 2
#define IDS_VERSION 3
#define IDB_IMAGES 1
#define IDR_SAMPLE_REGISTRATION 100
#define IDR_BROKEN_REGISTRATION 101

#define ID_ADD_ITEM 100
#define ID_GRAYED_ITEM 101
#define ID_NEW_FOLDER 102
#define ID_FAIL 103
#define ID_VIEW_ITEM 104

#ifndef RC_INVOKED
#include "platform/base/guid.h"

namespace sample {

constexpr plat::Guid kSnapinClsid = plat::MakeGuid("{6C3F1A20-3B7E-4D51-9E0A-5A7D2C100001}");
constexpr plat::Guid kAboutClsid = plat::MakeGuid("{6C3F1A20-3B7E-4D51-9E0A-5A7D2C100002}");
// A registered snap-in whose object offers none of the snap-in interfaces.
constexpr plat::Guid kBrokenClsid = plat::MakeGuid("{6C3F1A20-3B7E-4D51-9E0A-5A7D2C100003}");

constexpr plat::Guid kRootNodeType = plat::MakeGuid("{6C3F1A20-3B7E-4D51-9E0A-5A7D2C100010}");
constexpr plat::Guid kFolderNodeType = plat::MakeGuid("{6C3F1A20-3B7E-4D51-9E0A-5A7D2C100011}");
constexpr plat::Guid kViewNodeType = plat::MakeGuid("{6C3F1A20-3B7E-4D51-9E0A-5A7D2C100012}");

inline constexpr const char* kSnapinName = "Sample Snap-in";
inline constexpr const char* kBrokenName = "Sample Broken Snap-in";
// The file the "Text File" node shows, in the platform's state folder.
inline constexpr const char* kTextViewFile = "sample-view.txt";
// The snap-in's own clipboard format: the node's address and the data-object type.
inline constexpr const char* kNodeFormat = "SAMPLE_NODE";

}  // namespace sample
#endif
