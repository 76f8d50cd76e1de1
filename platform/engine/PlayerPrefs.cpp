#include "platform/engine/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <variant>
#include <vector>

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

void AppendEscaped(std::string& out, const std::string& s) {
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
}

// The file's text into `out`, whose room is kept from one save to the next: a save of the
// steady game then allocates nothing.
void Serialize(const std::map<std::string, Value>& values, std::string& out) {
  out.assign(kHeader);
  out += '\n';
  char num[64];
  for (auto& [key, v] : values) {
    if (auto* i = std::get_if<int>(&v)) {
      auto r = std::to_chars(num, num + sizeof num, *i);
      out += "i ";
      AppendEscaped(out, key);
      out += ' ';
      out.append(num, r.ptr);
    } else if (auto* f = std::get_if<float>(&v)) {
      auto r = std::to_chars(num, num + sizeof num, *f);  // shortest text that reads back exactly
      out += "f ";
      AppendEscaped(out, key);
      out += ' ';
      out.append(num, r.ptr);
    } else {
      out += "s ";
      AppendEscaped(out, key);
      out += ' ';
      AppendEscaped(out, std::get<std::string>(v));
    }
    out += '\n';
  }
  out += "end ";
  auto r = std::to_chars(num, num + sizeof num, values.size());
  out.append(num, r.ptr);
  out += '\n';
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

// A change reaches the disk at most this long after it was made, so that a crash, a kill or a
// closed lid loses at most a moment of play; the writes themselves happen on a thread of their
// own, off the frame.
constexpr auto kSaveDelay = std::chrono::seconds(2);

struct Store {
  std::mutex mutex;  // guards everything below; the writer thread reads the values too
  bool loaded = false;
  bool dirty = false;
  // The file exists but cannot be read: it is never replaced, and the session runs on memory.
  bool unreadable = false;
  bool saveNow = false;  // a background save asked for at once
  std::chrono::steady_clock::time_point dirtySince;
  std::map<std::string, Value> values;
  // Entries made at load for the first keys a session sets (a round's first kill sets several
  // counters): setting a new key then allocates nothing.
  std::vector<std::map<std::string, Value>::node_type> spareEntries;

  std::condition_variable wake;
  std::thread writer;
  bool stop = false;
  bool writeFailed = false;  // the last background write failed (logged once until one works)
  // Taken for a whole snapshot-and-write, so that files are written in the order their
  // snapshots were taken.
  std::mutex writeMutex;
  // Guarded by writeMutex and kept from one save to the next, so that a save allocates nothing
  // once they have their room: the file's text, its path (made again when the data folder may
  // have moved), the path of the copy written first and the folder's.
  std::string data;
  std::filesystem::path path;
  std::string tmpPath, folder;
  std::uint64_t pathGeneration = 0;
  bool pathKnown = false;

  ~Store() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    wake.notify_all();
    if (writer.joinable()) writer.join();
  }
};

Store& store() {
  static Store s;
  return s;
}

void MarkDirty(Store& s) {
  if (!s.dirty) s.dirtySince = std::chrono::steady_clock::now();
  s.dirty = true;
}

void WriterLoop();

// A change: the writer thread (started with the first one) wakes to time its save. Called with
// the store locked.
void Changed(Store& s) {
  const bool wasDirty = s.dirty;
  MarkDirty(s);
  if (!s.writer.joinable()) s.writer = std::thread(WriterLoop);
  if (!wasDirty) s.wake.notify_one();  // otherwise it already waits for this save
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

// Temporary file beside the real one, flushed, then renamed over it, then the folder flushed: a
// crash at any moment leaves either the old file or the new one. On failure says why.
// Writes the store's kept text to its kept path. Called with the store's write lock held.
bool WriteFileAtomically(const Store& s, std::string& why) {
  const std::filesystem::path& path = s.path;
  const std::string& tmp = s.tmpPath;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = "cannot write " + tmp + ": " + std::strerror(errno);
    return false;
  }
  bool ok = WriteAll(fd, s.data) && (!g_durable || ::fsync(fd) == 0);
  int err = errno;
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    why = "saving " + path.string() + " failed: " + std::strerror(err);
    return false;
  }
  if (g_durable) {
    int dir = ::open(s.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return true;
}

// Reads the whole file. Nothing: there is none (a first run). False: it exists and cannot be read.
std::optional<bool> ReadWhole(const std::filesystem::path& path, std::string& text, std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    why = std::strerror(errno);
    return false;
  }
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// Called with the store locked.
void MakeSpareEntries(Store& s) {
  constexpr size_t kSpareEntries = 16, kKeyRoom = 47;  // the game's keys fit
  if (s.spareEntries.size() >= kSpareEntries) return;
  s.spareEntries.reserve(kSpareEntries);
  std::map<std::string, Value> made;  // a map makes the entries; a key's room is made through its node
  while (s.spareEntries.size() < kSpareEntries) {
    auto node = made.extract(made.try_emplace(std::to_string(s.spareEntries.size())).first);
    node.key().reserve(kKeyRoom);
    s.spareEntries.push_back(std::move(node));
  }
}

void Load(Store& s) {
  if (s.loaded) return;
  MakeSpareEntries(s);
  s.loaded = true;
  s.values.clear();
  s.dirty = false;
  s.unreadable = false;
  const std::filesystem::path path = PlayerPrefs::FilePath();
  std::string text, why;
  const std::optional<bool> read = ReadWhole(path, text, why);
  if (!read) return;  // first run
  if (!*read) {
    s.unreadable = true;
    Debug::LogWarning("PlayerPrefs: cannot read " + path.string() + " (" + why +
                      "); running on defaults, and nothing is saved over it");
    return;
  }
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
  Store& s = store();
  std::lock_guard lock(s.mutex);
  Load(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return def;
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return def;
}

template <class T> void Set(const std::string& key, T value) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  Load(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    if (s.spareEntries.empty()) {
      it = s.values.try_emplace(key).first;
    } else {
      auto node = std::move(s.spareEntries.back());
      s.spareEntries.pop_back();
      node.key().assign(key);
      node.mapped() = Value{};
      it = s.values.insert(std::move(node)).position;
    }
  }
  auto& slot = it->second;
  if (auto* v = std::get_if<T>(&slot); v && *v == value) return;
  slot = std::move(value);
  Changed(s);
}

// The file's path, made again only when the data folder may have moved. Called with the store's
// write lock and the store locked.
void KeepPath(Store& s) {
  const std::uint64_t generation = os::DataFolderGeneration();
  if (s.pathKnown && s.pathGeneration == generation) return;
  s.path = PlayerPrefs::FilePath();
  s.tmpPath = s.path.native() + ".tmp";
  s.folder = s.path.parent_path().native();
  s.pathGeneration = generation;
  s.pathKnown = true;
}

// Takes what is to be written into the kept text and marks the store clean; false when there is
// nothing to write. Called with the store's write lock and the store locked.
bool TakeSnapshot(Store& s, bool always) {
  Load(s);
  if (s.unreadable) {
    s.dirty = false;  // nothing will ever be written over that file
    s.saveNow = false;
    return false;
  }
  KeepPath(s);
  if (!s.dirty && (!always || std::filesystem::exists(s.path))) return false;
  s.dirty = false;
  s.saveNow = false;
  Serialize(s.values, s.data);
  return true;
}

void WriterLoop() {
  Store& s = store();
  std::unique_lock writeLock(s.writeMutex, std::defer_lock);
  std::unique_lock lock(s.mutex);
  for (;;) {
    if (s.stop) return;  // the last save is the quit's own
    if (!s.dirty) {
      s.wake.wait(lock);
      continue;
    }
    if (!s.saveNow && std::chrono::steady_clock::now() < s.dirtySince + kSaveDelay) {
      s.wake.wait_until(lock, s.dirtySince + kSaveDelay);
      continue;
    }
    // Lock order: the write lock before the store's.
    lock.unlock();
    writeLock.lock();
    lock.lock();
    if (!s.dirty) {  // saved or reloaded meanwhile
      writeLock.unlock();
      continue;
    }
    const bool snap = TakeSnapshot(s, false);
    lock.unlock();
    std::string why;
    const bool ok = !snap || WriteFileAtomically(s, why);
    writeLock.unlock();
    lock.lock();
    if (!ok) {
      MarkDirty(s);  // try again a while later
      if (!s.writeFailed) Debug::LogWarning("PlayerPrefs: " + why);
    }
    s.writeFailed = !ok;
  }
}

}  // namespace

std::filesystem::path PlayerPrefs::FilePath() { return os::DataFolder() / "prefs.txt"; }

void PlayerPrefs::Reload() {
  Store& s = store();
  // A write under way finishes first; one still waiting is dropped with the values.
  std::lock_guard writeLock(s.writeMutex);
  std::lock_guard lock(s.mutex);
  s.loaded = false;
  s.values.clear();
  s.dirty = false;
  s.saveNow = false;
  s.unreadable = false;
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
  Store& s = store();
  std::lock_guard lock(s.mutex);
  Load(s);
  return s.values.count(key) > 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  Load(s);
  if (s.values.erase(key)) {
    Changed(s);
  }
}

void PlayerPrefs::DeleteAll() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  Load(s);
  if (s.values.empty()) return;
  s.values.clear();
  Changed(s);
}

void PlayerPrefs::SetDurable(bool durable) { g_durable = durable; }

bool PlayerPrefs::Save() {
  Store& s = store();
  std::lock_guard writeLock(s.writeMutex);
  bool snap = false;
  {
    std::lock_guard lock(s.mutex);
    Load(s);
    if (s.unreadable) return false;  // said once, at load
    snap = TakeSnapshot(s, true);
  }
  if (!snap) return true;
  std::string why;
  if (WriteFileAtomically(s, why)) return true;
  Debug::LogWarning("PlayerPrefs: " + why);
  std::lock_guard lock(s.mutex);
  MarkDirty(s);  // still to be written
  return false;
}

void PlayerPrefs::SaveInBackground() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  if (!s.dirty) return;
  s.saveNow = true;
  if (!s.writer.joinable()) s.writer = std::thread(WriterLoop);
  s.wake.notify_one();
}

}  // namespace engine
