// The parsing cases of JSONTestSuite (vectors/JSONTestSuite/test_parsing of the shared folder):
// ServerJson accepts every y_ file with the value it holds (as an independent reader sees it), and
// no file of the suite crashes or hangs either codec.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/JsonCodec.h"
#include "Assets/JXGameCore/Codecs/ServerJson.h"

namespace jx {
namespace {

namespace fs = std::filesystem;

fs::path SuiteDir() { return fs::path(TAPCLIMB_SHARED_DIR) / "vectors" / "JSONTestSuite" / "test_parsing"; }

std::vector<fs::path> SuiteFiles() {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(SuiteDir(), ec)) {
    if (e.path().extension() == ".json") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The value as ServerJson models it: objects as Maps, arrays as Lists, numbers as doubles.
Value FromReference(const nlohmann::ordered_json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return {};
    case nlohmann::json::value_t::boolean: return j.get<bool>();
    case nlohmann::json::value_t::number_integer: return static_cast<double>(j.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned: return static_cast<double>(j.get<uint64_t>());
    case nlohmann::json::value_t::number_float: return j.get<double>();
    case nlohmann::json::value_t::string: return j.get<std::string>();
    case nlohmann::json::value_t::array: {
      Value list = Value::MakeList();
      for (const auto& item : j) list.Items().push_back(FromReference(item));
      return list;
    }
    case nlohmann::json::value_t::object: {
      Value map = Value::MakeMap();
      for (const auto& [k, v] : j.items()) map.Entries().Set(k, FromReference(v));
      return map;
    }
    default: return {};
  }
}

TEST(JsonSuiteTest, ServerJsonAcceptsEveryValidText) {
  std::vector<fs::path> files = SuiteFiles();
  if (files.empty()) GTEST_SKIP() << "the shared JSONTestSuite (" << SuiteDir() << ") is absent";
  int checked = 0;
  for (const fs::path& p : files) {
    if (p.filename().string().rfind("y_", 0) != 0) continue;
    std::string text = ReadAll(p);
    bool ok = false;
    Value v = ServerJson::Decode(text, ok);
    EXPECT_TRUE(ok) << p.filename();
    Value expected = FromReference(nlohmann::ordered_json::parse(text));
    EXPECT_TRUE(v == expected) << p.filename() << ": " << ServerJson::Encode(v).value_or("(unwritable)");
    ++checked;
  }
  EXPECT_GT(checked, 90);
}

TEST(JsonSuiteTest, NoTextCrashesOrHangsEitherCodec) {
  std::vector<fs::path> files = SuiteFiles();
  if (files.empty()) GTEST_SKIP() << "the shared JSONTestSuite (" << SuiteDir() << ") is absent";
  for (const fs::path& p : files) {
    std::string text = ReadAll(p);
    bool ok = false;
    Value v = ServerJson::Decode(text, ok);
    if (ok) {
      EXPECT_TRUE(ServerJson::Encode(v).has_value()) << p.filename();
    }
    try {
      JsonCodec::Decode(text);
    } catch (const CodecError&) {
      // a number that does not parse: the error JsonCodec raises by design
    }
  }
}

}  // namespace
}  // namespace jx
