#pragma once
#include <cstdint>
#include <string>

namespace jx {

enum class DateTimeKind { Unspecified, Utc, Local };

// A date-time as the managed platform has it: ticks of 100 ns since 0001-01-01 00:00:00 and a kind.
// Subtraction compares ticks only, whatever the kinds. Conversions between universal and local
// time use the offset in force at that instant.
class DateTime {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  DateTime() = default;
  // Ticks outside 0..kMaxTicks are an overflow error.
  DateTime(int64_t ticks, DateTimeKind kind);
  static DateTime FromParts(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind);
  static DateTime UtcNow();
  static DateTime UnixEpoch(DateTimeKind kind) { return DateTime(kUnixEpochTicks, kind); }

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ / (3600 * kTicksPerSecond) % 24); }
  int Minute() const { return static_cast<int>(ticks_ / (60 * kTicksPerSecond) % 60); }
  int Second() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }

  // Range-checked as the constructor.
  DateTime AddTicks(int64_t ticks) const;
  // Rounded to whole milliseconds, as the platform adds fractional milliseconds and seconds.
  DateTime AddMilliseconds(double milliseconds) const;
  DateTime AddSeconds(double seconds) const { return AddMilliseconds(seconds * 1000); }

  // An unspecified time counts as universal for ToLocalTime and as local for ToUniversalTime.
  DateTime ToLocalTime() const;
  DateTime ToUniversalTime() const;

  // "yyyy-MM-dd HH:mm:ss".
  std::string ToString() const;

  // Ticks between the two.
  friend int64_t operator-(const DateTime& a, const DateTime& b) { return a.ticks_ - b.ticks_; }
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }

 private:
  void CivilDate(int& year, int& month, int& day) const;

  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace jx
