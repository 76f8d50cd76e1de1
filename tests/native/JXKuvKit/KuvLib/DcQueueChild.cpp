// A process that queues numbered analytics events at a steady rate and saves the queue as the
// 5-second timer would, only more often, printing "saved <n>" once a save holding event n has
// completed. The reliability test kills it at random moments.
//
//   dc_queue_child <data folder> <keychain file> <settings file> <first number>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "native/JXKuvKit/KuvLib/KuvDcAgent.h"
#include "native/JXKuvKit/KuvLib/KuvDcConfig.h"
#include "native/JXKuvKit/KuvLib/KuvDcDataQueue.h"
#include "platform/os/DataFolder.h"
#include "platform/os/Keychain.h"
#include "platform/os/Log.h"
#include "platform/os/Settings.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: dc_queue_child <data folder> <keychain> <settings> <first>\n");
    return 2;
  }
  os::SetLogSink([](std::string_view) {});
  os::SetDataFolder(argv[1]);
  os::Keychain::SetPath(argv[2]);
  os::Settings::Load(argv[3]);
  kuv::KuvDcConfig::getInstance().setM_uniqueKey(std::string("wicket_pebblequest_prod"));
  kuv::KuvDcConfig::getInstance().setM_platform(std::string("apple"));
  auto& queue = kuv::KuvDcDataQueue::getInstance();
  for (long long n = std::atoll(argv[4]);; ++n) {
    kuv::KuvDcAgent::dcUserTrack_101S("kill", "step", "{\"n\":" + std::to_string(n) + "}", std::nullopt);
    if (n % 4 == 3 && queue.setDataToFile()) {
      std::printf("saved %lld\n", n);
      std::fflush(stdout);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}
