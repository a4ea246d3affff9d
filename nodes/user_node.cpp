/*
 * Builds an account's result item whose image is IMAGE_USER offset by the state, so state 2 shows
 * IMAGE_USER + 2 for all three images. Property-page calls succeed for scope and result items but
 * add no page.
 */
#include "nodes/user_node.h"

using namespace plat::mmc;

CUserNode::CUserNode(std::u16string name, int state)
    : CSnapInItemImpl(IMAGE_USER + state, IMAGE_USER + state, IMAGE_USER + state), state_(state) {
  display_name_ = std::move(name);
}

HRESULT CUserNode::QueryPagesFor(DataObjectType type) {
  return type == CCT_SCOPE || type == CCT_RESULT ? S_OK : S_FALSE;
}

HRESULT CUserNode::CreatePropertyPages(IPropertySheetCallback*, std::intptr_t, plat::com::IUnknown*,
                                       DataObjectType type) {
  return type == CCT_SCOPE || type == CCT_RESULT ? S_OK : E_UNEXPECTED;
}
