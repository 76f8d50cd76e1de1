/*
 * Tests the analytics queue: its size cap, length counting, batches, and the property list file it
 * is saved to and loaded from. Entries go in through push; getSendData joins the oldest into a
 * batch and remembers how many it took, and delSendData removes that many. setDataToFile writes
 * the file if something changed, and after releaseInstance the next getInstance loads it again.
 * Apart from the timer test, the tests call these steps directly, so nothing is saved or removed
 * at a moment they did not choose.
 */
#include <pthread.h>
#include <sys/stat.h>

#include <cstdio>

#include "native/JXKuvKit/KuvLib/KuvDcAgent.h"
#include "native/JXKuvKit/KuvLib/KuvDcDataQueue.h"
#include "platform/os/Files.h"
#include "platform/os/Log.h"
#include "platform/os/PropertyList.h"
#include "tests/native/JXKuvKit/KuvLib/SdkFixture.h"

namespace kuv::test {
namespace {

class DcQueue : public SdkTest {
 protected:
  std::filesystem::path QueueFile() const { return *os::DocumentsFolder() / "dcAsyncLog.plist"; }
  // Looked up on each call, because releaseInstance ends the current queue; a reference kept
  // across Reload would not refer to the new one.
  KuvDcDataQueue& Queue() { return KuvDcDataQueue::getInstance(); }
  // A new run: the queue loaded from its file again.
  void Reload() {
    // Loading happens at the next call of Queue(), so a test can still change the file after this.
    KuvDcDataQueue::releaseInstance();
    log.Clear();
  }
  int DamagedCopies() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(*os::DocumentsFolder()))
      n += e.path().filename().string().find(".damaged-") != std::string::npos;
    return n;
  }
};

TEST_F(DcQueue, TheCapDropsTheOldestFromExactly2MiB) {
  const std::uint64_t cap = KuvDcDataQueue::kCap;
  // The first two entries come to cap - 1 = 2097151. The "c" makes it exactly the cap, which
  // already drops the oldest entry and leaves 10 + 1 = 11.
  Queue().push(std::string(cap - 11, 'a'));
  Queue().push(std::string(10, 'b'));
  EXPECT_EQ(Queue().count(), 2u) << "2097151 characters: nothing dropped";
  Queue().push("c");
  EXPECT_EQ(Queue().entries(), (std::vector<std::string>{std::string(10, 'b'), "c"}));
  EXPECT_EQ(Queue().contentSize(), 11u);

  // Dropping the two older entries still leaves exactly the cap, so the new entry goes as well.
  Queue().push(std::string(cap, 'x'));
  EXPECT_EQ(Queue().count(), 0u) << "an entry of the cap's size empties the queue, itself included";
  EXPECT_EQ(Queue().contentSize(), 0u);
  EXPECT_EQ(log.Lines().size(), 0u) << "the cap drops without a log line";
}

TEST_F(DcQueue, LengthsCountUtf16CodeUnits) {
  EXPECT_EQ(KuvDcDataQueue::lengthOf("abc"), 3u);
  // Five bytes in UTF-8, two and three, but one code unit for each character.
  EXPECT_EQ(KuvDcDataQueue::lengthOf("é漢"), 2u);
  EXPECT_EQ(KuvDcDataQueue::lengthOf("\xF0\x9F\x98\x80"), 2u) << "outside the BMP: a surrogate pair";
}

TEST_F(DcQueue, LongTextsAreCountedWhereverTheirNonAsciiCharactersSit) {
  // Long ASCII runs are counted in words: a multi-byte character at any offset of a word, and a
  // tail shorter than a word, still count as code units.
  for (const std::string ch : {"é", "漢", "\xF0\x9F\x98\x80"}) {
    // Only the emoji takes four bytes in UTF-8, and such characters need two UTF-16 units.
    const std::uint64_t units = ch.size() == 4 ? 2 : 1;
    // With 19 ASCII characters around it, the character visits each offset of an eight-byte word,
    // including places where it crosses into the next word.
    for (std::size_t at = 0; at <= 19; ++at) {
      const std::string text = std::string(at, 'a') + ch + std::string(19 - at, 'b');
      EXPECT_EQ(KuvDcDataQueue::lengthOf(text), 19 + units) << at << " " << ch;
    }
  }
  EXPECT_EQ(KuvDcDataQueue::lengthOf(std::string(4096, 'x')), 4096u);
}

TEST_F(DcQueue, BatchesIncludeTheEntryThatReachesTheLimit) {
  // Two entries give 40000 characters, still below the limit. The third crosses it and is taken
  // all the same: 3 * 20000 plus two commas is 60002.
  for (int i = 0; i < 3; ++i) Queue().push(std::string(20000, static_cast<char>('a' + i)));
  const std::string batch = Queue().getSendData();
  EXPECT_EQ(batch.size(), 60002u);
  EXPECT_EQ(Queue().curSendNum(), 3);
  EXPECT_EQ(std::count(batch.begin(), batch.end(), ','), 2);
  Queue().delSendData();
  EXPECT_EQ(Queue().count(), 0u);
  EXPECT_EQ(Queue().contentSize(), 0u);

  // This entry reaches the limit alone, so "next" has to wait for another batch.
  Queue().push(std::string(50000, 'x'));
  Queue().push("next");
  EXPECT_EQ(Queue().getSendData(), std::string(50000, 'x')) << "a batch by itself";
  EXPECT_EQ(Queue().curSendNum(), 1);
}

TEST_F(DcQueue, RemovalTakesOnlyTheSentEntriesThatAreStillQueued) {
  const std::uint64_t cap = KuvDcDataQueue::kCap;
  // Five entries of two characters, all taken into one batch.
  for (int i = 1; i <= 5; ++i) Queue().push("e" + std::to_string(i));
  Queue().getSendData();
  ASSERT_EQ(Queue().curSendNum(), 5);
  // During the request three events arrive, then one whose size makes the cap drop exactly the
  // two oldest.
  for (const char* e : {"n1", "n2", "n3"}) Queue().push(e);
  // The queue holds 16 characters before this push and cap + 2 after it. Dropping e1 leaves
  // exactly the cap, which is still too much, so e2 goes too and cap - 2 remains.
  Queue().push(std::string(cap - 14, 'B'));
  ASSERT_EQ(Queue().count(), 7u);
  // The count of sent entries falls along with the two dropped ones. If it stayed at 5,
  // delSendData would also remove n1 and n2, which were never sent.
  EXPECT_EQ(Queue().curSendNum(), 3);
  Queue().delSendData();
  EXPECT_EQ(Queue().entries(), (std::vector<std::string>{"n1", "n2", "n3", std::string(cap - 14, 'B')}));
  EXPECT_EQ(Queue().contentSize(), cap - 8);
}

TEST_F(DcQueue, SavesOnlyWhenChangedAndLoadsWhatWasSaved) {
  Queue();
  EXPECT_TRUE(std::filesystem::exists(QueueFile())) << "created empty at the first use";
  const auto created = std::filesystem::last_write_time(QueueFile());
  // Returns true without writing when nothing has changed, so true means that the file is up to
  // date, not that it was written.
  EXPECT_TRUE(Queue().setDataToFile());
  EXPECT_EQ(log.Count("start sync to dcfile..."), 0);
  EXPECT_EQ(std::filesystem::last_write_time(QueueFile()), created);

  // Chosen for what a file format can spoil: XML markup characters, non-ASCII text, an empty entry
  // and escaped quotes.
  const std::vector<std::string> events = {R"({"a":"<&>"})", "é漢", "", R"({"b":"\"q\""})"};
  for (const auto& e : events) Queue().push(e);
  EXPECT_TRUE(Queue().setDataToFile());
  EXPECT_EQ(log.Count("sync dcfile finished!"), 1);
  EXPECT_FALSE(Queue().isUpdate());

  Reload();
  EXPECT_EQ(Queue().entries(), events);
  // Code units of the four entries in order; the second has two characters but five bytes.
  EXPECT_EQ(Queue().contentSize(), 11u + 2 + 0 + 13);
  EXPECT_FALSE(Queue().isUpdate()) << "the first tick after a load writes nothing";

  Queue().getSendData();
  Queue().delSendData();
  EXPECT_TRUE(Queue().isUpdate()) << "a removal is saved at the next tick";
}

TEST_F(DcQueue, AFailedSaveLeavesTheChangeForTheNextOne) {
  const std::string file = Queue().dcFile();
  Queue().push(R"({"n":1})");
  // A plain file where a folder is needed makes the save fail whatever rights the test runs with.
  std::ofstream(sandbox.Root() / "plain-file") << "x";  // no folder can be made there
  Queue().setDcFile((sandbox.Root() / "plain-file" / "dcAsyncLog.plist").string());
  EXPECT_FALSE(Queue().setDataToFile());
  // The change mark is cleared only by a save that worked, so the next attempt writes the same
  // entries.
  EXPECT_TRUE(Queue().isUpdate());
  Queue().setDcFile(file);
  EXPECT_TRUE(Queue().setDataToFile());
  EXPECT_FALSE(Queue().isUpdate());
  Reload();
  EXPECT_EQ(Queue().entries(), std::vector<std::string>{R"({"n":1})"});
}

// The timer fires on the main thread; the save thread writes the file.
TEST_F(DcQueue, TheTimersSaveIsWrittenByTheSaveThread) {
  // Guards savedBy, which the log sink fills on the save thread while the test thread polls it.
  std::mutex mutex;
  std::vector<std::string> savedBy;
  // The SDK goes before what the sink writes to.
  struct Restore {
    // Locals are destroyed in reverse order, so this runs before mutex and savedBy go, also when
    // an ASSERT leaves the test early.
    ~Restore() {
      ReleaseSdk();
      os::SetLogSink([](std::string_view) {});
    }
  } restore;
  os::SetLogSink([&](std::string_view line) {
    if (line != "sync dcfile finished!") return;
    char name[32] = {};
    // Takes the name of the thread that logs the line, which is how the test learns who wrote the
    // file.
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::lock_guard lock(mutex);
    savedBy.emplace_back(name);
  });
  KuvDcAgent::getInstance().dcStart("wicket_pebblequest_prod", "apple", 2);
  KuvDcAgent::getInstance().initWithUrl("");  // nothing leaves the queue
  Queue().push(R"({"n":1})");
  // Pumping up to a time six seconds ahead makes the five-second timer due without waiting for it.
  os::MainQueue::Main().Pump(os::MainQueue::Clock::now() + std::chrono::seconds(6));
  // The write happens on another thread in real time, so here the test has to wait on a real
  // clock, with a bound of 30 seconds.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto saved = [&] {
    std::lock_guard lock(mutex);
    return !savedBy.empty();
  };
  while (!saved() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(saved());
  EXPECT_EQ(savedBy, std::vector<std::string>{"dc_save"});
  EXPECT_EQ(KuvDcDataQueue::parseQueueFile(ReadAll(QueueFile())), std::vector<std::string>{R"({"n":1})"});
}

TEST_F(DcQueue, TheFileIsAPropertyListThePlatformsReadersRead) {
  const std::vector<std::string> events = {R"({"_ac_type":"101","x":"<&>'\""})", "é漢字 \xF0\x9F\x98\x80"};
  for (const auto& e : events) Queue().push(e);
  ASSERT_TRUE(Queue().setDataToFile());
  const std::string bytes = ReadAll(QueueFile());
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
  EXPECT_NE(bytes.find("<plist version=\"1.0\">"), std::string::npos);
  // Read back with the platform's own reader first, so the format is still checked where python3
  // is missing and the rest is skipped.
  EXPECT_EQ(os::FromPropertyList(bytes), nlohmann::json(events));
  if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 is not installed";
  const std::string command = "python3 -c 'import plistlib,json,sys; "
                              "print(json.dumps(plistlib.load(open(sys.argv[1],\"rb\"))))' " +
                              QueueFile().string();
  FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
  // Called only after the output has been read to its end. Zero means that python3 loaded the file
  // and exited normally.
  ASSERT_EQ(::pclose(p), 0) << out;
  EXPECT_EQ(nlohmann::json::parse(out), nlohmann::json(events));
}

TEST_F(DcQueue, AnUnusableFileIsSetAsideAndTheQueueStartsEmpty) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
  };
  // The second and third files are well-formed property lists, but one has the wrong encoding and
  // the other the wrong element type. Both must be treated like garbage.
  const Case cases[] = {
      {"not XML", [](const auto& f) { std::ofstream(f) << "garbage"; }},
      {"binary property list", [](const auto& f) { std::ofstream(f) << *os::ToPropertyList(nlohmann::json::array({"a"})); }},
      {"not an array of strings",
       [](const auto& f) { std::ofstream(f) << *os::ToXmlPropertyList(nlohmann::json::array({1, 2})); }},
      {"a folder in its place", [](const auto& f) {
         std::filesystem::remove(f);
         std::filesystem::create_directories(f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(*os::DocumentsFolder());
    // Released before the damage is done, so that the next Queue() call is the one that meets the
    // damaged file.
    KuvDcDataQueue::releaseInstance();
    std::filesystem::create_directories(*os::DocumentsFolder());
    c.damage(QueueFile());
    log.Clear();
    EXPECT_EQ(Queue().count(), 0u);
    EXPECT_EQ(log.CountContaining("set aside"), 1);
    EXPECT_EQ(DamagedCopies(), 1);
    Queue().push("new");
    EXPECT_TRUE(Queue().setDataToFile()) << "later saves succeed";
    // Loading again shows that the file now holds only the new entry and nothing from the damaged
    // one.
    KuvDcDataQueue::releaseInstance();
    EXPECT_EQ(Queue().entries(), std::vector<std::string>{"new"});
  }
}

// A real queue file cut at every offset and with random bits flipped: the queue either loads
// exactly what a prefix could hold or sets the file aside, and always takes new events.
TEST_F(DcQueue, TruncatedAndBitFlippedFilesNeverStopTheQueue) {
  for (int i = 0; i < 6; ++i) Queue().push(R"({"_ac_type":"101","n":")" + std::to_string(i) + R"(","x":"<&>"})");
  ASSERT_TRUE(Queue().setDataToFile());
  const std::string good = ReadAll(QueueFile());
  KuvDcDataQueue::releaseInstance();
  // A fixed seed gives the same flips on each run, so a failure can be repeated. The unsigned
  // arithmetic wraps around by definition.
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  std::vector<std::string> damaged;
  // Every cut is read; a spread of them (and the flips) go through a whole load and save.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    // A cut keeps bytes 0 to cut - 1. The last character that is not a line break, at index L,
    // survives only when cut is greater than L, so any shorter prefix must be refused.
    const auto parsed = KuvDcDataQueue::parseQueueFile(good.substr(0, cut));
    // Only the final line break may go.
    ASSERT_EQ(parsed.has_value(), cut > good.find_last_not_of('\n')) << cut;
    if (cut % 16 == 0) damaged.push_back(good.substr(0, cut));
  }
  for (int i = 0; i < 100; ++i) {
    std::string flipped = good;
    // Flips one to three bits, depending on i: the first draw picks the byte, the second the bit
    // in it.
    for (int k = 0; k < 1 + i % 3; ++k) flipped[next() % flipped.size()] ^= static_cast<char>(1u << (next() % 8));
    damaged.push_back(flipped);
  }
  for (const std::string& bytes : damaged) {
    std::filesystem::remove_all(*os::DocumentsFolder());
    std::filesystem::create_directories(*os::DocumentsFolder());
    { std::ofstream(QueueFile(), std::ios::binary) << bytes; }
    // Parsed separately to learn what the queue should load, since a flip inside an event's text
    // can leave a file that still reads.
    const auto parsed = KuvDcDataQueue::parseQueueFile(bytes);
    Queue().push("fresh");
    const auto entries = Queue().entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(), "fresh");
    ASSERT_TRUE(Queue().setDataToFile());
    KuvDcDataQueue::releaseInstance();
    ASSERT_EQ(Queue().entries().back(), "fresh");
    // A readable file must give all its entries plus "fresh".
    if (parsed) {
      EXPECT_EQ(entries.size(), parsed->size() + 1);
    }
    // Released so that the next round loads its own file instead of going on with these entries.
    KuvDcDataQueue::releaseInstance();
  }
}

}  // namespace
}  // namespace kuv::test
