// The module's pictures read back from the compiled resources: image strips, the snap-in's
// folder images and icon, the taskpad images and the search animation, each a readable file
// of the size and look the console and the dialogs expect.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/resources/loader.h"
#include "resources/picture_reader.h"
#include "resources/resource.h"

namespace {

using vevuzad::test::Picture;
using vevuzad::test::Rgb;
namespace rt = plat::res::resource_type;

// The node classes show these images of the shared strip; the numbers are fixed.
static_assert(IMAGE_ROOT == 0 && IMAGE_OU_OPEN == 1 && IMAGE_OU == 2 && IMAGE_GPO_LINK == 7 &&
              IMAGE_FILTERS == 8 && IMAGE_SETTINGS == 9 && IMAGE_DOMAIN == 15);

constexpr Rgb kTeal{0, 128, 128};  // the strips' mask colour
constexpr Rgb kWhite{255, 255, 255};

class VevuzadPictures : public ::testing::Test {
 protected:
  plat::res::FileResource Load(const plat::res::ResourceRef& type, const plat::res::ResourceRef& id) {
    plat::res::FileResource file;
    EXPECT_EQ(plat::res::LoadFileResource(module_, type, id, &file), S_OK);
    return file;
  }
  Picture LoadPng(int id) {
    plat::res::FileResource file = Load(rt::kBitmap, id);
    EXPECT_EQ(file.media_type, "image/png");
    Picture p;
    EXPECT_EQ(vevuzad::test::ReadPng(file.bytes, &p), "");
    return p;
  }
  plat::res::Module module_ = plat::res::MainModule();
};

int CountPixelsNot(const Picture& p, Rgb colour) {
  int n = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) n += !(p.ColourAt(x, y) == colour);
  }
  return n;
}

bool HasColour(const Picture& p, Rgb colour) { return CountPixelsNot(p, colour) < p.width * p.height; }

TEST_F(VevuzadPictures, StripsHoldDistinctDrawnImagesOfTheirSizeIn16Colours) {
  const struct {
    int id, size, count;
  } cases[] = {{101, 16, 16}, {102, 32, 16}, {201, 16, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE("bitmap " + std::to_string(c.id));
    Picture strip = LoadPng(c.id);
    ASSERT_EQ(strip.width, c.size * c.count);
    ASSERT_EQ(strip.height, c.size);
    EXPECT_LE(strip.palette.size(), 16u);
    EXPECT_FALSE(strip.transparent) << "the mask is a colour, not a see-through index";
    std::set<std::vector<std::uint8_t>> seen;
    for (int i = 0; i < c.count; ++i) {
      Picture cell = strip.Cell(i);
      EXPECT_TRUE(HasColour(cell, kTeal)) << "image " << i << " leaves no background to mask";
      EXPECT_GT(CountPixelsNot(cell, kTeal), c.size * c.size / 8) << "image " << i << " is hardly drawn";
      EXPECT_TRUE(seen.insert(cell.pixels).second) << "image " << i << " repeats another";
    }
  }
}

// A filter entry of state s (user, group, computer, delegated user, delegated group) may take
// image s of strip 201 or image IMAGE_USER + s of the shared strip: both show the same.
TEST_F(VevuzadPictures, MemberImagesAreTheSharedStripsAccountImages) {
  Picture members = LoadPng(IDB_MEMBER_IMAGES);
  Picture shared = LoadPng(IDB_NODE_IMAGES_16);
  for (int state = MEMBER_IMAGE_USER; state <= MEMBER_IMAGE_DELEGATED_GROUP; ++state) {
    EXPECT_EQ(members.Cell(state).pixels, shared.Cell(IMAGE_USER + state).pixels) << "state " << state;
  }
}

TEST_F(VevuzadPictures, StaticFolderImagesAreDrawnOnWhite) {
  const std::pair<int, int> cases[] = {{202, 16}, {204, 32}};
  for (const auto& [id, size] : cases) {
    SCOPED_TRACE("bitmap " + std::to_string(id));
    Picture p = LoadPng(id);
    ASSERT_EQ(p.width, size);
    ASSERT_EQ(p.height, size);
    EXPECT_EQ(p.ColourAt(0, 0), kWhite);
    EXPECT_FALSE(HasColour(p, kTeal)) << "the other strips' mask colour would show here";
    EXPECT_GT(CountPixelsNot(p, kWhite), size * size / 4);
  }
}

TEST_F(VevuzadPictures, SnapinIconHoldsSmallAndLargeImagesWithTheirMasks) {
  plat::res::FileResource file = Load(rt::kIcon, IDI_SNAPIN);
  EXPECT_EQ(file.media_type, "image/x-icon");
  std::vector<Picture> images;
  ASSERT_EQ(vevuzad::test::ReadIcon(file.bytes, &images), "");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].width, 16);
  EXPECT_EQ(images[1].width, 32);
  for (const Picture& p : images) {
    SCOPED_TRACE(p.width);
    EXPECT_TRUE(p.masked[0]) << "the corner shows the background";
    int opaque = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        const bool masked = p.masked[static_cast<std::size_t>(y * p.width + x)];
        opaque += !masked;
        // Drawn by AND with the mask, then XOR with the colours: black leaves the background.
        if (masked) {
          EXPECT_EQ(p.ColourAt(x, y), (Rgb{0, 0, 0})) << x << "," << y;
        } else {
          EXPECT_FALSE(p.ColourAt(x, y) == kTeal) << x << "," << y;
        }
      }
    }
    EXPECT_GT(opaque, p.width * p.height / 4);
  }
}

TEST_F(VevuzadPictures, TaskpadImagesAreGifsUnderTheNamesTheTaskpadsUse) {
  const char* names[] = {
      "IMG\\SEARCH.GIF",  "IMG\\BACKUP.GIF",  "IMG\\RESTORE.GIF",          // the domain's tasks
      IDR_TASK_NEWS_IMAGE, IDR_TASK_PRODUCT_IMAGE, IDR_TASK_FEATURES_IMAGE,  // the root's links
      IDR_TASK_OVERVIEW_IMAGE, IDR_TASK_SUPPORT_IMAGE,
  };
  EXPECT_STREQ(IDR_TASK_SEARCH_IMAGE, names[0]);
  EXPECT_STREQ(IDR_TASK_BACKUP_IMAGE, names[1]);
  EXPECT_STREQ(IDR_TASK_RESTORE_IMAGE, names[2]);
  std::set<std::vector<std::uint8_t>> seen;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    plat::res::FileResource file = Load(rt::kHtml, name);
    EXPECT_EQ(file.media_type, "image/gif");
    std::vector<Picture> frames;
    ASSERT_EQ(vevuzad::test::ReadGif(file.bytes, &frames), "");
    ASSERT_EQ(frames.size(), 1u);
    const Picture& p = frames[0];
    EXPECT_EQ(p.width, 32);
    EXPECT_EQ(p.height, 32);
    ASSERT_TRUE(p.transparent);
    EXPECT_EQ(p.palette.at(*p.transparent), kTeal);
    EXPECT_GT(CountPixelsNot(p, kTeal), 32 * 32 / 4);
    EXPECT_TRUE(seen.insert(p.pixels).second) << "the same picture as another task";
  }
}

TEST_F(VevuzadPictures, SearchAnimationIsAnAviWhoseFramesMove) {
  plat::res::FileResource file = Load(rt::kAvi, IDR_SEARCH_ANIMATION);
  EXPECT_EQ(file.media_type, "video/x-msvideo");
  std::vector<Picture> frames;
  ASSERT_EQ(vevuzad::test::ReadAvi(file.bytes, &frames), "");
  ASSERT_GE(frames.size(), 4u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(frames[i].width, 32);
    EXPECT_EQ(frames[i].height, 32);
    // The frames stand on the mask colour, which a transparent animation control leaves out.
    EXPECT_EQ(frames[i].ColourAt(0, 0), kTeal);
    EXPECT_NE(frames[i].pixels, frames[(i + 1) % frames.size()].pixels);
  }
}

}  // namespace
