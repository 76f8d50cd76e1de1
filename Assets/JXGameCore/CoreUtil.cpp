/*
 * Converts between DateTime values and counts of time since the Unix epoch, and writes time stamps
 * and durations as text. FromUnixSeconds and ToUnixSeconds pass through UTC, while ToUnixTimestamp
 * and FromUnixSecondsAs measure from an epoch of the date's own kind, with no zone conversion. No
 * state is kept between calls.
 */
#include "Assets/JXGameCore/CoreUtil.h"


#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "platform/engine/Debug.h"

namespace jx {

namespace {

// Widens before negating, since the lowest int32_t has no positive counterpart; -5 gives "-05".
std::string TwoDigits(int32_t v) {
  // The "00" format: at least two digits, a minus sign before them.
  const int64_t magnitude = v < 0 ? -static_cast<int64_t>(v) : v;
  std::string out = v < 0 ? "-" : "";
  if (magnitude < 10) out += '0';
  return out + std::to_string(magnitude);
}

}  // namespace

int64_t CoreUtil::UnixTimeNow(bool inSeconds) {
  double ticks = static_cast<double>(DateTime::UtcNow() - DateTime::UnixEpoch(DateTimeKind::Utc));
  double units = inSeconds ? ticks / DateTime::kTicksPerSecond : ticks / DateTime::kTicksPerMillisecond;
  return Convert::RoundToInt64(units);
}

std::string CoreUtil::FormatTimestamp(int64_t seconds) {
  // Checked before the multiplication below, which could otherwise overflow int64_t.
  if (seconds > DateTime::kMaxTicks / DateTime::kTicksPerSecond || seconds < -DateTime::kUnixEpochTicks / DateTime::kTicksPerSecond) {
    throw CodecError(CodecError::Kind::Overflow, "time stamp " + std::to_string(seconds) + " lies outside the years 1 to 9999");
  }
  return DateTime::UnixEpoch(DateTimeKind::Utc).AddTicks(seconds * DateTime::kTicksPerSecond).ToLocalTime().ToString();
}

std::string CoreUtil::FormatDuration(int32_t seconds) {
  // Hours don't wrap into days: 90000 gives "25:00:00". Division truncates toward zero, so each
  // nonzero part of a negative duration carries its own sign: -3661 gives "-01:-01:-01".
  return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds % 3600 / 60) + ":" + TwoDigits(seconds % 60);
}

DateTime CoreUtil::LocalEpoch() { return DateTime::UnixEpoch(DateTimeKind::Utc).ToLocalTime(); }

DateTime CoreUtil::FromUnixSeconds(double seconds) {
  engine::Debug::Log(LocalEpoch().ToString());
  return DateTime::UnixEpoch(DateTimeKind::Utc).AddMilliseconds(seconds * 1000).ToLocalTime();
}

double CoreUtil::ToUnixSeconds(const DateTime& dateTime) {
  return static_cast<double>(dateTime.ToUniversalTime() - DateTime::UnixEpoch(DateTimeKind::Utc)) /
         DateTime::kTicksPerSecond;
}

int64_t CoreUtil::ToUnixTimestamp(const DateTime& dateTime) {
  double seconds = static_cast<double>(dateTime - DateTime::UnixEpoch(dateTime.Kind())) / DateTime::kTicksPerSecond;
  return Convert::RoundToInt64(seconds);
}

DateTime CoreUtil::FromUnixSecondsAs(const DateTime& kindOf, int64_t seconds) {
  return DateTime::UnixEpoch(kindOf.Kind()).AddSeconds(static_cast<double>(seconds));
}

}  // namespace jx
