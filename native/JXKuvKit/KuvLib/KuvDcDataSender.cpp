/*
 * Drains the analytics queue into HTTP posts: sendDataToServer takes a batch from the head, picks
 * the plain or the compressed form by its length, posts it and removes it before taking the next.
 * The queue is the shared state, so getSendData and delSendData have to stay paired around one
 * post. The first failed post, or a server that cannot be reached, ends the pass with the
 * remaining entries still queued.
 */
#include "native/JXKuvKit/KuvLib/KuvDcDataSender.h"

#include <zlib.h>

#include "native/JXKuvKit/KuvLib/KuvCipher.h"
#include "native/JXKuvKit/KuvLib/KuvDcConfig.h"
#include "native/JXKuvKit/KuvLib/KuvDcDataQueue.h"
#include "native/JXKuvKit/KuvLib/KuvMetaInfo.h"
#include "native/JXKuvKit/KuvLib/Network.h"
#include "platform/os/Log.h"

namespace kuv {

// Measures the batch alone, without key or brackets, in UTF-16 code units rather than bytes. A
// length of 300 stays plain and 301 is compressed; 300 characters of three UTF-8 bytes each are
// 900 bytes and still go plain.
bool KuvDcDataSender::needDeflate(std::string_view batch) {
  return KuvDcDataQueue::lengthOf(batch) > kPlainLimit;
}

std::optional<std::string> KuvDcDataSender::gzipDeflate(std::string_view bytes) {
  if (bytes.empty()) return std::string();
  z_stream z{};
  // 15 window bits select the zlib header and checksum, whatever the method's name suggests; 31
  // would select gzip framing.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  constexpr std::size_t kStep = 16384;
  std::string out(kStep, '\0');
  std::size_t produced = 0;
  // The output grows by kStep until deflate leaves room in it. A 40000-byte result takes buffers
  // of 16384, 32768 and 49152 bytes, and the third call leaves 9152 free, which ends the loop. A
  // result that exactly fills the buffer costs one more call that writes nothing.
  while (true) {
    if (produced >= out.size()) out.resize(out.size() + kStep);
    // Recomputed in each round, because the resize may have moved the buffer.
    z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    z.avail_out = static_cast<uInt>(out.size() - produced);
    const int status = deflate(&z, Z_FINISH);
    produced = out.size() - z.avail_out;
    if (status == Z_STREAM_ERROR) {
      deflateEnd(&z);
      return std::nullopt;
    }
    if (z.avail_out != 0) break;  // room left: the stream is finished
  }
  deflateEnd(&z);
  out.resize(produced);
  return out;
}

std::optional<std::string> KuvDcDataSender::deflateAndBase64(std::string_view text) {
  if (text.empty()) return std::string();
  const auto compressed = gzipDeflate(text);
  if (!compressed) return std::nullopt;
  return KuvCipher::Base64Encode(*compressed);
}

std::string KuvDcDataSender::plainBody(std::string_view uniqueKey, std::string_view batch) {
  const std::string bracketed = "[" + std::string(batch) + "]";
  return "_uniq_key=" + std::string(uniqueKey) + "&_batch_value=" + Network::urlencode(bracketed);
}

std::optional<std::string> KuvDcDataSender::compressedBody(std::string_view uniqueKey,
                                                           std::string_view batch) {
  const std::string params =
      "_uniq_key=" + std::string(uniqueKey) + "&_batch_value=[" + std::string(batch) + "]";
  const auto encoded = deflateAndBase64(params);
  if (!encoded) return std::nullopt;
  // Base64 can contain "+", "/" and "=", which have a meaning of their own in a form body, hence
  // the second encoding.
  return Network::urlencode(*encoded);
}

bool KuvDcDataSender::sendRequestWithDeflate(Network& network, const std::string& url,
                                             const std::string& params) {
  const auto encoded = deflateAndBase64(params);
  if (!encoded) {
    // Neither a body without the batch nor a removal: the batch waits for the next pass.
    os::Log("analytics batch not sent: the compressor could not be set up");
    return false;
  }
  return network.sendRequestSyncGzPost(url, Network::urlencode(*encoded));
}

void KuvDcDataSender::sendDataToServer(Network& network) {
  auto& queue = KuvDcDataQueue::getInstance();
  auto& config = KuvDcConfig::getInstance();
  if (!queue.hasData()) return;
  while (true) {
    const std::string url = config.m_url().value_or("");
    // Address and reachability are looked up again for each batch, so a connection lost during the
    // pass stops it before another batch is taken.
    if (KuvMetaInfo::getInstance().getCurrntNet(url) < 1) return;
    const std::string batch = queue.getSendData();
    const std::string key = config.m_uniqueKey().value_or("");
    bool sent;
    if (needDeflate(batch)) {
      os::Log("sendRequestWithDeflate start...");
      sent = sendRequestWithDeflate(network, url, "_uniq_key=" + key + "&_batch_value=[" + batch + "]");
      os::Log("sendRequestWithDeflate end...");
    } else {
      os::Log("sendRequestSyncUgz start...");
      sent = network.sendRequestSyncUgzPost(url, plainBody(key, batch));
    }
    os::Log("analytics batch of " + std::to_string(batch.size()) + " bytes " +
            (sent ? "delivered" : "not delivered"));
    if (!sent) return;
    // Only a delivered batch may be removed; removing it before the post would lose its events on
    // a failure.
    queue.delSendData();
    if (!queue.hasData()) return;
  }
}

}  // namespace kuv
