// The client's conformance table on the embedded directory.
#include "platform/ads/testing/client_conformance.h"

#include "platform/ads/store/create_domain.h"
#include "tests/support/temp_dir.h"

namespace plat::ads::testing {
namespace {

// The conformance domain backed by the embedded directory. home_ is built before the constructor
// body, which then creates corp.example with controller DC1; the accessors report those same
// names.
class EmbeddedDomain : public ConformanceDomain {
 public:
  EmbeddedDomain() {
    std::string error;
    const HRESULT hr = store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", &error);
    EXPECT_EQ(hr, S_OK) << error;
  }
  std::string server() const override { return "DC1"; }
  std::string dns_name() const override { return "corp.example"; }
  std::string flat_name() const override { return "CORP"; }

 private:
  nimba::test::ScopedNimbaHome home_;
};

// Runs the ClientConformance table under the name Embedded, with a factory that makes a new
// EmbeddedDomain on each call.
INSTANTIATE_TEST_SUITE_P(Embedded, ClientConformance,
                         ::testing::Values(ConformanceBackend{
                             "embedded", [] { return std::make_unique<EmbeddedDomain>(); }}));

}  // namespace
}  // namespace plat::ads::testing
