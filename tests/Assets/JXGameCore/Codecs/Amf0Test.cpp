/*
 * Checks the AMF0 codec against bytes written out as hex, so a failure shows the wire form
 * directly. Values go through Amf0::Serialize and are compared as hex text, while hex input goes
 * through FromHex into Amf0::Deserialize and is checked by kind and content. Refused values and
 * damaged input must surface as CodecError. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Assets/JXGameCore/Codecs/Amf0.h"
#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Hex.h"

namespace jx {
namespace {

using test::FromHex;
using test::ToHex;

// A value with no form of its own still writes one byte, 0d, instead of throwing. In the map case,
// 03 opens the object, 0001 61 is the key with its two-byte length and no marker, 00 starts the
// double 1.0, and 0000 09 closes it.
TEST(Amf0Test, WritesEachKindByTheFirstRuleThatMatches) {
  Value map = Value::MakeMap();
  map.Entries().Set("a", Value(1));
  struct Case {
    const char* name;
    Value value;
    const char* hex;
  } cases[] = {
      {"null", Value(), "05"},
      {"true", Value(true), "0101"},
      {"text a", Value("a"), "02000161"},
      {"map a=1", map, "030001610" "03ff0000000000000000009"},
      {"integer array", Value::MakeArray({Value(1), Value(2)}), "0a00000002003ff0000000000000004000000000000000"},
      {"single through its text", Value(0.1f), "003fb999999999999a"},
      {"largest double", Value(std::numeric_limits<double>::max()), "007fefffffffffffff"},
      {"most negative double", Value(-std::numeric_limits<double>::max()), "00ffefffffffffffff"},
      {"Amf3Array is unsupported", Value(std::make_shared<Amf3Array>(1)), "0d"},
      {"list is unsupported", Value::MakeList(), "0d"},
      {"64-bit integer is unsupported", Value(7L), "0d"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToHex(Amf0::Serialize(c.value)), c.hex) << c.name;

  // An AMF3 value inside AMF0 output is prefixed by the switch marker 11; 04 05 after it is the
  // AMF3 integer 5.
  ByteStream s;
  Amf0::WriteAmf3Value(s, Value(5));
  EXPECT_EQ(ToHex(s.ToArray()), "110405");
}

TEST(Amf0Test, LongTextsTakeTheLongMarkerAndLongKeysAreRefused) {
  // 65535 is the largest length two bytes can hold. One more character needs marker 0c and a
  // four-byte length, 00010000.
  std::string limit(65535, 'x');
  std::vector<uint8_t> shortForm = Amf0::Serialize(Value(limit));
  EXPECT_EQ(ToHex({shortForm.begin(), shortForm.begin() + 3}), "02ffff");
  std::vector<uint8_t> longForm = Amf0::Serialize(Value(limit + "x"));
  EXPECT_EQ(ToHex({longForm.begin(), longForm.begin() + 5}), "0c00010000");
  EXPECT_EQ(Amf0::Deserialize(longForm).AsText().size(), 65536u);

  // Member names have only the two-byte length and no long form, so a 65536-byte key has to throw.
  Value map = Value::MakeMap();
  map.Entries().Set(limit + "x", Value(1));
  EXPECT_THROW(Amf0::Serialize(map), CodecError);
}

TEST(Amf0Test, ReadsTheSubset) {
  // An ECMA array: its count plays no part.
  Value ecma = Amf0::Deserialize(FromHex("08000000050001610101000009"));
  // The header claims five entries, yet one member followed by 000009 ends the array.
  EXPECT_EQ(ecma.AsObject()->Count(), 1u);
  EXPECT_TRUE(ecma.AsObject()->Get("a").AsBool());
  // The switch into AMF3.
  EXPECT_EQ(Amf0::Deserialize(FromHex("110405")).AsUInt32(), 5u);
  // An object end inside a strict array is a null element.
  Value arr = Amf0::Deserialize(FromHex("0a00000002090101"));
  ASSERT_EQ(arr.GetKind(), Value::Kind::Array);
  EXPECT_TRUE(arr.Items()[0].IsNull());
  EXPECT_TRUE(arr.Items()[1].AsBool());
  // A reference reads as null and leaves its index unread.
  EXPECT_TRUE(Amf0::Deserialize(FromHex("070001")).IsNull());
  // Input with no bytes at all is null, not a Truncated error.
  EXPECT_TRUE(Amf0::Deserialize({}).IsNull());
  // A repeated name replaces the earlier value.
  Value obj = Amf0::Deserialize(FromHex("03000161010100016101000000" "09"));
  EXPECT_FALSE(obj.AsObject()->Get("a").AsBool());
}

TEST(Amf0Test, DamagedInputGetsAClearError) {
  std::string deep;
  // Each repeat opens a strict array whose single element is the next one, giving 2000 levels.
  for (int i = 0; i < 2000; ++i) deep += "0a00000001";
  const struct {
    const char* name;
    std::string hex;
    CodecError::Kind kind;
  } cases[] = {
      {"negative strict-array count", "0affffffff", CodecError::Kind::Truncated},
      {"strict-array count beyond the input", "0a7fffffff05", CodecError::Kind::Truncated},
      {"long text beyond the input", "0c7fffffff41", CodecError::Kind::Truncated},
      {"short text beyond the input", "02ffff41", CodecError::Kind::Truncated},
      {"object members cut off", "030001610101", CodecError::Kind::Truncated},
      {"input ends inside a member name", "0300", CodecError::Kind::Truncated},
      {"nesting beyond the limit", deep, CodecError::Kind::TooDeep},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = FromHex(c.hex);
    try {
      // Reaching the line after this call means nothing was thrown, which fails the case by name.
      Amf0::Deserialize(bytes);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const CodecError& e) {
      EXPECT_EQ(e.GetKind(), c.kind) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace jx
