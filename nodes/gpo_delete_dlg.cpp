/*
 * Builds the GPO link's Delete dialog: the constructor binds initialisation and the two radio
 * buttons to handlers that record the choice, and OnInit puts the name into the question and
 * checks Remove link as the default.
 */
#include "nodes/gpo_delete_dlg.h"

#include "resources/resource.h"
#include "snapin/framework/module_resources.h"

CGPODeleteDlg::CGPODeleteDlg() : Dialog(SnapInModule(), IDD_GPO_DELETE) {
  OnInitDialog(&CGPODeleteDlg::OnInit);
  OnClicked(IDC_REMOVE_LINK, &CGPODeleteDlg::OnRemoveLink);
  OnClicked(IDC_DELETE_GPO, &CGPODeleteDlg::OnDeleteGpo);
}

std::string CGPODeleteDlg::Question(std::string_view display_name) {
  return "What would you like to do with \"" + std::string(display_name) + "\"?";
}

void CGPODeleteDlg::OnInit() {
  SetItemText(IDC_DELETE_QUESTION, Question(display_name_));
  CheckRadioButton(IDC_REMOVE_LINK, IDC_DELETE_GPO, IDC_REMOVE_LINK);
}
