#include "platform/engine/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <variant>

#include "platform/engine/Debug.h"
#include "platform/os/DataFolder.h"

namespace engine {
namespace {

// File format, one entry a line, keys and texts escaped (\\ \n \r \t \s for space):
//   tapclimb-prefs 1
//   i <key> <int> | f <key> <float> | s <key> <text>
//   end <number of entries>
// The closing line tells a complete file from a cut one.
constexpr const char* kHeader = "tapclimb-prefs 1";

using Value = std::variant<int, float, std::string>;

struct Store {
  bool loaded = false;
  bool dirty = false;
  std::map<std::string, Value> values;
};

Store& store() {
  static Store s;
  return s;
}

std::string Escape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case ' ': out += "\\s"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return std::nullopt;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 's': out += ' '; break;
      default: return std::nullopt;
    }
  }
  return out;
}

std::string Serialize(const std::map<std::string, Value>& values) {
  std::string out = kHeader;
  out += '\n';
  char num[64];
  for (auto& [key, v] : values) {
    if (auto* i = std::get_if<int>(&v)) {
      auto r = std::to_chars(num, num + sizeof num, *i);
      out += "i " + Escape(key) + ' ' + std::string(num, r.ptr);
    } else if (auto* f = std::get_if<float>(&v)) {
      auto r = std::to_chars(num, num + sizeof num, *f);  // shortest text that reads back exactly
      out += "f " + Escape(key) + ' ' + std::string(num, r.ptr);
    } else {
      out += "s " + Escape(key) + ' ' + Escape(std::get<std::string>(v));
    }
    out += '\n';
  }
  out += "end " + std::to_string(values.size()) + '\n';
  return out;
}

// Parses a whole file; on failure says why.
bool Parse(const std::string& text, std::map<std::string, Value>& out, std::string& why) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) {
    why = "unknown header";
    return false;
  }
  size_t lineNo = 1;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.rfind("end ", 0) == 0) {
      size_t count = 0;
      auto r = std::from_chars(line.data() + 4, line.data() + line.size(), count);
      if (r.ec != std::errc() || r.ptr != line.data() + line.size() || count != out.size()) {
        why = "entry count does not match";
        return false;
      }
      std::string rest;
      if (std::getline(in, rest)) {
        why = "text after the end line";
        return false;
      }
      return true;
    }
    size_t sp1 = line.find(' '), sp2 = sp1 == std::string::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp1 != 1 || sp2 == std::string::npos) {
      why = "bad line " + std::to_string(lineNo);
      return false;
    }
    auto key = Unescape(std::string_view(line).substr(2, sp2 - 2));
    std::string_view val = std::string_view(line).substr(sp2 + 1);
    if (!key) {
      why = "bad key on line " + std::to_string(lineNo);
      return false;
    }
    bool ok = false;
    if (line[0] == 'i') {
      int v = 0;
      auto r = std::from_chars(val.data(), val.data() + val.size(), v);
      ok = r.ec == std::errc() && r.ptr == val.data() + val.size();
      if (ok) out[*key] = v;
    } else if (line[0] == 'f') {
      float v = 0;
      auto r = std::from_chars(val.data(), val.data() + val.size(), v);
      ok = r.ec == std::errc() && r.ptr == val.data() + val.size();
      if (ok) out[*key] = v;
    } else if (line[0] == 's') {
      auto v = Unescape(val);
      ok = v.has_value();
      if (ok) out[*key] = *v;
    }
    if (!ok) {
      why = "bad value on line " + std::to_string(lineNo);
      return false;
    }
  }
  why = "file is cut short";
  return false;
}

bool g_durable = true;

void Load() {
  Store& s = store();
  if (s.loaded) return;
  s.loaded = true;
  s.values.clear();
  s.dirty = false;
  const std::filesystem::path path = PlayerPrefs::FilePath();
  std::ifstream in(path, std::ios::binary);
  if (!in) return;  // first run
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  std::map<std::string, Value> values;
  if (Parse(text, values, why)) {
    s.values = std::move(values);
    return;
  }
  // Keep the damaged file for inspection; never overwrite it silently.
  std::error_code ec;
  std::filesystem::path aside;
  for (int n = 0;; ++n) {  // never over an earlier one
    std::string suffix = ".damaged-" + std::to_string(std::time(nullptr));
    if (n > 0) suffix += '-' + std::to_string(n);
    aside = path;
    aside += suffix;
    if (!std::filesystem::exists(aside, ec)) break;
  }
  std::filesystem::rename(path, aside, ec);
  Debug::LogWarning("PlayerPrefs: " + path.string() + " is damaged (" + why + "); set aside as " +
                    aside.filename().string() + ", starting with defaults");
}

template <class T> T Get(const std::string& key, T def) {
  Load();
  auto it = store().values.find(key);
  if (it == store().values.end()) return def;
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return def;
}

template <class T> void Set(const std::string& key, T value) {
  Load();
  auto& slot = store().values[key];
  if (auto* v = std::get_if<T>(&slot); v && *v == value) return;
  slot = std::move(value);
  store().dirty = true;
}

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::filesystem::path PlayerPrefs::FilePath() { return os::DataFolder() / "prefs.txt"; }

void PlayerPrefs::Reload() {
  store().loaded = false;
  store().values.clear();
  store().dirty = false;
}

int PlayerPrefs::GetInt(const std::string& key, int d) { return Get<int>(key, d); }
float PlayerPrefs::GetFloat(const std::string& key, float d) { return Get<float>(key, d); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) {
  return Get<std::string>(key, d);
}
void PlayerPrefs::SetInt(const std::string& key, int v) { Set<int>(key, v); }
void PlayerPrefs::SetFloat(const std::string& key, float v) { Set<float>(key, v); }
void PlayerPrefs::SetString(const std::string& key, const std::string& v) { Set<std::string>(key, v); }

bool PlayerPrefs::HasKey(const std::string& key) {
  Load();
  return store().values.count(key) > 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  Load();
  if (store().values.erase(key)) store().dirty = true;
}

void PlayerPrefs::DeleteAll() {
  Load();
  if (!store().values.empty()) store().dirty = true;
  store().values.clear();
}

void PlayerPrefs::SetDurable(bool durable) { g_durable = durable; }

bool PlayerPrefs::Save() {
  Load();
  Store& s = store();
  const std::filesystem::path path = FilePath();
  if (!s.dirty && std::filesystem::exists(path)) return true;
  const std::string data = Serialize(s.values);
  // Temporary file beside the real one, flushed, then renamed over it: a crash at any moment
  // leaves either the old file or the new one.
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    Debug::LogWarning("PlayerPrefs: cannot write " + tmp.string() + ": " + std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, data) && (!g_durable || ::fsync(fd) == 0);
  int err = errno;
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    Debug::LogWarning("PlayerPrefs: saving " + path.string() + " failed: " + std::strerror(err));
    return false;
  }
  if (g_durable) {
    int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  s.dirty = false;
  return true;
}

}  // namespace engine
