/*
 * Holds events as shared texts in a queue guarded by mutex_, keeps the sum of their lengths in
 * contentSize_, and mirrors the queue in a property-list file. The constructor loads the file;
 * push appends at the back and drops the oldest texts once the sum reaches kCap. Sending takes two
 * calls: getSendData joins texts from the front and notes their number in m_curSendNum, and
 * delSendData removes that many. setDataToFile writes a snapshot when isUpdate_ is set, locking
 * saveMutex_ before mutex_, an order new code must keep.
 */
#include "native/JXKuvKit/KuvLib/KuvDcDataQueue.h"

#include <cstring>
#include <system_error>

#include "native/JXKuvKit/KuvLib/KuvFileUtil.h"
#include "platform/os/DataFolder.h"
#include "platform/os/Files.h"
#include "platform/os/Log.h"
#include "platform/os/PropertyList.h"

namespace kuv {
namespace {

constexpr const char* kFileName = "dcAsyncLog.plist";

// Reads the queue file's XML. The form is the one the property-list writer gives an array of
// strings, and nothing else is taken:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
//   <plist version="1.0">
//   <array>
//   	<string>{"_ac_type":"101",...}</string>
//   </array>
//   </plist>
//
// (<array/> when empty, <string/> for an empty text; white space between tags; in a text only
// the entities &lt; &gt; &amp; &quot; &apos;). The general parser of the system's property-list
// library predates fixes for malformed input, so a damaged file never reaches it.
class QueueXmlReader {
 public:
  // Only a view is kept, so the bytes must outlive the reader, and at_ is not reset, so one reader
  // serves one Read.
  explicit QueueXmlReader(std::string_view text) : s_(text) {}

  // All or nothing: the first deviation gives nullopt and drops the texts read so far, while an
  // empty array gives an empty vector. The reason goes to why, which may be null.
  std::optional<std::vector<std::string>> Read(std::string* why) {
    std::vector<std::string> texts;
    auto fail = [&](const char* reason) {
      if (why) *why = reason;
      return std::nullopt;
    };
    SkipSpace();
    if (!Skip("<?xml") || !SkipPast("?>")) return fail("no XML declaration");
    SkipSpace();
    // The document type is optional: when Skip finds none, the condition ends there and reading
    // goes on.
    if (Skip("<!DOCTYPE") && !SkipPast(">")) return fail("unterminated document type");
    SkipSpace();
    if (!Skip("<plist") || !SkipPast(">")) return fail("no plist element");
    SkipSpace();
    if (Skip("<array/>")) {
      // empty queue
    } else if (Skip("<array>")) {
      while (true) {
        SkipSpace();
        if (Skip("</array>")) break;
        if (Skip("<string/>")) {
          texts.emplace_back();
          continue;
        }
        if (!Skip("<string>")) return fail("an entry that is not a string");
        std::string text;
        if (!ReadText(text)) return fail("a damaged string");
        if (!Skip("</string>")) return fail("an unterminated string");
        texts.push_back(std::move(text));
      }
    } else {
      return fail("the root is not an array");
    }
    SkipSpace();
    if (!Skip("</plist>")) return fail("no end of the plist element");
    SkipSpace();
    if (at_ != s_.size()) return fail("bytes after the plist element");
    return texts;
  }

 private:
  // at_ moves only over matched or inspected bytes, so it never passes the end, where substr would
  // throw. A tail shorter than the word compares unequal.
  bool Starts(std::string_view word) const { return s_.substr(at_, word.size()) == word; }
  bool Skip(std::string_view word) {
    if (!Starts(word)) return false;
    at_ += word.size();
    return true;
  }
  // Past the next `end`, with no tag opening on the way.
  bool SkipPast(std::string_view end) {
    const auto found = s_.find(end, at_);
    if (found == std::string_view::npos) return false;
    if (s_.substr(at_, found - at_).find('<') != std::string_view::npos) return false;
    at_ = found + end.size();
    return true;
  }
  void SkipSpace() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
      ++at_;
  }
  // Decodes up to the next '<' and leaves that for the caller; input that ends first gives false.
  // Decoded characters are not read again: "a&amp;lt;" gives 'a', then '&', then the plain "lt;",
  // so the result is "a&lt;".
  bool ReadText(std::string& out) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    while (at_ < s_.size() && s_[at_] != '<') {
      const unsigned char c = static_cast<unsigned char>(s_[at_]);
      if (c == '&') {
        bool known = false;
        for (const auto& [entity, ch] : kEntities) {
          if (!Starts(entity)) continue;
          out.push_back(ch);
          at_ += entity.size();
          known = true;
          break;
        }
        // An '&' that starts none of the five entities, such as "&#65;", makes the whole string
        // damaged.
        if (!known) return false;
        continue;
      }
      // XML 1.0 allows no other control characters. c is unsigned so that the bytes of multi-byte
      // UTF-8 characters, 0x80 and up, pass this test.
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
      out.push_back(static_cast<char>(c));
      ++at_;
    }
    return at_ < s_.size();
  }

  std::string_view s_;
  std::size_t at_ = 0;
};

}  // namespace

// The path must be set before the load that uses it. Neither helper locks mutex_, so both run with
// it held here.
KuvDcDataQueue::KuvDcDataQueue() {
  std::lock_guard lock(mutex_);
  isUpdate_ = false;
  initDcFile();
  getDataFromFile();
  m_curSendNum = 0;
}

// Counts UTF-16 units, not bytes: "aé😀" is 1 + 2 + 4 = 7 bytes but 1 + 1 + 2 = 4 units.
std::uint64_t KuvDcDataQueue::lengthOf(std::string_view utf8) {
  std::uint64_t n = 0;
  std::size_t i = 0;
  // Eight bytes at a time while they are ASCII: one unit each.
  for (; i + 8 <= utf8.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, utf8.data() + i, 8);
    // The mask tests the top bit of each of the eight bytes. At the first word with a non-ASCII
    // byte, i stays at its start and the loop below counts all the rest bytewise.
    if (word & 0x8080808080808080ull) break;
    n += 8;
  }
  for (const char ch : utf8.substr(i)) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c & 0xC0) != 0x80) ++n;  // a lead byte or ASCII
    if (c >= 0xF0) ++n;           // four bytes: a surrogate pair
  }
  return n;
}

// nullopt means damaged, which differs from the empty vector of an empty queue. A size of exactly
// kMaxFileBytes is still accepted.
std::optional<std::vector<std::string>> KuvDcDataQueue::parseQueueFile(std::string_view bytes,
                                                                       std::string* why) {
  if (bytes.size() > kMaxFileBytes) {
    if (why) *why = "larger than any queue";
    return std::nullopt;
  }
  return QueueXmlReader(bytes).Read(why);
}

std::optional<std::string> KuvDcDataQueue::queueFileBytes(const std::vector<std::string>& texts) {
  return os::ToXmlPropertyList(nlohmann::json(texts));
}

// Leaves dcFile_ empty when there is no Documents folder: loading then does nothing and each save
// returns false with isUpdate_ still set.
void KuvDcDataQueue::initDcFile() {
  const auto docs = os::DocumentsFolder();
  if (!docs) {
    os::LogWarning("Documents folder not found; the analytics queue is kept in memory only");
    dcFile_.clear();
    return;
  }
  dcFile_ = (*docs / kFileName).string();
  std::error_code ec;
  // Creates the file only on a definite not_found, so other errors never lead to overwriting it.
  // The link itself is examined, so even a dangling symbolic link counts as present.
  if (std::filesystem::symlink_status(dcFile_, ec).type() != std::filesystem::file_type::not_found)
    return;
  std::string error;
  if (os::WriteFileAtomic(dcFile_, *queueFileBytes({}), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write,
                          &error))
    KuvFileUtil::addSkipBackupAttributeToItemAtPath(dcFile_);
  else
    os::LogWarning("analytics queue file could not be created: " + error);
}

void KuvDcDataQueue::getDataFromFile() {
  contentSize_ = 0;
  m_queue.clear();
  if (dcFile_.empty()) return;
  std::error_code ec;
  const auto size = std::filesystem::file_size(dcFile_, ec);
  std::string why;
  std::optional<std::vector<std::string>> texts;
  // Checked before reading, so that an oversized file is not loaded into memory. If the size
  // cannot be had, the read below tells a missing file from an unreadable one.
  if (!ec && size > kMaxFileBytes) {
    why = "larger than any queue";
  } else {
    const os::FileRead read = os::ReadFileChecked(dcFile_);
    if (read.status == os::FileRead::Status::Missing) return;
    if (read.status == os::FileRead::Status::Unreadable)
      why = "cannot be read: " + read.reason;
    else
      texts = parseQueueFile(read.bytes, &why);
  }
  if (!texts) {
    // Set aside rather than kept: every later save would otherwise fail on it, and the events
    // it holds stay there for whoever wants them.
    os::SetAsideDamaged(dcFile_, "analytics queue " + why);
    return;
  }
  for (auto& text : *texts) {
    // Measured before the move, which leaves text unspecified. The cap is not applied while
    // loading; the next push trims.
    const std::uint64_t length = lengthOf(text);
    contentSize_ += length;
    m_queue.push_back({std::make_shared<const std::string>(std::move(text)), length});
  }
}

// Measuring and allocating happen before the lock, to hold it briefly.
void KuvDcDataQueue::push(std::string text) {
  const std::uint64_t length = lengthOf(text);
  auto shared = std::make_shared<const std::string>(std::move(text));
  std::lock_guard lock(mutex_);
  m_queue.push_back({std::move(shared), length});
  contentSize_ += length;
  delOldDataLocked();
  isUpdate_ = true;
}

void KuvDcDataQueue::delOldData() {
  std::lock_guard lock(mutex_);
  delOldDataLocked();
}

// Needs mutex_ held. Pops from the front until the sum is below kCap, so a single text of kCap
// units or more empties the queue, itself included.
void KuvDcDataQueue::delOldDataLocked() {
  if (contentSize_ < kCap) return;
  while (!m_queue.empty()) {
    contentSize_ -= m_queue.front().length;
    m_queue.pop_front();
    // Dropped texts may belong to a batch already handed out. With 5 taken and 2 dropped, 3 remain
    // for delSendData to remove; without this it would also remove 2 events that were not in the
    // batch.
    --m_curSendNum;
    if (contentSize_ < kCap) break;
  }
  // More drops than batch entries, or drops with no batch out, would leave a negative count.
  if (m_curSendNum < 0) m_curSendNum = 0;
}

// Removes nothing: until delSendData is called, the next call starts again from the same front
// entries. An empty queue gives an empty text.
std::string KuvDcDataQueue::getSendData() {
  // The batch's entries are taken under the lock, and joined after it.
  std::vector<std::shared_ptr<const std::string>> batch;
  std::size_t bytes = 0;
  {
    std::lock_guard lock(mutex_);
    m_curSendNum = 0;
    std::uint64_t length = 0;
    for (const Entry& e : m_queue) {
      if (m_curSendNum > 0) ++length;  // the ","
      length += e.length;
      bytes += e.text->size() + 1;
      batch.push_back(e.text);
      ++m_curSendNum;
      // Tested after adding, so a batch has at least one entry if the queue has one, and its last
      // entry may carry it past the limit. Texts of 10 and 20 units bring length to 10, then 10 +
      // 1 + 20 = 31.
      if (length >= kBatchLimit) break;
    }
  }
  std::string text;
  text.reserve(bytes);
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (i > 0) text.push_back(',');
    // The shared pointers keep these texts alive even if push has dropped their entries meanwhile.
    text += *batch[i];
  }
  return text;
}

// Call it once the batch from getSendData is done with. Events pushed since then sit behind the
// batch and stay; with no batch out, a non-empty queue loses nothing.
void KuvDcDataQueue::delSendData() {
  std::lock_guard lock(mutex_);
  if (static_cast<std::size_t>(m_curSendNum) == m_queue.size()) {
    m_queue.clear();
    contentSize_ = 0;
  } else {
    for (std::int32_t i = 0; i < m_curSendNum && !m_queue.empty(); ++i) {
      contentSize_ -= m_queue.front().length;
      m_queue.pop_front();
    }
  }
  m_curSendNum = 0;
  isUpdate_ = true;
}

bool KuvDcDataQueue::hasData() const {
  std::lock_guard lock(mutex_);
  return !m_queue.empty();
}

bool KuvDcDataQueue::setDataToFile() {
  // One save at a time, so that a later snapshot is never overwritten by an earlier one. The
  // queue itself is locked only while its texts are copied: pushes go on during the write.
  std::lock_guard saving(saveMutex_);
  std::vector<std::shared_ptr<const std::string>> texts;
  std::string file;
  {
    std::lock_guard lock(mutex_);
    // An unchanged queue counts as saved, and the file is not touched.
    if (!isUpdate_) return true;
    os::Log("start sync to dcfile...");
    texts.reserve(m_queue.size());
    for (const Entry& e : m_queue) texts.push_back(e.text);  // shared, not copied
    file = dcFile_;
    isUpdate_ = false;  // what changes from now on is for the next save
  }
  if (!write(file, texts)) {
    std::lock_guard lock(mutex_);
    // The flag was cleared with the snapshot, so it is set again for the next save to retry.
    isUpdate_ = true;
    os::Log("save dc log fail...");
    return false;
  }
  KuvFileUtil::addSkipBackupAttributeToItemAtPath(file);
  os::Log("sync dcfile finished!");
  return true;
}

bool KuvDcDataQueue::write(const std::string& file,
                           const std::vector<std::shared_ptr<const std::string>>& texts) {
  if (file.empty()) return false;
  // Starts as an array because a default JSON value is null and would stay null for an empty
  // queue.
  nlohmann::json array = nlohmann::json::array();
  for (const auto& text : texts) array.push_back(*text);
  const auto bytes = os::ToXmlPropertyList(array);
  std::string error;
  if (!bytes || !os::WriteFileAtomic(file, *bytes, std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write,
                                     &error)) {
    if (!error.empty()) os::LogWarning("analytics queue file could not be written: " + error);
    return false;
  }
  return true;
}

bool KuvDcDataQueue::isUpdate() const {
  std::lock_guard lock(mutex_);
  return isUpdate_;
}

// Clearing the flag makes setDataToFile skip its write until push or delSendData sets it again.
void KuvDcDataQueue::setIsUpdate(bool changed) {
  std::lock_guard lock(mutex_);
  isUpdate_ = changed;
}

std::string KuvDcDataQueue::dcFile() const {
  std::lock_guard lock(mutex_);
  return dcFile_;
}

// Changes the path only: nothing is loaded from it, and isUpdate_ keeps its value.
void KuvDcDataQueue::setDcFile(std::string path) {
  std::lock_guard lock(mutex_);
  dcFile_ = std::move(path);
}

std::uint64_t KuvDcDataQueue::contentSize() const {
  std::lock_guard lock(mutex_);
  return contentSize_;
}

// Replaces the running sum without touching the entries; the cap test of the next push builds on
// it.
void KuvDcDataQueue::setContentSize(std::uint64_t size) {
  std::lock_guard lock(mutex_);
  contentSize_ = size;
}

std::int32_t KuvDcDataQueue::curSendNum() const {
  std::lock_guard lock(mutex_);
  return m_curSendNum;
}

std::size_t KuvDcDataQueue::count() const {
  std::lock_guard lock(mutex_);
  return m_queue.size();
}

// Copies the texts, oldest first, so the result is independent of later changes.
std::vector<std::string> KuvDcDataQueue::entries() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const Entry& e : m_queue) out.push_back(*e.text);
  return out;
}

}  // namespace kuv
