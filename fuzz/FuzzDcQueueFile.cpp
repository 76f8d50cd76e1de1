// The analytics queue file's reader: it never crashes, and whatever it takes for a queue is
// written back and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "native/JXKuvKit/KuvLib/KuvDcDataQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto texts = kuv::KuvDcDataQueue::parseQueueFile(bytes);
  if (!texts) return 0;
  const auto written = kuv::KuvDcDataQueue::queueFileBytes(*texts);
  if (!written) std::abort();
  const auto again = kuv::KuvDcDataQueue::parseQueueFile(*written);
  if (!again || *again != *texts) std::abort();
  return 0;
}
