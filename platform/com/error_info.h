#pragma once
// The calling thread's error object: what an automation object leaves behind when a call fails,
// for the caller to show. It says in words what went wrong, who reported it (the object's
// program id) and the status code. One per thread; the next report replaces it, and taking it
// clears it, so an error is reported once.
//
//   // in the object, on failure
//   com::SetErrorInfo({u"C:\\x\nCan't find directory", u"App.Object.1", DISP_E_EXCEPTION});
//   return DISP_E_EXCEPTION;
//   // in the caller
//   com::ErrorInfo error;
//   if (com::GetErrorInfo(&error) == S_OK) ShowMessage(error.description);
//
// An interface method that has a plat::Status ends with `return com::ReportStatus(status);`:
// a failure's reason goes to the error object and the method returns the bare code.
#include <string>

#include "platform/base/status.h"
#include "platform/base/status_or.h"

namespace plat::com {

struct ErrorInfo {
  std::u16string description;
  std::u16string source;
  HRESULT code = S_OK;
};

void SetErrorInfo(ErrorInfo info);
void ClearErrorInfo();
// S_OK with the thread's error object, which is then cleared; S_FALSE when there is none.
HRESULT GetErrorInfo(ErrorInfo* out);

// The status's code; a failure also leaves its text (plat::Status::Message) in the thread's
// error object, naming `source`. A success leaves the error object as it is.
HRESULT ReportStatus(const Status& status, std::u16string source = {});

}  // namespace plat::com
