/*
 * Checks the policy's decisions on addresses and file paths without opening a connection or a
 * file. Address texts are turned into socket addresses and judged first by the default policy,
 * then by one that allows a matching range. The path checks work on plain text, so the folders
 * named need not exist.
 */
#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LT/net/ResourcePolicy.h"

namespace {

// A socket address for an IPv4 or IPv6 text.
sockaddr_storage Address(const std::string& text) {
  sockaddr_storage out{};
  // Both pointers view the same zeroed storage; the family set below tells which of the two
  // layouts is in use.
  auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
  if (inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
  } else {
    EXPECT_EQ(inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr), 1) << text;
    v6->sin6_family = AF_INET6;
  }
  return out;
}

bool May(const LT::ResourcePolicy& policy, const std::string& address) {
  const sockaddr_storage a = Address(address);
  return LT::MayConnectTo(policy, reinterpret_cast<const sockaddr*>(&a));
}

TEST(ResourcePolicy, RefusedRangesUnlessAllowed) {
  struct Case {
    const char* address;
    bool byDefault;
    const char* allowedBy;  // a range text that allows it; "" when it is public anyway
  };
  const std::vector<Case> cases = {
      {"93.184.216.34", true, ""},      {"2606:2800:220:1::1", true, ""},
      {"127.0.0.1", false, "loopback"}, {"127.255.0.9", false, "loopback"},
      {"0.0.0.0", false, "loopback"},   {"::1", false, "loopback"},
      {"::", false, "loopback"},        {"::ffff:127.0.0.1", false, "loopback"},
      {"169.254.169.254", false, "link-local"}, {"fe80::1", false, "link-local"},
      {"10.1.2.3", false, "private"},   {"172.16.0.1", false, "private"},
      {"172.31.255.255", false, "private"}, {"172.32.0.1", true, ""},
      {"192.168.1.1", false, "private"}, {"100.64.0.1", false, "private"},
      {"fd00::1", false, "private"},    {"::ffff:10.0.0.1", false, "private"},
      {"10.0.0.7", false, "10.0.0.0/24"}, {"10.0.0.7", false, "10.0.0.7"},
      {"fd12::5", false, "fd12::/16"},
  };
  const LT::ResourcePolicy defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(May(defaults, c.address), c.byDefault);
    if (!*c.allowedBy) continue;
    // A new policy for each case, so that a range allowed earlier cannot let a later address
    // through.
    LT::ResourcePolicy allowing;
    ASSERT_TRUE(LT::ParseAddressRange(c.allowedBy, allowing.allowed));
    EXPECT_TRUE(May(allowing, c.address));
  }
  // An allowed range allows that range only.
  LT::ResourcePolicy narrow;
  ASSERT_TRUE(LT::ParseAddressRange("10.0.0.0/24", narrow.allowed));
  EXPECT_FALSE(May(narrow, "10.0.1.1"));
  EXPECT_FALSE(May(narrow, "127.0.0.1"));
}

TEST(ResourcePolicy, AddressRangeTexts) {
  // The prefix may be at most 32 for IPv4 and 128 for IPv6; host names are not resolved here.
  for (const char* bad : {"", "local", "10.0.0.0/33", "::1/129", "10.0.0.0/", "10.0.0.0/x", "300.1.1.1", "example.org"}) {
    std::vector<LT::AddressRange> ranges;
    EXPECT_FALSE(LT::ParseAddressRange(bad, ranges)) << bad;
    EXPECT_TRUE(ranges.empty());
  }
}

TEST(ResourcePolicy, FoldersAreWholePathSteps) {
  LT::ResourcePolicy policy;
  EXPECT_TRUE(LT::MayReadFile(policy, "/etc/hostname"));  // any folder until the host says otherwise
  policy.anyFolder = false;
  // The root already ends in a slash, so it needs care in a comparison that expects a slash after
  // the folder name.
  policy.folders = {"/srv/pictures", "/"};
  EXPECT_TRUE(LT::MayReadFile(policy, "/anything"));
  policy.folders = {"/srv/pictures"};
  EXPECT_TRUE(LT::MayReadFile(policy, "/srv/pictures/a.png"));
  EXPECT_TRUE(LT::MayReadFile(policy, "/srv/pictures/deep/a.png"));
  EXPECT_FALSE(LT::MayReadFile(policy, "/srv/pictures-old/a.png"));
  // The folder itself is not a file inside it.
  EXPECT_FALSE(LT::MayReadFile(policy, "/srv/pictures"));
  EXPECT_FALSE(LT::MayReadFile(policy, "/etc/hostname"));
}

}  // namespace
