#pragma once
// Real directory servers as a backend of the directory client. One backend (and one
// connection) per configured way of reaching a server, shared within the process; each
// attribute's syntax comes from the server's schema, read once per server.
#include <memory>
#include <mutex>

#include "platform/ads/core/backend.h"
#include "platform/ads/core/directory_config.h"
#include "platform/ads/ldap/attribute_schema.h"
#include "platform/ads/ldap/connection.h"

namespace plat::ads::ldap {

class LdapBackend : public Backend, public std::enable_shared_from_this<LdapBackend> {
 public:
  explicit LdapBackend(LdapSettings settings) : connection_(std::move(settings)) {}

  HRESULT ReadRootDse(Entry* out) override;
  HRESULT Read(std::string_view dn, const std::vector<std::string>& attributes,
               Entry* out) override;
  HRESULT Add(const Entry& entry) override;
  HRESULT Modify(std::string_view dn, const std::vector<Modification>& mods) override;
  HRESULT Delete(std::string_view dn) override;
  HRESULT Search(const SearchRequest& request, std::unique_ptr<SearchCursor>* out) override;
  std::optional<AttributeInfo> DescribeAttribute(std::string_view name) override;

  // Requests sent to the server so far (each waits for its answer): what benchmarks count.
  std::uint64_t round_trips() const { return round_trips_; }

 private:
  friend class PagedCursor;

  // One page of a search: up to `page_size` entries (0: all, unpaged), and the cookie that
  // continues it (empty when the search is done). `generation` is 0 for a new search and is
  // set to the connection's; a continued search fails if the connection changed meanwhile.
  HRESULT SearchPage(const SearchRequest& request, const std::string& filter,
                     std::size_t page_size, std::uint64_t* generation, std::string* cookie,
                     std::vector<Entry>* entries);
  // Joins the ranges of attributes whose values the server handed out in parts.
  HRESULT CompleteRanges(std::vector<Entry>* entries);
  // Tells the server to forget a paged search that was left before its end.
  void AbandonPaged(const std::string& cookie, std::uint64_t generation);
  HRESULT LoadSchema();

  std::recursive_mutex mutex_;
  Connection connection_;
  std::shared_ptr<const AttributeSchema> schema_;
  std::uint64_t round_trips_ = 0;
};

// The backend that serves an LDAP controller of the configuration. Settings that cannot be
// used give kStatusBadConfiguration; nothing is sent to the server until the first request.
HRESULT OpenLdapBackend(const ControllerConfig& controller, std::shared_ptr<Backend>* out);

}  // namespace plat::ads::ldap
