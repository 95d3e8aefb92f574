/*
 * Tests WithCookies, which merges one cookie string of name=value pairs into another: a name
 * already present keeps its place with the new value, a new name is appended, and the output joins
 * pairs with "; " even when the input used a bare ";".
 */
#include <gtest/gtest.h>

#include "core/session/CookieString.h"

namespace vandri {
namespace {

TEST(WithCookies, ANewNameIsAddedAndAKnownOneReplacedInPlace) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"uin=o1; skey=@a", "", "uin=o1; skey=@a"},
      {"uin=o1; skey=@a", "verifysession=V1", "uin=o1; skey=@a; verifysession=V1"},
      {"uin=o1; verifysession=V1; skey=@a", "verifysession=V2",
       "uin=o1; verifysession=V2; skey=@a"},
      {"uin=o1", "verifysession=V2; other=x", "uin=o1; verifysession=V2; other=x"},
      {"", "verifysession=V1", "verifysession=V1"},
      {"a=1;b=2", "b=3", "a=1; b=3"},
      {"token=a=b", "token=c=d", "token=c=d"},  // only the first "=" ends the name
  };
  for (const auto& [base, extra, expected] : cases) {
    EXPECT_EQ(WithCookies(base, extra), expected) << base << " + " << extra;
  }
}

}  // namespace
}  // namespace vandri
