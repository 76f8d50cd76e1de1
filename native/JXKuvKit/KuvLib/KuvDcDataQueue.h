#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native/JXKuvKit/KuvLib/KuvSingleton.h"

namespace kuv {

// The analytics events waiting for upload, oldest first: each entry is one event's JSON text.
// They live in memory and in the queue file "dcAsyncLog.plist" of the Documents folder (an XML
// property list whose root is an array of strings), saved whole and atomically by the 5-second
// timer when something changed, so that events outlive restarts and time without network.
//
// Lengths are counted in UTF-16 code units, as the platform's strings count characters. At 2 MiB
// of characters a push drops the oldest entries (without a log line: the one rule that discards
// events). The worker takes a batch from the head (entries joined with ",", until the text has
// reached 40960 characters, the entry that reaches it included) and removes it after a
// successful post; m_curSendNum keeps the batch's count in step with the entries the cap drops
// meanwhile, so the removal takes exactly the sent entries that are still queued.
//
// A queue file that cannot be used (unreadable, damaged, not an array of texts) is set aside with
// a log line and the queue starts empty, so that later saves succeed.
//
// One lock guards every operation. The texts are shared and never changed, so a save holds it
// only while it takes them (the file is written after, one save at a time), and a batch is
// joined after its entries are taken. Safe from any thread.
class KuvDcDataQueue : public KuvSingleton<KuvDcDataQueue> {
 public:
  static constexpr std::uint64_t kCap = 0x200000;    // characters
  static constexpr std::size_t kBatchLimit = 40960;  // characters
  // A file larger than this is not a queue this system wrote (2 MiB of characters, written as
  // escaped UTF-8 XML, stays well below).
  static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

  KuvDcDataQueue();

  void push(std::string text);
  std::string getSendData();
  void delSendData();
  bool hasData() const;
  // Writes the queue when it has changed; answers false when a write failed.
  bool setDataToFile();

  // Internal steps, public so that tests can drive them.
  void delOldData();
  void initDcFile();
  void getDataFromFile();

  bool isUpdate() const;
  void setIsUpdate(bool changed);
  std::string dcFile() const;
  void setDcFile(std::string path);
  std::uint64_t contentSize() const;
  void setContentSize(std::uint64_t size);
  std::int32_t curSendNum() const;
  std::size_t count() const;
  std::vector<std::string> entries() const;

  // Characters of a UTF-8 text as UTF-16 code units.
  static std::uint64_t lengthOf(std::string_view utf8);
  // The texts of a queue file's bytes; nullopt (with the reason) when they are not a queue this
  // system can take.
  static std::optional<std::vector<std::string>> parseQueueFile(std::string_view bytes,
                                                                std::string* why = nullptr);
  static std::optional<std::string> queueFileBytes(const std::vector<std::string>& texts);

 private:
  struct Entry {
    std::shared_ptr<const std::string> text;  // shared with a save in progress
    std::uint64_t length;
  };
  void delOldDataLocked();
  static bool write(const std::string& file, const std::vector<std::shared_ptr<const std::string>>& texts);

  std::mutex saveMutex_;  // taken before mutex_, never while it is held
  mutable std::mutex mutex_;
  std::deque<Entry> m_queue;
  std::int32_t m_curSendNum = 0;
  bool isUpdate_ = false;
  std::string dcFile_;
  std::uint64_t contentSize_ = 0;
};

}  // namespace kuv
