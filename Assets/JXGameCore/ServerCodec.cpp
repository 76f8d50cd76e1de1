/*
 * Turns a value into a request frame and a reply frame into JSON text. A frame is a two-byte
 * version, an MD5 digest and a body, which is AMF3 data compressed with zlib and then XORed with
 * one byte. Encode applies these steps in that order and Decode undoes them in reverse, each with
 * its own scramble value from ServerProtocol. Failures found here are thrown as CodecError.
 */
#include "Assets/JXGameCore/ServerCodec.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>

#include "Assets/JXGameCore/Codecs/Amf3.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/ServerJson.h"
#include "Assets/JXGameCore/ServerProtocol.h"

namespace jx {
namespace {

constexpr std::size_t kBodyOffset = ServerCodec::kHeaderLength + ServerCodec::kDigestLength;

// Only the low byte of the number counts: 0x1234 gives the key 0x34, turning 0x78 into 0x4C. XOR
// undoes itself, so the same function serves both directions.
void Scramble(uint8_t* p, std::size_t n, int32_t scramble) {
  const auto key = static_cast<uint8_t>(scramble & 0xFF);
  for (std::size_t i = 0; i < n; ++i) p[i] ^= key;
}

std::vector<uint8_t> Inflate(std::span<const uint8_t> in) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw CodecError(CodecError::Kind::Format, "the reply's inflater could not start");
  // The first guess is four times the input, at least 1024 bytes and at most the limit: 100 bytes
  // in give 1024 out, then 2048 if that fills up.
  std::vector<uint8_t> out(std::min<std::size_t>(std::max<std::size_t>(in.size() * 4, 1024), ServerCodec::kMaxInflatedSize));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  int rc = Z_OK;
  while (true) {
    // Set again each round because the resize below may move the buffer; total_out marks where the
    // written bytes end.
    z.next_out = out.data() + z.total_out;
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) break;
    if (rc == Z_OK && z.avail_out == 0) {
      if (out.size() >= ServerCodec::kMaxInflatedSize) {
        inflateEnd(&z);
        throw CodecError(CodecError::Kind::TooLarge, "the reply inflates beyond " +
                                                         std::to_string(ServerCodec::kMaxInflatedSize) + " bytes");
      }
      out.resize(std::min(out.size() * 2, ServerCodec::kMaxInflatedSize));
      continue;
    }
    // Composed before inflateEnd, while the stream still holds its message. An empty body lands
    // here too, as one that ends inside its stream.
    const std::string why = rc == Z_BUF_ERROR || (rc == Z_OK && z.avail_in == 0) ? "ends inside its zlib stream"
                            : z.msg                                               ? z.msg
                                                                                  : "is not a zlib stream";
    inflateEnd(&z);
    throw CodecError(CodecError::Kind::Format, "the reply body " + why);
  }
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

}  // namespace

std::array<uint8_t, 16> ServerCodec::Md5(std::span<const uint8_t> bytes) {
  std::array<uint8_t, 16> digest{};
  unsigned int length = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) || length != 16) {
    throw CodecError(CodecError::Kind::Unwritable, "MD5 is not available");
  }
  return digest;
}

std::vector<uint8_t> ServerCodec::Encode(const Value& value) {
  const ServerProtocol& protocol = ServerProtocol::Get();
  const std::vector<uint8_t> amf = Amf3::Serialize(value);
  // The worst-case size; compress2 replaces it with the real one, and the resize below drops the
  // unused tail.
  uLongf compressedLength = compressBound(static_cast<uLong>(amf.size()));
  const std::size_t saltLength = protocol.salt.size();
  // Salt, then the body: the digest reads them as one run, and the frame reuses the body.
  std::vector<uint8_t> salted(saltLength + compressedLength);
  std::copy(protocol.salt.begin(), protocol.salt.end(), salted.begin());
  if (compress2(salted.data() + saltLength, &compressedLength, amf.data(), static_cast<uLong>(amf.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    throw CodecError(CodecError::Kind::Unwritable, "the request body could not be compressed");
  }
  salted.resize(saltLength + compressedLength);
  Scramble(salted.data() + saltLength, compressedLength, protocol.requestScramble);
  // Taken after scrambling, so it covers the salt and the body bytes exactly as they are sent.
  const auto digest = Md5(salted);

  std::vector<uint8_t> frame;
  frame.reserve(kBodyOffset + compressedLength);
  // High byte first, the order CheckHeader expects: 0x0102 would go out as 01 02.
  frame.push_back(static_cast<uint8_t>((Version >> 8) & 0xFF));
  frame.push_back(static_cast<uint8_t>(Version & 0xFF));
  frame.insert(frame.end(), digest.begin(), digest.end());
  // Starts behind the salt, which feeds the digest but is not sent.
  frame.insert(frame.end(), salted.begin() + static_cast<std::ptrdiff_t>(saltLength), salted.end());
  return frame;
}

bool ServerCodec::CheckHeader(std::span<const uint8_t> bytes) {
  // The length test comes first and guards the two byte reads. A frame with no body passes here
  // and fails later in Inflate.
  return bytes.size() >= kDigestLength + kHeaderLength && bytes[0] == ((Version >> 8) & 0xFF) &&
         bytes[1] == (Version & 0xFF);
}

std::optional<std::string> ServerCodec::Decode(std::span<const uint8_t> frame) {
  if (!CheckHeader(frame)) throw CodecError(CodecError::Kind::Format, "the reply is not a frame");
  // Copied because unscrambling works in place and the caller's bytes are read-only.
  std::vector<uint8_t> body(frame.begin() + kBodyOffset, frame.end());
  Scramble(body.data(), body.size(), ServerProtocol::Get().replyScramble);
  const std::vector<uint8_t> amf = Inflate(body);
  return ServerJson::Encode(Amf3::Deserialize(amf));
}

}  // namespace jx
