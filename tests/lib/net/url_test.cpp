#include "lib/net/url.h"

#include "lib/net/proxy.h"
#include "tests/support/matchers.h"

namespace quarx::net {
namespace {

TEST(Url, IsTakenApartAndPutTogetherAgain) {
  const Url url = ParseUrl("HTTPS://me:p%40ss@[::1]:8443/a%2Fb?x=1#top").value();
  EXPECT_EQ(url.password, "p@ss");
  EXPECT_EQ(url.host, "::1");
  EXPECT_EQ(url.ToString(), "https://me:p%40ss@[::1]:8443/a%2Fb?x=1#top");
  EXPECT_EQ(url.Redacted(), "https://[::1]:8443/a%2Fb?x=1#top");
}

TEST(Url, RefusesWhatIsNoAbsoluteAddress) {
  for (const char* text : {"", "charts/db.tgz", "host:6443", "http://", "http://h:x/", "http://h/a b",
                           "http://h/\r\nX:1", "http://[::1", "http://u%zz@h", "1a://h"}) {
    EXPECT_FALSE(ParseUrl(text)) << text;
  }
}

TEST(Url, ResolvesReferences) {
  const Url base = ParseUrl("https://h/repo/stable/index.yaml?v=1").value();
  const std::pair<const char*, const char*> cases[] = {
      {"db.tgz", "https://h/repo/stable/db.tgz"},
      {"../db 1.tgz?s=a/b", "https://h/repo/db%201.tgz?s=a/b"},
      {"../../../..", "https://h/"},
      {"/v2/./x", "https://h/v2/x"},
      {"?v=2", "https://h/repo/stable/index.yaml?v=2"},
      {"//other/x", "https://other/x"},
      {"oci://registry/db", "oci://registry/db"},
  };
  for (const auto& [reference, expected] : cases) {
    EXPECT_EQ(ResolveUrl(base, reference).value().ToString(), expected);
  }
}

TEST(Url, EncodesQueriesKeepingTheOrderOfRepeatedKeys) {
  EXPECT_EQ(EncodeQuery({{"s", "env in (a,b)"}, {"c", "sh"}, {"c", "a&b=ü+"}}),
            "c=sh&c=a%26b%3D%C3%BC%2B&s=env+in+%28a%2Cb%29");
}

TEST(Proxy, IsBypassedAsTheListSays) {
  constexpr std::string_view kList = "example.com, .internal,10.96.0.0/12,192.168.1.5,db.test:8443,fd00::/8";
  const auto bypasses = [&](const std::string& host) {
    return BypassesProxy(ParseUrl("https://" + host).value(), kList);
  };
  for (const char* host : {"localhost", "127.1.2.3", "[::1]", "EXAMPLE.com", "a.example.com", "a.internal",
                           "10.111.0.1", "192.168.1.5:6443", "db.test:8443", "[fd12::1]"}) {
    EXPECT_TRUE(bypasses(host)) << host;
  }
  for (const char* host :
       {"badexample.com", "internal", "10.112.0.1", "192.168.1.50", "db.test", "[fe80::1]"}) {
    EXPECT_FALSE(bypasses(host)) << host;
  }
}

}  // namespace
}  // namespace quarx::net
