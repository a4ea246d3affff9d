// The directory client against the Samba domain controller: the backend-independent table of
// client cases, then the seeded domain read through the client compared with Samba's own tools.
#include "platform/ads/testing/client_conformance.h"
#include "tests/integration/samba_dc.h"

namespace plat::ads::testing {
namespace {

class SambaDomain : public ConformanceDomain {
 public:
  std::string server() const override { return nimba::integration::kServer; }
  std::string dns_name() const override { return nimba::integration::kDomain; }
  std::string flat_name() const override { return nimba::integration::kFlat; }

 private:
  nimba::integration::SambaHome home_;
};

INSTANTIATE_TEST_SUITE_P(Samba, ClientConformance,
                         ::testing::Values(ConformanceBackend{"samba", []() -> std::unique_ptr<ConformanceDomain> {
                           if (nimba::integration::SambaDcFolder().empty()) return nullptr;
                           return std::make_unique<SambaDomain>();
                         }}));

}  // namespace
}  // namespace plat::ads::testing
