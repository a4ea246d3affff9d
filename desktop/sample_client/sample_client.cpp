// sample_client: shows the sample dialog on the display named by NIMBA_DISPLAY and ends when
// the dialog is closed (or the display goes away).
#include <cstdio>

#include "desktop/sample_client/sample_dialog.h"
#include "platform/base/status.h"
#include "platform/ui/remote_display.h"

int main() {
  const HRESULT hr = plat::ui::ConnectDisplayFromEnvironment("sample_client");
  if (hr != S_OK) {
    std::fprintf(stderr, "sample_client: cannot reach the display named by %s: %s\n",
                 plat::ui::kDisplayVariable, plat::StatusMessage(hr).c_str());
    return 1;
  }
  sample::SampleDialog dialog;
  const int result = dialog.DoModal();
  return result == plat::ui::kModalFailed ? 1 : 0;
}
