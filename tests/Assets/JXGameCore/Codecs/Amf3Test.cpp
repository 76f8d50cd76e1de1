#include <gtest/gtest.h>

#include <latch>
#include <limits>
#include <thread>
#include <vector>

#include "Assets/JXGameCore/Codecs/Amf3.h"
#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Hex.h"

namespace jx {
namespace {

using test::FromHex;
using test::ToHex;

Value MapOf(std::initializer_list<std::pair<std::string, Value>> entries) {
  Value m = Value::MakeMap();
  for (auto& [k, v] : entries) m.Entries().Set(k, v);
  return m;
}

Value DenseArray(std::initializer_list<Value> items) {
  auto a = std::make_shared<Amf3Array>(items.size());
  size_t i = 0;
  for (const Value& v : items) a->SetDense(i++, v);
  return Value(a);
}

struct EncodeCase {
  const char* name;
  Value value;
  const char* hex;
};

TEST(Amf3Test, WritesEachKindByTheFirstRuleThatMatches) {
  auto classed = std::make_shared<AmfObject>("C");
  classed->Set("k", Value(false));
  const EncodeCase cases[] = {
      {"null", Value(), "01"},
      {"true", Value(true), "03"},
      {"false", Value(false), "02"},
      {"int 5", Value(5), "0405"},
      {"int 200", Value(200), "048148"},
      {"int 536870910", Value(536870910), "04fffffffe"},
      {"int 536870911 as double", Value(536870911), "0541bfffffff000000"},
      {"int -1 as double", Value(-1), "05bff0000000000000"},
      {"uint 536870910", Value(536870910u), "04fffffffe"},
      {"uint 536870911 as double", Value(536870911u), "0541bfffffff000000"},
      {"byte", Value(uint8_t{200}), "048148"},
      {"single 0.1 as the double 0.1", Value(0.1f), "053fb999999999999a"},
      {"double keeps 15 digits", Value(0.12345678901234567), "053fbf9add3746f676"},
      // 15 digits of the largest double read beyond the range: it stays the largest, sign and all.
      {"largest double", Value(std::numeric_limits<double>::max()), "057fefffffffffffff"},
      {"most negative double", Value(-std::numeric_limits<double>::max()), "05ffefffffffffffff"},
      {"text abc", Value("abc"), "0607616263"},
      {"empty text", Value(""), "0601"},
      {"map a=1", MapOf({{"a", Value(1)}}), "0a0b010361040101"},
      {"Amf3Array [1, true]", DenseArray({Value(1), Value(true)}), "0905010401" "03"},
      {"plain array", Value::MakeArray({Value(1), Value("x")}), "090501040106037" "8"},
      {"byte array as integers", Value::MakeBytes({1, 255}), "0905010401048" "17f"},
      {"class name written", Value(classed), "0a0b0343036b0201"},
      {"empty name with a text is skipped", MapOf({{"", Value("x")}, {"a", Value()}}), "0a0b0103610101"},
      {"list is undefined", Value::MakeList({Value(1)}), "00"},
      {"64-bit integer is undefined", Value(5L), "00"},
      {"16-bit integer is undefined", Value(int16_t{5}), "00"},
      {"character is undefined", Value(u'a'), "00"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToHex(Amf3::Serialize(c.value)), c.hex) << c.name;
}

TEST(Amf3Test, RefusesWhatCannotBeReadBack) {
  EXPECT_THROW(Amf3::Serialize(MapOf({{"", Value(1)}})), CodecError);
  auto a = std::make_shared<Amf3Array>(0);
  a->SetAssociative("", Value(1));
  EXPECT_THROW(Amf3::Serialize(Value(a)), CodecError);
  // A map that holds itself.
  Value self = Value::MakeMap();
  self.Entries().Set("me", self);
  try {
    Amf3::Serialize(self);
    ADD_FAILURE() << "a cycle was written";
  } catch (const CodecError& e) {
    EXPECT_EQ(e.GetKind(), CodecError::Kind::TooDeep);
  }
  self.Entries().Set("me", Value());  // break the cycle so the map can be freed
}

TEST(Amf3Test, SealedMemberWithAnEmptyNameReadsButIsNotWrittenBack) {
  // Found by fuzzing: sealed traits may name a member "", which dynamic writing cannot carry.
  Value v = Amf3::Deserialize(FromHex("0a2303000100070200040" "0"));
  ASSERT_EQ(v.GetKind(), Value::Kind::Object);
  EXPECT_TRUE(v.AsObject()->Contains(""));
  EXPECT_THROW(Amf3::Serialize(v), CodecError);
}

TEST(Amf3Test, U29RoundTripsAtEveryLengthBoundary) {
  for (uint32_t v : {0u, 0x7Fu, 0x80u, 0x3FFFu, 0x4000u, 0x1FFFFFu, 0x200000u, 0x1FFFFFFEu}) {
    ByteStream w;
    Amf3::WriteU29(w, v);
    std::vector<uint8_t> bytes = w.ToArray();
    ByteStream r(bytes);
    EXPECT_EQ(Amf3::ReadU29(r), v);
    EXPECT_TRUE(r.AtEnd());
  }
}

TEST(Amf3Test, IntegersReadAsRawBitsAndGettersInterpretThem) {
  std::vector<uint8_t> bytes = FromHex("0a0b01036904ffffffff01");
  Value v = Amf3::Deserialize(bytes);
  const AmfObject& o = *v.AsObject();
  EXPECT_EQ(o.Get("i").AsUInt32(), 536870911u);
  EXPECT_EQ(o.GetInt("i"), -1);
  Amf3Array a(1);
  a.SetDense(0, o.Get("i"));
  EXPECT_EQ(a.GetDenseInt(0), 536870911);
}

// Copies and moves of arrays and objects, with and without named parts, hold what they were given
// and change apart from where they came from.
TEST(Amf3Test, CopiedAndMovedContainersAreTheirOwn) {
  // An array of two dense integers and a named part {"k": 1}.
  Value v = Amf3::Deserialize(FromHex("0905" "036b0401" "01" "04020403"));
  Amf3Array copy = *v.AsAmf3Array();
  copy.SetAssociative("k", Value(uint32_t{9}));
  EXPECT_EQ(v.AsAmf3Array()->GetAssociative("k").AsUInt32(), 1u);
  Amf3Array moved = std::move(copy);
  EXPECT_EQ(moved.GetAssociative("k").AsUInt32(), 9u);
  EXPECT_EQ(moved.GetDense(1).AsUInt32(), 3u);
  Amf3Array plain(2);
  EXPECT_EQ(plain.AssociativeValues().Count(), 0u);
  EXPECT_THROW(plain.GetAssociative("k"), CodecError);
  plain = moved;
  EXPECT_TRUE(plain == moved);

  AmfObject none;
  EXPECT_EQ(none.Count(), 0u);
  EXPECT_EQ(none.Find("a"), nullptr);
  EXPECT_THROW(none.Get("a"), CodecError);
  AmfObject filled = none;
  filled.Set("a", Value(true));
  EXPECT_EQ(none.Count(), 0u);
  AmfObject taken = std::move(filled);
  EXPECT_TRUE(taken.Get("a").AsBool());
  none = taken;
  EXPECT_TRUE(none == taken);
}

TEST(Amf3Test, ReadsReferencesWithinOneRead) {
  // An object with inline traits, then one that reuses them by reference (header 0x01).
  Value v = Amf3::Deserialize(FromHex("0905010a0b0103610401010a01036104" "0201"));
  const Amf3Array& a = *v.AsAmf3Array();
  EXPECT_EQ(a.GetDenseObject(0)->GetInt("a"), 1);
  EXPECT_EQ(a.GetDenseObject(1)->GetInt("a"), 2);
  EXPECT_EQ(a.GetDenseObject(1)->ClassName(), "");
  // A string written once and then referenced; the empty string never enters the table.
  Value s = Amf3::Deserialize(FromHex("0905010607616263" "0600"));
  EXPECT_EQ(s.AsAmf3Array()->GetDense(1).AsText(), "abc");
  EXPECT_THROW(Amf3::Deserialize(FromHex("09050106010600")), CodecError);
}

TEST(Amf3Test, TraitsByReferenceKeepTheirClassAndMembers) {
  // Traits 0: class "C" with sealed member a; traits 1: anonymous and dynamic. Then an object of
  // each by reference, in the other order of kinds.
  Value v = Amf3::Deserialize(FromHex("090901" "0a1303430361" "0401" "0a0b01" "0362" "0402" "01"
                                      "0a01" "0403" "0a05" "04" "0404" "01"));
  const Amf3Array& a = *v.AsAmf3Array();
  const char* classes[] = {"C", "", "C", ""};
  const char* names[] = {"a", "b", "a", "b"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    std::shared_ptr<AmfObject> o = a.GetDenseObject(i);
    EXPECT_EQ(o->ClassName(), classes[i]);
    ASSERT_EQ(o->Count(), 1u);
    EXPECT_EQ(o->GetInt(names[i]), i + 1);
  }
}

TEST(Amf3Test, ARepeatedMemberNameReplacesInPlace) {
  struct Case {
    const char* name;
    const char* hex;
    const char* members;  // name=value in order
  };
  const Case cases[] = {
      {"written twice", "0a0b01" "03610401" "03610402" "01", "a=2"},
      {"again by reference", "0a0b01" "03610401" "03620402" "000403" "01", "a=3 b=2"},
      {"sealed then dynamic", "0a1b01" "0361" "0401" "000402" "01", "a=2"},
      {"the last of four", "0a0b01" "03610401" "03620402" "03630403" "000404" "01", "a=4 b=2 c=3"},
      {"the last of five", "0a0b01" "03610401" "03620402" "03630403" "03640404" "020405" "01", "a=1 b=5 c=3 d=4"},
      // The inner object's member does not count against the outer one's.
      {"nested", "0a0b01" "0361" "0a0100040101" "03620402" "01", "a=? b=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value v = Amf3::Deserialize(FromHex(c.hex));
    std::string got;
    for (const auto& [name, item] : v.AsObject()->Members()) {
      if (!got.empty()) got += ' ';
      got += name + "=" + (item.GetKind() == Value::Kind::UInt32 ? std::to_string(item.AsUInt32()) : "?");
    }
    EXPECT_EQ(got, c.members);
  }
  // A big object (its table indexed) with one name repeated at the end.
  AmfObject o;
  for (int i = 0; i < 40; ++i) o.Set("m" + std::to_string(i), Value(i));
  std::vector<uint8_t> bytes = Amf3::Serialize(Value(std::make_shared<AmfObject>(o)));
  bytes.pop_back();
  for (uint8_t b : FromHex("056d35" "0463" "01")) bytes.push_back(b);
  Value big = Amf3::Deserialize(bytes);
  ASSERT_EQ(big.AsObject()->Count(), 40u);
  EXPECT_EQ(big.AsObject()->Members().At(5).first, "m5");
  EXPECT_EQ(big.AsObject()->GetInt("m5"), 99);
  EXPECT_EQ(big.AsObject()->GetInt("m39"), 39);
}

// A decoded object answers look-ups before its map is first asked for, and once built or changed
// reads exactly as one built by hand, also when it outlives its tree and the reads after it.
TEST(Amf3Test, ADecodedObjectReadsAsOneBuiltByHand) {
  const std::string longName = "a_member_name_longer_than_a_short_text";
  AmfObject inner;
  inner.Set("x", Value(uint32_t{7}));
  AmfObject made;
  made.Set(longName, Value(uint32_t{1}));
  made.Set("t", Value("text"));
  made.Set("o", Value(std::make_shared<AmfObject>(inner)));
  const std::vector<uint8_t> bytes = Amf3::Serialize(Value(std::make_shared<AmfObject>(made)));

  std::shared_ptr<AmfObject> kept;
  {
    Value tree = Amf3::Deserialize(bytes);
    kept = tree.AsObject();
    const AmfObject& o = *kept;
    EXPECT_EQ(o.Count(), 3u);
    EXPECT_EQ(o.GetInt(longName), 1);
    EXPECT_TRUE(o.Contains("t"));
    EXPECT_EQ(o.Find("missing"), nullptr);
    try {
      o.Get("missing");
      ADD_FAILURE() << "a missing member was found";
    } catch (const CodecError& e) {
      EXPECT_EQ(std::string(e.what()), "no member named \"missing\"");
    }
    EXPECT_EQ(o.GetObject("o")->GetInt("x"), 7);
    AmfObject copy(o);
    EXPECT_TRUE(copy == made);
  }
  // Other reads reuse the thread's tables; the names this object holds stay its own.
  for (int i = 0; i < 3; ++i) Amf3::Deserialize(Amf3::Serialize(Value(std::make_shared<AmfObject>(inner))));
  EXPECT_TRUE(*kept == made);
  EXPECT_TRUE(made == *kept);
  EXPECT_EQ(kept->Members().At(0).first, longName);

  // Const accesses on several threads at once, then a change on another thread.
  Value again = Amf3::Deserialize(bytes);
  const AmfObject& shared = *again.AsObject();
  std::vector<std::thread> readers;
  std::vector<int> agreed(4, 0);
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&shared, &made, &agreed, &longName, t] {
      agreed[t] = shared.GetInt(longName) == 1 && shared.Members() == made.Members() && shared == made;
    });
  }
  for (auto& r : readers) r.join();
  EXPECT_EQ(agreed, std::vector<int>(4, 1));
  std::shared_ptr<AmfObject> taken = again.AsObject();
  again = Value();
  std::thread writer([&taken, &longName] {
    taken->Set("t", Value(uint32_t{2}));  // replaced in place
    taken->Set("new", Value(uint32_t{3}));
    EXPECT_EQ(taken->GetInt(longName), 1);
  });
  writer.join();
  ASSERT_EQ(taken->Count(), 4u);
  EXPECT_EQ(taken->Members().At(1).first, "t");
  EXPECT_EQ(taken->GetInt("t"), 2);
  EXPECT_EQ(taken->Members().At(3).first, "new");
}

// A decoded tree whose objects built their maps on a const access, and whose values are shared
// with others, lets go of all it holds and nothing another value holds when it is dropped.
TEST(Amf3Test, ADroppedTreeLetsGoOfWhatItsObjectsBuilt) {
  AmfObject inner;
  inner.Set("x", Value(uint32_t{7}));
  AmfObject made;
  made.Set("o", Value(std::make_shared<AmfObject>(inner)));
  made.Set("e", Value(std::make_shared<Amf3Array>()));
  made.Set("p", Value(std::make_shared<AmfObject>(inner)));
  Value tree = Amf3::Deserialize(Amf3::Serialize(Value(std::make_shared<AmfObject>(made))));
  const AmfObject& root = tree.AsObjectRef();
  EXPECT_EQ(root.Members().Count(), 3u);  // the root's map, built from its pairs
  const AmfObject& built = root.Get("o").AsObjectRef();
  EXPECT_EQ(built.Members().Count(), 1u);
  Value empty = root.Get("e");
  Value pairs = root.Get("p");  // still as pairs
  tree = Value();
  EXPECT_EQ(empty.AsAmf3ArrayRef().DenseCount(), 0u);
  EXPECT_EQ(pairs.AsObjectRef().GetInt("x"), 7);
  // Nothing the tree built (the root's map) holds the array still.
  std::weak_ptr<Amf3Array> array = empty.AsAmf3Array();
  empty = Value();
  EXPECT_TRUE(array.expired());
}

// A decoded empty array is a container of its own like any other: a name set on it shows through
// every copy of its value and in no other array, and one assigned a dense part holds it until the
// tree goes.
TEST(Amf3Test, ADecodedEmptyArrayTakesNamesAndAssignmentsAsAnyArray) {
  // {"a": [], "b": []}, as the writer puts them (and puts them again, before either is asked for).
  const std::string hex = "0a0b01" "0361" "090101" "0362" "090101" "01";
  Value tree = Amf3::Deserialize(FromHex(hex));
  EXPECT_EQ(ToHex(Amf3::Serialize(tree)), hex);
  const AmfObject& root = tree.AsObjectRef();
  Value a = root.Get("a");  // a copy made before the array is first asked for
  EXPECT_EQ(a.AsAmf3ArrayRef().DenseCount(), 0u);
  EXPECT_EQ(&a.AsAmf3ArrayRef(), &root.Get("a").AsAmf3ArrayRef());
  EXPECT_EQ(a.AsAmf3Array().get(), &a.AsAmf3ArrayRef());
  EXPECT_TRUE(a.AsAmf3ArrayRef().DenseValues().empty());
  a.AsAmf3Array()->SetAssociative("k", Value(uint32_t{1}));
  EXPECT_EQ(root.Get("a").AsAmf3ArrayRef().GetAssociative("k").AsUInt32(), 1u);
  EXPECT_FALSE(root.Get("a") == root.Get("b"));
  EXPECT_TRUE(root.Get("b") == Value(std::make_shared<Amf3Array>()));
  EXPECT_EQ(root.Get("b").AsAmf3ArrayRef().AssociativeValues().Count(), 0u);
  EXPECT_THROW(a.AsAmf3ArrayRef().GetDense(0), CodecError);

  Amf3Array dense(2);
  dense.SetDense(1, Value("a text longer than a short one"));
  root.Get("b").AsAmf3ArrayRef() = dense;
  EXPECT_EQ(root.Get("b").AsAmf3ArrayRef().GetDense(1).AsText(), "a text longer than a short one");
  Amf3Array copy = root.Get("a").AsAmf3ArrayRef();
  EXPECT_TRUE(copy == a.AsAmf3ArrayRef());
  tree = Value();
  a = Value();
  EXPECT_EQ(copy.DenseCount(), 0u);
  EXPECT_EQ(copy.GetAssociative("k").AsUInt32(), 1u);
}

// A decoded object moved or assigned from holds its members wherever it went, when the tree it came
// from is gone; one assigned to lets go of its own.
TEST(Amf3Test, ADecodedObjectMovedOrAssignedKeepsItsMembers) {
  AmfObject inner;
  inner.Set("x", Value(uint32_t{7}));
  AmfObject made;
  made.Set("o", Value(std::make_shared<AmfObject>(inner)));
  made.Set("t", Value("a text longer than a short one"));
  const std::vector<uint8_t> bytes = Amf3::Serialize(Value(std::make_shared<AmfObject>(made)));

  Value tree = Amf3::Deserialize(bytes);
  AmfObject taken = std::move(tree.AsObjectRef());
  EXPECT_EQ(tree.AsObjectRef().Count(), 0u);
  tree = Value();
  EXPECT_TRUE(taken == made);
  EXPECT_EQ(taken.GetObject("o")->GetInt("x"), 7);

  Value to = Amf3::Deserialize(bytes);
  Value from = Amf3::Deserialize(Amf3::Serialize(Value(std::make_shared<AmfObject>(inner))));
  to.AsObjectRef() = std::move(from.AsObjectRef());
  from = Value();
  EXPECT_TRUE(to.AsObjectRef() == inner);
  to.AsObjectRef() = std::move(taken);  // and back into a decoded one
  EXPECT_TRUE(to.AsObjectRef() == made);
  to.AsObjectRef() = AmfObject();
  EXPECT_EQ(to.AsObjectRef().Count(), 0u);
}

// A long text read once and then by reference gives the same text in each place, and each keeps
// it when the others and the tree are gone, on whichever thread lets go last.
TEST(Amf3Test, ALongTextRepeatedByReferenceOutlivesItsTree) {
  const std::string text = "a text too long to be held within its own value";
  ByteStream w;
  for (uint8_t b : FromHex("0907" "01" "06")) w.WriteByte(b);  // three dense elements, the first a text
  Amf3::WriteString(w, text);
  for (uint8_t b : FromHex("0600" "0600")) w.WriteByte(b);  // text reference 0, twice
  const std::vector<uint8_t> bytes = w.TakeArray();
  Value first, last;
  {
    Value tree = Amf3::Deserialize(bytes);
    const Amf3Array& a = *tree.AsAmf3Array();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(a.GetDense(i).AsText(), text);
    first = a.GetDense(0);
    last = a.GetDense(2);
  }
  std::thread other([moved = std::move(first), &text] { EXPECT_EQ(moved.AsText(), text); });
  other.join();
  EXPECT_EQ(last.AsText(), text);
}

// A short text read once and then by reference, as an element and as a member, gives the same text
// in each place, and each keeps it when the others and the tree are gone.
TEST(Amf3Test, AShortTextRepeatedByReferenceOutlivesItsTree) {
  // [ "short", "short", {a: "short"}, "short" ] with the repeats by reference
  const std::vector<uint8_t> bytes = FromHex("0909" "01" "060b" "73686f7274" "0600" "0a0b01" "0361" "0600" "01" "0600");
  Value element, member;
  {
    Value tree = Amf3::Deserialize(bytes);
    const Amf3Array& a = *tree.AsAmf3Array();
    for (size_t i : {0, 1, 3}) EXPECT_EQ(a.GetDense(i).AsText(), "short") << i;
    EXPECT_EQ(a.GetDense(2).AsObjectRef().Get("a").AsText(), "short");
    element = a.GetDense(1);
    member = a.GetDense(2).AsObjectRef().Get("a");
  }
  std::thread other([moved = std::move(element)] { EXPECT_EQ(moved.AsText(), "short"); });
  other.join();
  EXPECT_EQ(member.AsText(), "short");
}

// A decoded longer text gives one and the same std::string to every caller, however many threads
// ask for it first at once, and compares and writes as the text it is.
TEST(Amf3Test, ALongTextAskedForOnSeveralThreadsAtOnceIsOneText) {
  const std::string text = "a text too long to be held within its own value, \xE2\x9C\x93";
  ByteStream w;
  for (uint8_t b : FromHex("0905" "01" "06")) w.WriteByte(b);
  Amf3::WriteString(w, text);
  for (uint8_t b : FromHex("0600")) w.WriteByte(b);
  const std::vector<uint8_t> bytes = w.TakeArray();
  Value tree = Amf3::Deserialize(bytes);
  const Value& a = tree.AsAmf3Array()->GetDense(0);
  const Value& b = tree.AsAmf3Array()->GetDense(1);
  EXPECT_EQ(a.TextView(), text);
  EXPECT_EQ(a, Value(text));
  EXPECT_EQ(Value(text), b);
  std::vector<const std::string*> seen(4, nullptr);
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&seen, &a, &b, t] { seen[t] = &(t % 2 ? a : b).AsText(); });
  }
  for (auto& r : readers) r.join();
  for (const std::string* s : seen) {
    EXPECT_EQ(s, seen[0]);
    EXPECT_EQ(*s, text);
  }
  // Written from its bytes, as a text made from a std::string is.
  EXPECT_EQ(Amf3::Serialize(tree), Amf3::Serialize(Value::MakeArray({Value(text), Value(text)})));
}

// A decoded object or array hands every caller, on whichever threads ask first at once, one and
// the same shared_ptr; what it points at lives as long as that or any value holding it does.
TEST(Amf3Test, ADecodedContainerHandsOutOneSharedPtr) {
  // Three dense elements: an object {"a": 1}, a reference to it, and an empty array.
  const std::vector<uint8_t> bytes = FromHex("0907" "01" "0a0b01" "0361" "0401" "01" "0a00" "090101");
  std::shared_ptr<AmfObject> taken;
  std::shared_ptr<Amf3Array> array;
  Value last;
  // Several trees, so that the askers meet at the first ask more than once.
  for (int round = 0; round < 16; ++round) {
    Value tree = Amf3::Deserialize(bytes);
    const Amf3Array& a = tree.AsAmf3ArrayRef();
    std::vector<const std::shared_ptr<AmfObject>*> seen(4, nullptr);
    std::vector<const std::shared_ptr<Amf3Array>*> seenArrays(4, nullptr);
    std::latch start(4);
    std::vector<std::thread> askers;
    for (int t = 0; t < 4; ++t) {
      askers.emplace_back([&, t] {
        start.arrive_and_wait();
        seen[t] = &a.GetDense(t % 2).AsObject();
        seenArrays[t] = &a.GetDense(2).AsAmf3Array();
      });
    }
    for (auto& r : askers) r.join();
    for (int t = 0; t < 4; ++t) {
      EXPECT_EQ(seen[t], seen[0]);
      EXPECT_EQ(seenArrays[t], seenArrays[0]);
    }
    EXPECT_EQ(seen[0]->get(), &a.GetDense(1).AsObjectRef());
    EXPECT_EQ(a.GetDenseObject(1), *seen[0]);
    taken = *seen[0];
    array = a.GetDenseArray(2);
    last = a.GetDense(0);
  }
  // The tree is gone: the value and the shared_ptrs taken still reach the object, and a value
  // made from a shared_ptr is the same object.
  Value again(taken);
  std::thread writer([&taken] { taken->Set("b", Value(uint32_t{2})); });
  writer.join();
  EXPECT_EQ(last.AsObjectRef().GetInt("b"), 2);
  EXPECT_EQ(&again.AsObjectRef(), taken.get());
  EXPECT_TRUE(last == again);
  taken.reset();
  last = Value();
  EXPECT_EQ(again.AsObject()->GetInt("a"), 1);
  EXPECT_EQ(array->DenseCount(), 0u);
}

TEST(Amf3Test, UnsupportedMarkersConsumeNothingFurther) {
  // The date marker reads as null and the next element starts right after it.
  Value v = Amf3::Deserialize(FromHex("09050108" "0405"));
  EXPECT_TRUE(v.AsAmf3Array()->GetDense(0).IsNull());
  EXPECT_EQ(v.AsAmf3Array()->GetDense(1).AsUInt32(), 5u);
  EXPECT_TRUE(Amf3::Deserialize(FromHex("0c0b68656c6c6f")).IsNull());
}

TEST(Amf3Test, ReadsPastTheEndAsTheStreamDefines) {
  EXPECT_TRUE(Amf3::Deserialize({}).IsNull());
  ByteStream empty;
  EXPECT_TRUE(Amf3::Read(empty).IsNull());
  // A double cut short is zero-filled.
  EXPECT_EQ(Amf3::Deserialize(FromHex("053ff0")).AsDouble(), 1.0);
  // Trailing bytes are ignored.
  EXPECT_EQ(Amf3::Deserialize(FromHex("0401ffff")).AsUInt32(), 1u);
  // Dense elements past the end are null.
  Value v = Amf3::Deserialize(FromHex("09070104" "07"));
  EXPECT_EQ(v.AsAmf3Array()->GetDense(0).AsUInt32(), 7u);
  EXPECT_TRUE(v.AsAmf3Array()->GetDense(2).IsNull());
}

TEST(Amf3Test, AValueReadsAlikeAtTheEndOfTheInputAndWithBytesAfterIt) {
  // Values near the end are read byte by byte, others with the bytes they need taken at once.
  // Each is {a: {a: x}}, the inner name a reference, short enough to be read near the end
  // throughout.
  const char* documents[] = {
      "0a0b01" "0361" "0a01" "00" "04" "81808001" "01" "01",          // a four-byte integer
      "0a0b01" "0361" "0a01" "00" "05" "3ff0000000000000" "01" "01",  // 1.0
      "0a0b01" "0361" "0a01" "00" "03" "01" "01",                     // true
      "0a0b01" "0361" "0a01" "00" "090101" "01" "01",                 // []
      "0a0b01" "0361" "0a01" "00" "06" "056869" "01" "01",            // "hi"
      "0a0b01" "0361" "0a01" "00" "0a0101" "01" "01",                 // {}
      "0a0b01" "0361" "0a01" "00" "0903" "00" "0403" "01" "04" "7f" "01" "01",  // [127] with a: 3
      "0907" "01" "04" "ffffffff" "090101" "0a0b0101",                // [an integer, [], {}]
  };
  for (const char* hex : documents) {
    std::vector<uint8_t> bytes = FromHex(hex);
    ByteStream alone(bytes);
    Amf3ReadContext aloneContext;
    Value read = Amf3::ReadValue(alone, aloneContext);
    EXPECT_TRUE(alone.AtEnd()) << hex;
    std::vector<uint8_t> padded = bytes;
    padded.resize(bytes.size() + 24, 0x01);
    ByteStream followed(padded);
    Amf3ReadContext followedContext;
    EXPECT_TRUE(Amf3::ReadValue(followed, followedContext) == read) << hex;
    EXPECT_EQ(followed.Position(), bytes.size()) << hex;
    EXPECT_EQ(followed.BudgetLeft() - alone.BudgetLeft(), 24u * 256) << hex;  // the same units drawn
  }
}

TEST(Amf3Test, InvalidUtf8BecomesTheReplacementCharacter) {
  Value v = Amf3::Deserialize(FromHex("0609" "61ff62c3"));
  EXPECT_EQ(v.AsText(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

// A byte beyond ASCII at each place of texts of every length around the word size is found (and
// repaired), as a text and as a member name.
TEST(Amf3Test, AnInvalidByteAnywhereInATextIsRepaired) {
  for (size_t n = 1; n <= 20; ++n) {
    for (size_t at = 0; at < n; ++at) {
      std::string text(n, 'a');
      text[at] = '\xFF';
      std::string expected = text.substr(0, at) + "\xEF\xBF\xBD" + text.substr(at + 1);
      std::vector<uint8_t> bytes = {0x06, static_cast<uint8_t>(n * 2 + 1)};
      bytes.insert(bytes.end(), text.begin(), text.end());
      EXPECT_EQ(Amf3::Deserialize(bytes).AsText(), expected) << n << " " << at;
      std::vector<uint8_t> object = {0x0A, 0x0B, 0x01, static_cast<uint8_t>(n * 2 + 1)};
      object.insert(object.end(), text.begin(), text.end());
      object.insert(object.end(), {0x03, 0x01});
      EXPECT_TRUE(Amf3::Deserialize(object).AsObjectRef().Contains(expected)) << n << " " << at;
    }
  }
}

struct DamagedCase {
  const char* name;
  std::string hex;
  CodecError::Kind kind;
};

TEST(Amf3Test, DamagedInputGetsAClearError) {
  std::string deep;
  for (int i = 0; i < 2000; ++i) deep += "0903" "01";
  // Each object repeats the previous one twice: the expansion doubles at every step.
  std::string bomb = "097f01" "0a0b01036106037801";
  for (int k = 1; k < 40; ++k) {
    char ref[3];
    std::snprintf(ref, sizeof ref, "%02x", (k - 1) * 2);
    bomb += std::string("0a01") + "00" + "0a" + ref + "02" + "0a" + ref + "01";
  }
  const DamagedCase cases[] = {
      {"text longer than the input", "06ffffff7f", CodecError::Kind::Truncated},
      {"dense count beyond the input", "09ffffff7f01", CodecError::Kind::Truncated},
      {"sealed count beyond the input", "0affffff7301", CodecError::Kind::Truncated},
      {"object members cut off", "0a0b0103610401", CodecError::Kind::Truncated},
      {"named array part cut off", "09010361" "0401", CodecError::Kind::Truncated},
      {"string reference beyond the table", "0602", CodecError::Kind::IndexOutOfRange},
      {"object reference beyond the table", "0a00", CodecError::Kind::IndexOutOfRange},
      {"traits reference beyond the table", "0a05", CodecError::Kind::IndexOutOfRange},
      {"an object that refers to itself", "0a0b0103660a0001", CodecError::Kind::IndexOutOfRange},
      {"nesting beyond the limit", deep, CodecError::Kind::TooDeep},
      {"references that expand exponentially", bomb, CodecError::Kind::TooLarge},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = FromHex(c.hex);
    try {
      Amf3::Deserialize(bytes);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const CodecError& e) {
      EXPECT_EQ(e.GetKind(), c.kind) << c.name << ": " << e.what();
    }
  }
}

// Each read numbers its texts and traits afresh: a member name's reference to a place that named a
// member in the thread's previous read, but lies beyond the texts of its own, is damaged input, as
// is a reference to traits only the previous read had. Bytes follow the value, so that its members
// are read where the input has room.
TEST(Amf3Test, AReferenceReachesOnlyTheTextsAndTraitsOfItsOwnRead) {
  const std::string padding(48, '0');
  // {a: 1, b: {a: 2}}: the texts a and b, both names.
  Value first = Amf3::Deserialize(FromHex("0a0b01" "0361" "0401" "0362" "0a01" "00" "0402" "01" "01" + padding));
  EXPECT_EQ(first.AsObjectRef().GetObject("b")->Get("a").AsUInt32(), 2u);
  // {x: {<text 1>: 2}}, where this read has read the one text x.
  const std::vector<uint8_t> second = FromHex("0a0b01" "0378" "0a01" "02" "0402" "01" "01" + padding);
  try {
    Amf3::Deserialize(second);
    ADD_FAILURE() << "no error";
  } catch (const CodecError& e) {
    EXPECT_EQ(e.GetKind(), CodecError::Kind::IndexOutOfRange) << e.what();
  }
  // {a: {}} where the traits of the inner object are those of the outer, and then {}, by those.
  Amf3::Deserialize(FromHex("0a0b01" "0361" "0a0101" "01" + padding));
  try {
    Amf3::Deserialize(FromHex("0a0101" + padding));
    ADD_FAILURE() << "no error";
  } catch (const CodecError& e) {
    EXPECT_EQ(e.GetKind(), CodecError::Kind::IndexOutOfRange) << e.what();
  }
  // A text read as a value and named by reference later is a name from then on, for the fast path
  // too: {t: "a", <text 1>: 1, u: {<text 1>: 2}}.
  Value v = Amf3::Deserialize(
      FromHex("0a0b01" "0374" "060361" "02" "0401" "0375" "0a01" "02" "0402" "01" "01" + padding));
  EXPECT_EQ(v.AsObjectRef().Get("a").AsUInt32(), 1u);
  EXPECT_EQ(v.AsObjectRef().GetObject("u")->Get("a").AsUInt32(), 2u);
}

// A read that fails holds members of the objects it was inside of: it lets go of each once, on the
// thread's own tables and on a context of the caller's.
TEST(Amf3Test, AFailedReadLetsGoOfWhatItGathered) {
  const std::string longText = "0621" "30313233343536373839616263646566";  // sixteen bytes
  const struct {
    const char* name;
    std::string hex;
  } cases[] = {
      {"objects within objects", "0a0b01" "0361" "0a0b01" "0362" "0a0b01" "0363" "0401"},
      {"a text and an array", "0a0b01" "0361" + longText + "0362" "0903010401" "0363"},
      {"empty arrays, as members and as elements", "0a0b01" "0361" "090101" "0362" "0905" "01" "090101" "090101" "0363"},
      {"an object of many members", [] {
         std::string hex = "0a0b01";
         for (int i = 0; i < 70; ++i) {
           char name[8];
           std::snprintf(name, sizeof name, "05%02x%02x", 0x61 + i / 26, 0x61 + i % 26);
           hex += std::string(name) + "0a0b01" "0378" "0401" "01";
         }
         return hex + "0379";
       }()},
      {"a repeated name", "0a0b01" "0361" "0a0b01" "0378" "0401" "01" "0000" "0a0b01" "0379" "0402" "01" "0362"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = FromHex(c.hex);
    EXPECT_THROW(Amf3::Deserialize(bytes), CodecError);
    Amf3ReadContext context;
    ByteStream s(bytes);
    EXPECT_THROW(Amf3::ReadValue(s, context), CodecError);
  }

  // The object read whole before the failure is the table's, and a later read's, until both let go.
  std::weak_ptr<AmfObject> inner;
  {
    Amf3ReadContext context;
    const std::vector<uint8_t> cut = FromHex("0a0b01" "0361" "0a0b01" "0362" "0405" "01" "0363");
    ByteStream s(cut);
    EXPECT_THROW(Amf3::ReadValue(s, context), CodecError);
    const std::vector<uint8_t> reference = FromHex("0a00");
    ByteStream again(reference);
    Value v = Amf3::ReadValue(again, context);
    EXPECT_EQ(v.AsObject()->GetInt("b"), 5);
    inner = v.AsObject();
  }
  EXPECT_TRUE(inner.expired());
}

TEST(Amf3Test, ValueModelGettersAndErrors) {
  AmfObject o;
  o.Set("n", Value());
  o.Set("d", Value(2.5));
  o.Set("t", Value("41"));
  o.Set("b", Value(true));
  o.Set("d", Value(3.5));  // replaces in place
  EXPECT_EQ(o.Members().At(1).first, "d");
  EXPECT_EQ(o.GetInt("d"), 4);  // halves to even
  EXPECT_EQ(o.GetInt("t"), 41);
  EXPECT_EQ(o.GetInt("n"), 0);
  EXPECT_EQ(o.GetString("b"), "True");
  EXPECT_EQ(o.GetObject("t"), nullptr);
  EXPECT_THROW(o.GetString("n"), CodecError);
  EXPECT_THROW(o.GetInt("missing"), CodecError);
  EXPECT_EQ(o.ToString(), "AmfObject (4 members)");

  Amf3Array a(2);
  EXPECT_THROW(a.SetDense(2, Value(1)), CodecError);
  EXPECT_THROW(a.GetAssociative("x"), CodecError);
  EXPECT_EQ(a.GetDenseInt(0), 0);
  a.SetAssociative("x", Value(1));
  EXPECT_EQ(a.ToString(), "Amf3Array (2 dense, 1 associative)");
}

TEST(Amf3Test, ManyMembersStayLinear) {
  // Decoding and looking up thousands of members goes through the map's index.
  AmfObject o;
  for (int i = 0; i < 20000; ++i) o.Set("m" + std::to_string(i), Value(i));
  std::vector<uint8_t> bytes = Amf3::Serialize(Value(std::make_shared<AmfObject>(o)));
  Value back = Amf3::Deserialize(bytes);
  ASSERT_EQ(back.AsObject()->Count(), 20000u);
  EXPECT_EQ(back.AsObject()->GetInt("m19999"), 19999);
  EXPECT_EQ(back.AsObject()->Members().At(7).first, "m7");
}

// An object that a repeated name replaces is still the one a later reference names.
TEST(Amf3Test, AReplacedObjectCanStillBeReferred) {
  const struct {
    const char* name;
    const char* hex;
  } cases[] = {
      {"member", "090501" "0a0b01" "0361" "0a01" "0362" "0405" "01" "00" "0402" "01" "0a00"},
      {"named array element", "090501" "0901" "0378" "0a0b01" "0362" "0405" "01" "00" "0401" "01" "0a00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value v = Amf3::Deserialize(FromHex(c.hex));
    std::shared_ptr<AmfObject> referred = v.AsAmf3Array()->GetDenseObject(1);
    ASSERT_TRUE(referred);
    EXPECT_EQ(referred->GetInt("b"), 5);
    v = Value();
    EXPECT_EQ(referred->GetInt("b"), 5);  // it outlives its tree
  }
}

}  // namespace
}  // namespace jx
