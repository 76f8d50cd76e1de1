/*
 * Converts between a count of 100 ns ticks and civil dates, and moves date-times between universal
 * and local time. Dates are worked out as whole days from 1970-01-01, in years that start in March
 * so that the leap day comes last. New tick counts pass through the two-argument constructor,
 * which holds the range check, so the arithmetic before it has only to keep 64-bit sums from
 * wrapping.
 */
#include "Assets/JXGameCore/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "Assets/JXGameCore/Codecs/CodecError.h"

namespace jx {

namespace {

constexpr int64_t kTicksPerDay = 86400 * DateTime::kTicksPerSecond;

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February belong to the year before: 1970-01-01 is handled as a day of 1969, month
  // index 10.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to get the floor: year -1
  // falls in era -1.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year from 1 March: 1 April gives (153 * 1 + 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the era is 4 and doe is 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

[[noreturn]] void OutOfRange(const char* what) {
  throw CodecError(CodecError::Kind::Overflow, std::string(what) + " lies outside the years 1 to 9999");
}

int64_t CheckedAdd(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_add_overflow(a, b, &r)) OutOfRange("the date-time");
  return r;
}

// The local offset, in seconds, in force at a universal instant.
int64_t LocalOffsetAt(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  // A failed conversion counts as offset 0, which makes local time equal universal time.
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  if (ticks < 0 || ticks > kMaxTicks) OutOfRange("the date-time");
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59) {
    throw CodecError(CodecError::Kind::Format, "no such date-time: " + std::to_string(year) + "-" +
                                                   std::to_string(month) + "-" + std::to_string(day) + " " +
                                                   std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                                                   std::to_string(second));
  }
  int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
  return DateTime(kUnixEpochTicks + seconds * kTicksPerSecond, kind);
}

DateTime DateTime::UtcNow() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  // Nanoseconds divided by 100 are ticks.
  int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
  return DateTime(kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

void DateTime::CivilDate(int& year, int& month, int& day) const {
  int64_t z = (ticks_ - kUnixEpochTicks) / kTicksPerDay;
  // Before 1970 the quotient must round down: one tick before the epoch gives 0 with a negative
  // remainder, so z becomes -1, which is 1969-12-31.
  if ((ticks_ - kUnixEpochTicks) % kTicksPerDay < 0) --z;
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 gives the right year even on
  // the last day of a leap year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Month index 0 is March, so 10 becomes January, and the year below gains one for January and
  // February.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

int DateTime::Year() const {
  int y, m, d;
  CivilDate(y, m, d);
  return y;
}

int DateTime::Month() const {
  int y, m, d;
  CivilDate(y, m, d);
  return m;
}

int DateTime::Day() const {
  int y, m, d;
  CivilDate(y, m, d);
  return d;
}

DateTime DateTime::AddTicks(int64_t ticks) const { return DateTime(CheckedAdd(ticks_, ticks), kind_); }

DateTime DateTime::AddMilliseconds(double milliseconds) const {
  // The cast below truncates, so adding half rounds halves away from zero: 1.5 becomes 2 and -1.5
  // becomes -2.
  double rounded = milliseconds + (milliseconds >= 0 ? 0.5 : -0.5);
  // Written as a negated comparison so that NaN is refused too. Below this limit the product with
  // 10,000 still fits in 64 bits.
  if (!(std::fabs(rounded) < 9.2e14)) OutOfRange("the date-time");  // beyond any valid span
  return AddTicks(static_cast<int64_t>(rounded) * kTicksPerMillisecond);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  int64_t unixSeconds = (ticks_ - kUnixEpochTicks) / kTicksPerSecond;
  return DateTime(CheckedAdd(ticks_, LocalOffsetAt(unixSeconds) * kTicksPerSecond), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // The offset at the instant itself: try the offset in force at the local reading taken as
  // universal, then settle on the one in force at the instant that gives.
  int64_t localSeconds = (ticks_ - kUnixEpochTicks) / kTicksPerSecond;
  int64_t offset = LocalOffsetAt(localSeconds);
  offset = LocalOffsetAt(localSeconds - offset);
  return DateTime(CheckedAdd(ticks_, -offset * kTicksPerSecond), DateTimeKind::Utc);
}

std::string DateTime::ToString() const {
  int y, m, d;
  CivilDate(y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, Hour(), Minute(), Second());
  return buf;
}

}  // namespace jx
