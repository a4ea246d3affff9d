#include "nodes/policy_node.h"

#include "directory/ads_access.h"

CPolicyNode::CPolicyNode(std::string gpo_path)
    : CSnapInItemImpl(IMAGE_GPO_LINK, IMAGE_GPO_LINK, IMAGE_GPO_LINK), gpo_path_(std::move(gpo_path)) {
  AdsObject gpo;
  std::string name;
  if (SUCCEEDED(AdsBind(gpo_path_, &gpo)) && SUCCEEDED(AdsGetString(gpo, "displayName", &name)))
    display_name_ = Wide(name);
}

CPolicyNode::~CPolicyNode() = default;
