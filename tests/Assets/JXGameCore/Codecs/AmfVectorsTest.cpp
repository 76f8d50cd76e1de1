// The AMF vectors of three independent implementations' test suites (vectors/amf3.tsv and
// amf0.tsv of the shared folder): every row inside the codecs' subset decodes to its value, and
// every canonical row the writer can produce encodes to its bytes. The rows outside are named below
// with the reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "AmfNotation.h"
#include "Assets/JXGameCore/Codecs/Amf0.h"
#include "Assets/JXGameCore/Codecs/Amf3.h"
#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/Convert.h"
#include "Assets/JXGameCore/Codecs/ServerJson.h"
#include "Hex.h"

namespace jx {
namespace {

using test::FromHex;
using test::Node;
using test::NodePtr;
using test::ToHex;

struct Row {
  // Counted from 1 and including comments and blank lines, so a failure points at the right place
  // in the table.
  int line;
  std::string description, hex, value;
  bool decodeOnly() const { return description.find("[decode-only]") != std::string::npos; }
};

// An absent file gives nullopt rather than an empty list, which lets CheckTable skip the test
// instead of failing its counts.
std::optional<std::vector<Row>> ReadRows(const char* name) {
  std::filesystem::path path = std::filesystem::path(TAPCLIMB_SHARED_DIR) / "vectors" / name;
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<Row> rows;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    // The columns are description, hex and value. For "a<tab>01<tab>null" a is 1 and b is 4, so
    // the hex is the 4 - 1 - 1 = 2 characters from offset 2. The value runs to the end of the line
    // and may hold further tabs.
    size_t a = line.find('\t'), b = line.find('\t', a + 1);
    rows.push_back({number, line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  return rows;
}

// Constructors of kinds the codecs read as null without consuming their bytes.
bool HoldsUnsupportedKind(const NodePtr& n) {
  // The three names let through are wrappers, judged by their arguments below. A bare hex body is
  // also a Call, with the hex as its name, so it counts as unsupported.
  if (n->type == Node::Type::Call && n->text != "AMF3" && n->text != "Stream" && n->text != "ECMA") return true;
  for (auto& i : n->items) if (HoldsUnsupportedKind(i)) return true;
  for (auto& [k, v] : n->members) if (HoldsUnsupportedKind(v)) return true;
  for (auto& [k, v] : n->sealed) if (HoldsUnsupportedKind(v)) return true;
  return false;
}

// What the reader gives for a notation; references resolve in the standard's numbering of the
// object table (containers in order of first appearance).
struct Expectation {
  bool amf0;
  // One slot for each container begun so far. A slot stays empty while its container is still
  // being built.
  std::vector<std::optional<Value>> table;

  Value Build(const NodePtr& n) {
    switch (n->type) {
      case Node::Type::Undefined:
      case Node::Type::Null: return {};
      case Node::Type::True: return true;
      case Node::Type::False: return false;
      // AMF3 integers have 29 bits and the reader hands them over unsigned, so the notation's -1
      // is expected as 0x1FFFFFFF, or 536870911.
      case Node::Type::Integer: return static_cast<uint32_t>(n->integer & 0x1FFFFFFF);
      case Node::Type::Double: return n->number;
      case Node::Type::String: return n->text;
      case Node::Type::Ref: {
        size_t i = static_cast<size_t>(n->integer);
        // A cyclic value reaches its own empty slot here. CheckTable calls Build outside its try
        // block, so such a row must be in an exception list or the throw ends the whole test.
        if (i >= table.size() || !table[i]) throw std::runtime_error("reference to an incomplete value");
        return *table[i];
      }
      case Node::Type::Dense:
      case Node::Type::Mixed: {
        // The slot is taken before the children are built, so a parent is numbered ahead of them:
        // in [[1],$ref1] the outer array is 0 and the inner one 1. An index is kept, not a
        // reference, because building the children can reallocate the table.
        size_t slot = Reserve();
        Value v;
        if (amf0) {
          ValueList items;
          for (auto& i : n->items) items.push_back(Build(i));
          v = Value::MakeArray(std::move(items));
        } else {
          auto a = std::make_shared<Amf3Array>(n->items.size());
          // Named members come before dense items because AMF3 stores them in that order, and the
          // reference numbers depend on it.
          for (auto& [k, m] : n->members) a->SetAssociative(k, Build(m));
          for (size_t i = 0; i < n->items.size(); ++i) a->SetDense(i, Build(n->items[i]));
          v = Value(a);
        }
        table[slot] = v;
        return v;
      }
      case Node::Type::Object: {
        size_t slot = Reserve();
        auto o = std::make_shared<AmfObject>(n->text);
        // Sealed members go first for the same reason: their values precede the dynamic ones in
        // the encoding.
        for (auto& [k, m] : n->sealed) o->Set(k, Build(m));
        for (auto& [k, m] : n->members) o->Set(k, Build(m));
        table[slot] = Value(o);
        return Value(o);
      }
      case Node::Type::Call:
        // The wrapper leaves no trace in the expected value and takes no slot itself. A missing
        // argument makes at throw.
        if (n->text == "ECMA") return Build(n->items.at(0));
        if (n->text == "AMF3") {
          // The switch to AMF3 starts its own table, so references inside count from 0 again and
          // the outer numbering does not move.
          Expectation inner{false, {}};
          return inner.Build(n->items.at(0));
        }
        break;
    }
    throw std::runtime_error("no expectation for " + n->text);
  }

  // Returns the index of a new empty slot, which Build fills once the container is complete.
  size_t Reserve() {
    table.emplace_back();
    return table.size() - 1;
  }
};

// The value the writer is given to produce a row's bytes, or the reason it cannot.
struct WriterInput {
  bool amf0;
  // The first reason met while building, empty as long as nothing was refused.
  std::string cannot;

  // Returns nullopt as soon as some part cannot be written. The refusal deepest in the tree has
  // already recorded its reason through No, so the callers above only pass the nullopt on.
  std::optional<Value> Build(const NodePtr& n) {
    switch (n->type) {
      case Node::Type::Undefined:
        if (amf0) return No("the writer never emits AMF0 undefined");
        return Value(0L);  // a kind without an AMF3 encoding is written as undefined
      case Node::Type::Null: return Value();
      case Node::Type::True: return Value(true);
      case Node::Type::False: return Value(false);
      case Node::Type::Integer:
        // The upper bound is 2^29 - 2, so 536870911 is refused although it fits in 29 bits.
        // Negative numbers are refused too, while Expectation accepts them in its masked form.
        if (n->integer < 0 || n->integer > 536870910) return No("integers outside 0..536870910 are written as doubles");
        return Value(static_cast<int32_t>(n->integer));
      case Node::Type::Double:
        // 0.1 + 0.2 becomes 0.3 at 15 digits, a different double, so such a row cannot give its
        // bytes. NaN is let through first because it compares unequal even to itself and would
        // always be refused.
        if (!std::isnan(n->number) && Convert::RoundTripGeneral(n->number) != n->number) {
          return No("the writer keeps 15 significant digits");
        }
        return Value(n->number);
      case Node::Type::String: return Value(n->text);
      case Node::Type::Ref: return No("the writer never emits references");
      case Node::Type::Dense:
      case Node::Type::Mixed: {
        if (amf0) {
          ValueList items;
          for (auto& i : n->items) {
            auto v = Build(i);
            if (!v) return std::nullopt;
            items.push_back(*v);
          }
          return Value::MakeArray(std::move(items));
        }
        // The same container as in Expectation, but a child that cannot be written abandons the
        // whole array.
        auto a = std::make_shared<Amf3Array>(n->items.size());
        for (auto& [k, m] : n->members) {
          auto v = Build(m);
          if (!v) return std::nullopt;
          a->SetAssociative(k, *v);
        }
        for (size_t i = 0; i < n->items.size(); ++i) {
          auto v = Build(n->items[i]);
          if (!v) return std::nullopt;
          a->SetDense(i, *v);
        }
        return Value(a);
      }
      case Node::Type::Object: {
        // A plain {...} passes, since the parser marks it as dynamic. An Obj(...) passes only with
        // a dynamic part, which may be empty, and without sealed members.
        if (!n->sealed.empty() || !n->hasDynamic) return No("the writer writes dynamic members only");
        if (amf0 && !n->text.empty()) return No("the writer writes no AMF0 class names");
        auto o = std::make_shared<AmfObject>(n->text);
        for (auto& [k, m] : n->members) {
          auto v = Build(m);
          if (!v) return std::nullopt;
          o->Set(k, *v);
        }
        return Value(o);
      }
      case Node::Type::Call:
        if (n->text == "ECMA") return No("the writer writes maps as AMF0 objects");
        // AMF3(...) and Stream(...) end up here when nested inside a value. Only Bytes can write
        // them, at the top level or as a stream item.
        break;
    }
    return No("outside the subset");
  }

  // Keeps an earlier reason, so the one reported belongs to the first refusal and not to a
  // container around it.
  std::optional<Value> No(const char* why) {
    if (cannot.empty()) cannot = why;
    return std::nullopt;
  }

  // The bytes for a top-level notation (several for a stream, the AMF3 switch in AMF0).
  std::optional<std::vector<uint8_t>> Bytes(const NodePtr& n) {
    // The items are encoded one by one and joined. One item that cannot be written drops the bytes
    // of the whole stream.
    if (n->type == Node::Type::Call && n->text == "Stream") {
      std::vector<uint8_t> all;
      for (auto& item : n->items) {
        auto b = Bytes(item);
        if (!b) return std::nullopt;
        all.insert(all.end(), b->begin(), b->end());
      }
      return all;
    }
    if (amf0 && n->type == Node::Type::Call && n->text == "AMF3") {
      // The payload follows the AMF3 rules, so it needs a builder of its own with amf0 off:
      // undefined, for example, can be written there but not in plain AMF0. The inner reason is
      // replaced by a general one.
      WriterInput inner{false, {}};
      auto v = inner.Build(n->items.at(0));
      if (!v) {
        No("outside the subset");
        return std::nullopt;
      }
      ByteStream s;
      Amf0::WriteAmf3Value(s, *v);
      return s.ToArray();
    }
    auto v = Build(n);
    if (!v) return std::nullopt;
    return amf0 ? Amf0::Serialize(*v) : Amf3::Serialize(*v);
  }
};

// A row matches when its description contains the text, so a fragment that is too short would
// silently exclude other rows as well.
struct Exception {
  const char* description;  // a unique part of the row's description
  const char* reason;
};

// Rows whose values the subset reads otherwise than the standard.
const Exception kAmf3Outside[] = {
    {"array then array reference", "arrays take no place in the object table and are always read inline"},
    {"two arrays then refs to each", "arrays take no place in the object table and are always read inline"},
    {"array references inside array", "arrays take no place in the object table and are always read inline"},
    {"distinct empty arrays each get", "arrays take no place in the object table and are always read inline"},
    {"object references inside nested arrays", "arrays take no slot in the object table, so indexes differ"},
    {"cyclic graph", "an object enters the table only once complete, so it cannot refer to itself"},
    {"self reference", "an object enters the table only once complete, so it cannot refer to itself"},
    {"sealed prop + dynamic prop share", "objects are numbered once complete, so the inner one is 0, not 1"},
    {"Flash-written array of objects", "arrays take no slot in the object table, so indexes differ"},
};
// A row listed as outside is skipped before its bytes are used, in both directions. One listed as
// unwritable is still decoded.
const Exception kAmf0Outside[] = {
    {"same array twice", "the reference marker reads as null and leaves its index unread"},
    {"object reference inside nested array", "the reference marker reads as null and leaves its index unread"},
    {"ECMA array (count 0) reference", "the reference marker reads as null and leaves its index unread"},
    {"reference (0x07) to earlier object", "the reference marker reads as null and leaves its index unread"},
};
// Canonical rows the writer produces otherwise.
const Exception kAmf3Unwritable[] = {
    {"string refs inside array and as object key", "the writer never emits string references"},
    {"UTF-8 string reference", "the writer never emits string references"},
    {"mixed array; value uses string ref", "the writer never emits string references"},
    {"string reference across two top-level values", "the writer never emits string references"},
    {"numeric-looking key \"42\"", "the writer never emits string references"},
    {"trait reference: 2nd object of same class", "the writer never emits traits references"},
    {"trait ref of typed dynamic class", "the writer never emits string or traits references"},
};

// Gives the reason of the first entry that matches, or null. CheckTable uses it only as a yes or
// no.
const char* Listed(const Row& row, std::span<const Exception> list) {
  for (const Exception& e : list) {
    if (row.description.find(e.description) != std::string::npos) return e.reason;
  }
  return nullptr;
}

// Runs each row through up to two checks: the bytes must decode to the value Expectation builds,
// and the value WriterInput builds must encode to the bytes. The notation is parsed before a row
// can be skipped, so a row outside the subset must still be readable.
void CheckTable(const char* file, bool amf0, std::span<const Exception> outside,
                std::span<const Exception> unwritable) {
  auto rows = ReadRows(file);
  // The skip returns from this function only. The tests that call it do nothing afterwards, so
  // they end as skipped.
  if (!rows) GTEST_SKIP() << "the shared vectors (" << TAPCLIMB_SHARED_DIR << "/vectors/" << file << ") are absent";
  int decoded = 0, encoded = 0;
  for (const Row& row : *rows) {
    SCOPED_TRACE(std::string(file) + ":" + std::to_string(row.line) + " " + row.description);
    NodePtr node = test::ParseNotation(row.value);
    if (HoldsUnsupportedKind(node) || Listed(row, outside)) continue;
    std::vector<uint8_t> bytes = FromHex(row.hex);

    // Decode: a stream shares one read context (AMF3) or one stream (AMF0).
    Expectation expectation{amf0, {}};
    // A stream is split into its items so that each is read and compared in turn; another row
    // becomes a list of one.
    std::vector<NodePtr> values = node->type == Node::Type::Call && node->text == "Stream"
                                      ? node->items
                                      : std::vector<NodePtr>{node};
    ByteStream s(bytes);
    // The stream, this context and the expectation live outside the loop because a later value of
    // a stream may refer to an object of an earlier one. Fresh ones for each value would restart
    // the numbering.
    Amf3ReadContext context;
    for (const NodePtr& n : values) {
      Value expected = expectation.Build(n);
      Value actual;
      try {
        actual = amf0 ? Amf0::Read(s) : Amf3::ReadValue(s, context);
      } catch (const CodecError& e) {
        ADD_FAILURE() << "decode failed: " << e.what();
        // After a failed decode the read position means nothing, so the remaining values of the
        // stream are not tried.
        break;
      }
      EXPECT_TRUE(actual == expected) << "decoded value differs from " << row.value;
    }
    ++decoded;

    if (row.decodeOnly() || Listed(row, unwritable)) continue;
    WriterInput input{amf0, {}};
    auto written = input.Bytes(node);
    if (!written) continue;  // the writer cannot produce these bytes: input.cannot says why
    EXPECT_EQ(ToHex(*written), ToHex(bytes));
    ++encoded;
  }
  // Rows are skipped quietly in several places, so without these two checks a table with nothing
  // left to test would pass.
  EXPECT_GT(decoded, 0);
  EXPECT_GT(encoded, 0);
}

// A peer encoder's AMF3 of a JSON document (bench-data/*.amf3) reads as the same tree as the
// document itself: objects as members in order, arrays as their dense part, integers by their
// two's-complement value.
bool SameTree(const Value& amf, const Value& json, std::string& where) {
  using Kind = Value::Kind;
  switch (amf.GetKind()) {
    case Kind::Object: {
      // A mismatch in kind or size breaks out to the final return false and leaves where as it is.
      // The callers then add their own step.
      if (json.GetKind() != Kind::Map || amf.AsObject()->Count() != json.Entries().Count()) break;
      size_t i = 0;
      for (const auto& [name, v] : amf.AsObject()->Members()) {
        const auto& [jsonName, jv] = json.Entries().At(i++);
        // The path is built on the way back up: a difference in member id of item 0 becomes "id/",
        // then "0/id/".
        if (name != jsonName || !SameTree(v, jv, where)) {
          where = name + "/" + where;
          return false;
        }
      }
      return true;
    }
    case Kind::Amf3Array: {
      const ValueList& dense = amf.AsAmf3Array()->DenseValues();
      if (json.GetKind() != Kind::List || dense.size() != json.Items().size()) break;
      for (size_t i = 0; i < dense.size(); ++i) {
        if (!SameTree(dense[i], json.Items()[i], where)) {
          where = std::to_string(i) + "/" + where;
          return false;
        }
      }
      return true;
    }
    case Kind::UInt32: {
      uint32_t raw = amf.AsUInt32();
      // Bit 28 is the sign of a 29-bit integer. Values below 0x10000000 stand as they are; for the
      // others the top three bits are filled in, so 0x1FFFFFFF becomes 0xFFFFFFFF, which is -1.
      double v = raw < 0x10000000u ? raw : static_cast<double>(static_cast<int32_t>(raw | 0xE0000000u));
      return json.GetKind() == Kind::Double && json.AsDouble() == v;
    }
    default: return amf == json;
  }
  return false;
}

TEST(AmfVectorsTest, PeerEncodedDocumentsReadAsTheirJson) {
  for (const char* name : {"twitter", "citm_catalog"}) {
    std::filesystem::path dir = std::filesystem::path(TAPCLIMB_SHARED_DIR) / "bench-data";
    std::ifstream amf(dir / (std::string(name) + ".amf3"), std::ios::binary), json(dir / (std::string(name) + ".json"));
    // The skip leaves the whole test, so if the first document is absent the second is not tried
    // either.
    if (!amf || !json) GTEST_SKIP() << "the shared bench-data (" << dir << ") is absent";
    std::string amfBytes((std::istreambuf_iterator<char>(amf)), {}), jsonText((std::istreambuf_iterator<char>(json)), {});
    // The decoder is given a view of amfBytes, not a copy, so the string has to stay alive during
    // the call.
    Value fromAmf = Amf3::Deserialize({reinterpret_cast<const uint8_t*>(amfBytes.data()), amfBytes.size()});
    bool ok = false;
    Value fromJson = ServerJson::Decode(jsonText, ok);
    ASSERT_TRUE(ok) << name;
    std::string where;
    EXPECT_TRUE(SameTree(fromAmf, fromJson, where)) << name << " differs at " << where;
  }
}

TEST(AmfVectorsTest, Amf3RowsInsideTheSubset) { CheckTable("amf3.tsv", false, kAmf3Outside, kAmf3Unwritable); }

// The list of unwritable rows is empty here: what AMF0 cannot write is found by WriterInput alone.
TEST(AmfVectorsTest, Amf0RowsInsideTheSubset) { CheckTable("amf0.tsv", true, kAmf0Outside, {}); }

}  // namespace
}  // namespace jx
