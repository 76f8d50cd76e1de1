/*
 * Kills a child process that fills and saves the event queue, again and again, and then checks
 * that no saved event is lost or sent twice. RunAndKill starts the child on the sandbox's files
 * and learns from its output which saves completed. All runs share one sandbox, so the queue file
 * is carried from kill to kill. At the end the test process itself loads that queue, uploads it to
 * a local server and compares the numbers delivered with the numbers reported.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <set>

#include "native/JXKuvKit/KuvLib/KuvDcAgent.h"
#include "tests/native/JXKuvKit/KuvLib/SdkFixture.h"

// POSIX leaves it to the program to declare environ; it is passed on so the child gets the same
// environment.
extern char** environ;

namespace kuv::test {
namespace {

// Runs the child until it has reported `saves` completed saves, then kills it (SIGKILL) a
// random moment later; answers the highest event number a completed save held (-1: none).
long long RunAndKill(const tc::test::TestSandbox& sandbox, long long first, int saves, std::mt19937& rng) {
  int out[2];
  if (::pipe(out) != 0) return -2;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the write end of the pipe, and it drops the read end it
  // does not use.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // These strings must stay alive until posix_spawn returns, because args holds bare pointers into
  // them.
  const std::string data = sandbox.DataFolder().string(), keychain = sandbox.KeychainFile().string(),
                    settings = sandbox.SettingsFile().string(), start = std::to_string(first);
  char* args[] = {const_cast<char*>(DC_QUEUE_CHILD), const_cast<char*>(data.c_str()),
                  const_cast<char*>(keychain.c_str()), const_cast<char*>(settings.c_str()),
                  const_cast<char*>(start.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, DC_QUEUE_CHILD, &actions, nullptr, args, environ);
  // The parent's write end is closed next. While it stayed open, the last fgets loop would never
  // see end of file.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return -2;
  }
  FILE* lines = ::fdopen(out[0], "r");
  long long saved = -1;
  char line[128];
  // The number starts after six characters of each reported line. An early end of the output stops
  // the loop and keeps the last number read.
  for (int i = 0; i < saves && std::fgets(line, sizeof line, lines); ++i) saved = std::atoll(line + 6);
  std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(rng)));
  ::kill(pid, SIGKILL);
  // Once the child is reaped its end of the pipe is closed, so the loop below drains what is left
  // and ends.
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Saves reported after the last line read completed too; count them.
  while (std::fgets(line, sizeof line, lines)) saved = std::max(saved, std::atoll(line + 6));
  std::fclose(lines);
  return saved;
}

class DcReliability : public SdkTest {
 protected:
  DcReliability() : server(kSecret) {}
  tc::test::GameServiceServer server;
};

TEST_F(DcReliability, EveryEventOfACompletedSaveOutlivesAKill) {
  std::mt19937 rng(20261219);
  struct Run {
    long long first, saved;
  };
  std::vector<Run> runs;
  // Runs start 100000 numbers apart, so run 3 begins at 300000 and the numbers of different runs
  // do not collide.
  for (int r = 0; r < 20; ++r) {
    const long long first = r * 100000LL;
    const long long saved = RunAndKill(sandbox, first, std::uniform_int_distribution<int>(1, 6)(rng), rng);
    ASSERT_GE(saved, first - 1) << "the child did not run";
    runs.push_back({first, saved});
  }
  // A healthy restart: the queue of the last kill is loaded and uploaded at the next signal.
  tc::test::TestSandbox::ForgetLoadedStores();
  KuvDcAgent::getInstance().dcStart("wicket_pebblequest_prod", "apple", 2);
  KuvDcAgent::getInstance().initWithUrl(server.CollectorUrl());
  // Counted before the next event is tracked, so it covers just what was loaded from the file.
  const std::size_t queued = KuvDcDataQueue::getInstance().count();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!KuvDcAgent::getInstance().isWorkerWaiting() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // This event has no "n". The server therefore waits for queued + 1 events, while the count of
  // numbered ones below must equal queued.
  KuvDcAgent::dcUserTrack_101S("kill", "restart", "{}", std::nullopt);
  ASSERT_TRUE(server.WaitForEvents(queued + 1, std::chrono::seconds(30)));

  // A multiset keeps repeats, so an event uploaded twice shows as a count of 2.
  std::multiset<long long> delivered;
  for (const auto& e : server.Events())
    if (e.contains("n")) delivered.insert(e["n"].get<long long>());
  for (const Run& run : runs)
    for (long long n = run.first; n <= run.saved; ++n)
      ASSERT_EQ(delivered.count(n), 1u) << "event " << n << " of a completed save";
  EXPECT_EQ(delivered.size(), queued) << "nothing twice";
}

}  // namespace
}  // namespace kuv::test
