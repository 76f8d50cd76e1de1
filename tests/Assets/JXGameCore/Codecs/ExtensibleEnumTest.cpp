// The registry is process-wide, so the whole story runs in one test of its own executable, from
// an empty registry.
#include <gtest/gtest.h>

#include <vector>

#include "Assets/JXGameCore/Codecs/ExtensibleEnum.h"

namespace jx {
namespace {

struct Color : ExtensibleEnum {
  using ExtensibleEnum::ExtensibleEnum;
};

std::vector<std::string> Names() {
  std::vector<std::string> names;
  ExtensibleEnum::ForEach([&](ExtensibleEnum& e) { names.push_back(e.Name()); });
  return names;
}

TEST(ExtensibleEnumTest, NumbersRegistersAndFindsMembers) {
  static Color red("Red"), green("Green"), blue("Blue");
  EXPECT_EQ(red.Value(), 0);
  EXPECT_EQ(green.Value(), 1);
  EXPECT_EQ(blue.Value(), 2);
  EXPECT_EQ(&ExtensibleEnum::FromValue(1), &green);

  // An explicit value: registered under the automatic one, later values continue from it.
  static Color gold("Gold", 10);
  static Color silver("Silver");
  EXPECT_EQ(gold.Value(), 10);
  EXPECT_EQ(silver.Value(), 11);
  EXPECT_EQ(&ExtensibleEnum::FromValue(3), &gold);  // the instance registered under 3, not list entry 3
  EXPECT_EQ(&ExtensibleEnum::FromValue(11), &silver);

  // An unregistered value makes a new instance, listed last and registered under the next
  // automatic value.
  ExtensibleEnum& made = ExtensibleEnum::FromValue(99);
  EXPECT_EQ(made.Name(), "99");
  EXPECT_EQ(made.Value(), 99);
  EXPECT_EQ(Names().back(), "99");
  EXPECT_EQ(&ExtensibleEnum::FromValue(12), &made);
  Color next("Next");
  EXPECT_EQ(next.Value(), 100);

  // Same value: equal; the same hash only when the later one has another name than the
  // registered one.
  static Color crimson("Crimson", red.Value());
  static Color red2("Red", red.Value());
  EXPECT_TRUE(crimson == red);
  EXPECT_TRUE(red.Equals(&crimson));
  EXPECT_FALSE(red.Equals(nullptr));
  EXPECT_EQ(crimson.GetHashCode(), red.GetHashCode());
  EXPECT_NE(red2.GetHashCode(), red.GetHashCode());

  EXPECT_LT(red.CompareTo(blue), 0);
  EXPECT_GT(blue.CompareTo(green), 0);
  EXPECT_TRUE(green < blue && blue >= green && red != blue);
  EXPECT_EQ(static_cast<int32_t>(blue), 2);
  EXPECT_EQ(blue.ToString(), "Blue");

  // An instance that goes leaves the registry.
  { Color passing("Passing"); }
  for (const std::string& n : Names()) EXPECT_NE(n, "Passing");
}

}  // namespace
}  // namespace jx
