#include "desktop/admission.h"

#include <gtest/gtest.h>

namespace webdesk {
namespace {

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kSession = "fedcba9876543210fedcba9876543210";

struct Case {
  const char* what;
  RequestFacts request;
  Verdict expected;
};

// The cookie literal repeats kSession under the name for port 8450, so an unchanged Get() is
// kAdmit for a policy built on 8450 with kSession.
RequestFacts Get(std::string_view path = "/events") {
  RequestFacts r;
  r.method = "GET";
  r.path = path;
  r.host = "127.0.0.1:8450";
  r.cookies = "webdesk_8450=fedcba9876543210fedcba9876543210";
  return r;
}

// With takes its own copy of the request, Get() unless one is given, and applies the lambda, so
// each case states only what differs from the baseline.
template <class F>
RequestFacts With(F change, RequestFacts r = Get()) {
  change(r);
  return r;
}

TEST(AdmissionPolicy, AdmitsOnlyThisDesktopsOwnPage) {
  const Case cases[] = {
      {"session cookie", Get(), Verdict::kAdmit},
      {"localhost names the same server", With([](auto& r) { r.host = "LocalHost:8450"; }),
       Verdict::kAdmit},
      {"cookie among others",
       With([](auto& r) { r.cookies = "a=1; webdesk_8450=fedcba9876543210fedcba9876543210; b=2"; }),
       Verdict::kAdmit},
      {"no cookie", With([](auto& r) { r.cookies = ""; }), Verdict::kNoSession},
      {"wrong session", With([](auto& r) { r.cookies = "webdesk_8450=fedcba9876543210fedcba987654321f"; }),
       Verdict::kNoSession},
      {"another desktop's cookie",
       With([](auto& r) { r.cookies = "webdesk_8451=fedcba9876543210fedcba9876543210"; }),
       Verdict::kNoSession},
      {"prefix of the session", With([](auto& r) { r.cookies = "webdesk_8450=fedcba98"; }),
       Verdict::kNoSession},
      {"key admits and sets the cookie",
       With([](auto& r) { r.cookies = ""; r.key = kKey; r.fetch_site = "none"; }, Get("/")),
       Verdict::kAdmitWithKey},
      {"wrong key", With([](auto& r) { r.cookies = ""; r.key = "0123"; }, Get("/")), Verdict::kBadKey},
      {"key outside the page's address",
       With([](auto& r) { r.cookies = ""; r.key = kKey; }, Get("/events")), Verdict::kNoSession},
      // DNS rebinding: another name resolving to 127.0.0.1.
      {"foreign host", With([](auto& r) { r.host = "evil.example:8450"; }), Verdict::kBadHost},
      {"other port", With([](auto& r) { r.host = "127.0.0.1:8451"; }), Verdict::kBadHost},
      {"no port", With([](auto& r) { r.host = "127.0.0.1"; }), Verdict::kBadHost},
      {"no host", With([](auto& r) { r.host = ""; }), Verdict::kBadHost},
      {"host with the key still refused",
       With([](auto& r) { r.host = "attacker:8450"; r.key = kKey; }, Get("/")), Verdict::kBadHost},
      {"same origin", With([](auto& r) { r.origin = "http://127.0.0.1:8450"; }), Verdict::kAdmit},
      {"foreign origin", With([](auto& r) { r.origin = "http://evil.example"; }), Verdict::kCrossSite},
      {"other local port", With([](auto& r) { r.origin = "http://127.0.0.1:3000"; }),
       Verdict::kCrossSite},
      {"localhost origin to 127.0.0.1", With([](auto& r) { r.origin = "http://localhost:8450"; }),
       Verdict::kCrossSite},
      {"sandboxed frame", With([](auto& r) { r.origin = "null"; }), Verdict::kCrossSite},
      {"cross-site fetch", With([](auto& r) { r.fetch_site = "cross-site"; }), Verdict::kCrossSite},
      {"same-site is another port", With([](auto& r) { r.fetch_site = "same-site"; }),
       Verdict::kCrossSite},
      {"same-origin fetch", With([](auto& r) { r.fetch_site = "same-origin"; }), Verdict::kAdmit},
      {"typed address", With([](auto& r) { r.fetch_site = "none"; }), Verdict::kAdmit},
      {"a post cannot be typed",
       With([](auto& r) { r.method = "POST"; r.fetch_site = "none"; }, Get("/input")),
       Verdict::kCrossSite},
      {"cross-site with the key",
       With([](auto& r) { r.cookies = ""; r.key = kKey; r.fetch_site = "cross-site"; }, Get("/")),
       Verdict::kCrossSite},
  };
  for (const Case& c : cases) {
    // Each case on a fresh policy: an admission with the key uses it up.
    AdmissionPolicy policy(8450, kKey, kSession);
    // Streaming the case's text into the expectation names which row failed.
    EXPECT_EQ(policy.Check(c.request), c.expected) << c.what;
  }
}

// Trace: the first keyed request uses the key and is admitted, and the same request again is
// kBadKey. A keyed request that keeps Get's cookie is still admitted as the same browser. After
// NewAddress the old key no longer matches, and the new one admits exactly once.
TEST(AdmissionPolicy, AKeyAdmitsOnceUntilANewOneIsMade) {
  AdmissionPolicy policy(8450, kKey, kSession);
  const RequestFacts with_key = With([](auto& r) { r.cookies = ""; r.key = kKey; }, Get("/"));
  EXPECT_EQ(policy.Check(with_key), Verdict::kAdmitWithKey);
  EXPECT_EQ(policy.Check(with_key), Verdict::kBadKey);
  // Unlike with_key, this request keeps the session cookie from Get, so the used key does not
  // matter.
  EXPECT_EQ(policy.Check(With([](auto& r) { r.key = kKey; }, Get("/"))), Verdict::kAdmitWithKey)
      << "with the session: the same browser again";
  const std::string next = "1123456789abcdef0123456789abcdef";
  EXPECT_EQ(policy.NewAddress(next), "http://127.0.0.1:8450/?key=" + next);
  // The old key is now compared against the replacement, so it fails no matter what the used flag
  // says.
  EXPECT_EQ(policy.Check(with_key), Verdict::kBadKey);
  const RequestFacts with_next = With([&](auto& r) { r.cookies = ""; r.key = next; }, Get("/"));
  EXPECT_EQ(policy.Check(with_next), Verdict::kAdmitWithKey);
  EXPECT_EQ(policy.Check(with_next), Verdict::kBadKey);
}

TEST(AdmissionPolicy, CookieAndAddressCarryThePort) {
  // A port other than 8450 shows the number is taken from the policy, not fixed.
  const AdmissionPolicy policy(49152, kKey, kSession);
  EXPECT_EQ(policy.Address(), std::string("http://127.0.0.1:49152/?key=") + kKey);
  const std::string cookie = policy.SetCookieHeader();
  // rfind with position 0 can only match at the start, so this checks that the header begins with
  // "webdesk_49152=<session>;".
  EXPECT_EQ(cookie.rfind(std::string("webdesk_49152=") + kSession + ";", 0), 0u) << cookie;
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
  EXPECT_NE(cookie.find("Path=/"), std::string::npos);
}

}  // namespace
}  // namespace webdesk
