#pragma once
// One link of a GPO to the domain or an OU: a child of the node whose gPLink holds the link.
// It shows the GPO's display name, holds the GPO's Filters and Settings children, offers the
// Group Policy object's own property pages, and takes another link node dropped on it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "resources/resource.h"
#include "snapin/framework/snapin_item_impl.h"

class CPolicyNode : public CSnapInItemImpl<CPolicyNode> {
 public:
  static constexpr std::uint32_t kMenuId = IDR_MENU_GPO_LINK;
  static constexpr plat::Guid kNodeType = NODETYPE_PolicyNode;
  static constexpr const char16_t* kClipboardName = u"POLICY";
  static std::span<const SnapInCommand<CPolicyNode>> CommandMap() { return {}; }

  // Binds the GPO and takes its display name (empty when it cannot be read).
  explicit CPolicyNode(std::string gpo_path);
  ~CPolicyNode() override;

  // Set by the creator after construction.
  void set_container_path(std::string path) { container_path_ = std::move(path); }
  void set_controller_name(std::u16string name) { controller_name_ = std::move(name); }
  void set_usage_counter(std::shared_ptr<std::int32_t> counter) { usage_counter_ = std::move(counter); }

  const std::string& gpo_path() const { return gpo_path_; }
  const std::string& container_path() const { return container_path_; }
  const std::u16string& controller_name() const { return controller_name_; }
  const std::shared_ptr<std::int32_t>& usage_counter() const { return usage_counter_; }

 private:
  // Own fields.
  std::string gpo_path_;
  std::string container_path_;
  std::shared_ptr<std::int32_t> usage_counter_;
  std::u16string controller_name_;
  std::string backup_folder_;
};
