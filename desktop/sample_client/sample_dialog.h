#pragma once
// The sample's main dialog: a name to greet, options, lists of several kinds and a property
// sheet, all from templates built in code.
#include <cstdint>

#include "platform/ui/dialog.h"

namespace sample {

// Control ids.
enum Id : std::uint32_t {
  kName = 101,
  kPassword = 102,
  kHello = 111,
  kGoodDay = 112,
  kShout = 113,
  kStyle = 120,
  kColours = 130,
  kFiles = 140,
  kTree = 150,
  kSpinner = 160,
  kGreet = 200,
  kProperties = 201,
  kCount = 202,
  kClicks = 203,
  kPasswordLength = 204,
  kReport = 205,
};

class SampleDialog : public plat::ui::Dialog {
 public:
  SampleDialog();

 private:
  void OnInit();
  void OnGreet();
  void OnCount();
  void OnProperties();
  void OnPasswordChange();
  void OnReport();

  int clicks_ = 0;
};

}  // namespace sample
