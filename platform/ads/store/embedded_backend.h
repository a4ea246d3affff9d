#pragma once
// The embedded directory as a backend of the directory client: one controller's view of a
// domain's directory file.
#include <memory>
#include <string>

#include "platform/ads/core/backend.h"
#include "platform/ads/core/directory_config.h"
#include "platform/ads/store/directory_store.h"

namespace plat::ads::store {

class EmbeddedBackend : public Backend {
 public:
  EmbeddedBackend(std::shared_ptr<DirectoryStore> store, ControllerConfig controller)
      : store_(std::move(store)), controller_(std::move(controller)) {}

  HRESULT ReadRootDse(Entry* out) override;
  HRESULT Read(std::string_view dn, const std::vector<std::string>& attributes,
               Entry* out) override;
  HRESULT Add(const Entry& entry) override { return store_->Add(entry); }
  // A descriptor written without some parts (a DACL alone) keeps the stored descriptor's others.
  HRESULT Modify(std::string_view dn, const std::vector<Modification>& mods) override;
  HRESULT Delete(std::string_view dn) override { return store_->Delete(dn); }
  HRESULT Search(const SearchRequest& request, std::unique_ptr<SearchCursor>* out) override;
  std::optional<AttributeInfo> DescribeAttribute(std::string_view name) override {
    return store_->DescribeAttribute(name);
  }
  HRESULT ImportEntry(const Entry& entry) override { return store_->Import(entry); }

  const std::shared_ptr<DirectoryStore>& store() const { return store_; }

 private:
  std::shared_ptr<DirectoryStore> store_;
  ControllerConfig controller_;
};

// Opens the embedded directory a controller serves (the file of its domain). The stores of one
// file are shared within the process. ERROR_DS_SERVER_DOWN when the file does not exist.
HRESULT OpenEmbeddedBackend(const ControllerConfig& controller, std::shared_ptr<Backend>* out);

}  // namespace plat::ads::store
