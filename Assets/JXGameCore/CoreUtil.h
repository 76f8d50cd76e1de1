#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "Assets/JXGameCore/Codecs/Convert.h"
#include "Assets/JXGameCore/Codecs/Utf8.h"
#include "Assets/JXGameCore/Codecs/Value.h"
#include "Assets/JXGameCore/DateTime.h"

namespace jx {

// Unix time stamps, durations, text width and loose value conversion. Local times use the offset
// in force at the instant they denote.
class CoreUtil {
 public:
  // Since 1970 in universal time, in seconds or milliseconds, to the nearest (halves to even).
  static int64_t UnixTimeNow(bool inSeconds);
  // The local time of the instant, as "yyyy-MM-dd HH:mm:ss".
  static std::string FormatTimestamp(int64_t seconds);
  // Hours, minutes and seconds, two digits each (a negative duration keeps its signs).
  static std::string FormatDuration(int32_t seconds);
  // Logs the local epoch, then gives the local time of the instant (rounded to milliseconds).
  static DateTime FromUnixSeconds(double seconds);
  // Seconds since 1970 of the instant a date-time denotes (an unspecified one counts as local).
  static double ToUnixSeconds(const DateTime& dateTime);
  // Seconds from 1970-01-01 00:00:00 of the same kind, without any zone conversion.
  static int64_t ToUnixTimestamp(const DateTime& dateTime);
  // 1970-01-01 00:00:00 of the kind of kindOf, plus the seconds.
  static DateTime FromUnixSecondsAs(const DateTime& kindOf, int64_t seconds);
  // The local epoch: 1970-01-01 00:00:00 universal, in local time.
  static DateTime LocalEpoch();

  static std::string ToText(const Value& value) { return Convert::ToText(value); }
  static int32_t ToInt(const Value& value) { return Convert::ToInt32(value); }
  static int64_t ToLong(const Value& value) { return Convert::ToInt64(value); }
  static bool ToBool(const Value& value) { return Convert::ToBoolean(value); }

  // Asks the font to prepare the text's characters at that size and style, then sums the
  // advance of each character at that size in the normal style (Style{}). The font offers
  // RequestCharactersInTexture(text, size, style) and GetCharacterInfo(code point, info, size,
  // style) filling a Font::CharacterInfo with an advance.
  template <class Font, class Style>
  static float TextWidth(Font& font, int size, Style style, std::string_view text) {
    font.RequestCharactersInTexture(text, size, style);
    float width = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
      typename Font::CharacterInfo info{};
      font.GetCharacterInfo(Utf8::Next(p, end), info, size, Style{});
      width += static_cast<float>(info.advance);
    }
    return width;
  }
};

}  // namespace jx
