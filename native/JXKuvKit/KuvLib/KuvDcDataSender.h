#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kuv {

class Network;

// One upload pass of the analytics queue, and the batch bodies. A batch of 300 characters or
// fewer goes plain: "_uniq_key=<key>&_batch_value=" followed by the URL-encoded "[<batch>]".
// A longer one goes as the whole text "_uniq_key=<key>&_batch_value=[<batch>]" compressed as
// one zlib stream, Base64-encoded and URL-encoded, with the header "gz: on". A successful post
// removes the batch from the queue; a failed one ends the pass and leaves it queued.
class KuvDcDataSender {
 public:
  static constexpr std::size_t kPlainLimit = 300;  // characters

  // The pass, posting through `network` (the worker's).
  static void sendDataToServer(Network& network);
  static bool needDeflate(std::string_view batch);
  // Compresses and encodes `params`, posts it with "gz: on"; false when it was not sent or failed.
  static bool sendRequestWithDeflate(Network& network, const std::string& url,
                                     const std::string& params);
  // The two bodies of a batch text.
  static std::string plainBody(std::string_view uniqueKey, std::string_view batch);
  // nullopt when the compressor cannot be set up.
  static std::optional<std::string> compressedBody(std::string_view uniqueKey, std::string_view batch);
  // An empty text comes back unchanged; otherwise the Base64 of the compressed UTF-8 bytes
  // (nullopt when the compressor cannot be set up).
  static std::optional<std::string> deflateAndBase64(std::string_view text);
  // Empty bytes come back unchanged; nullopt when the compressor cannot be set up.
  static std::optional<std::string> gzipDeflate(std::string_view bytes);
};

}  // namespace kuv
