/*
 * Writes and reads times by layouts that spell out a reference moment, in the manner of Go's time
 * package. FirstPiece takes a layout apart from the left, and its pieces drive both directions.
 * FormatTime shifts the time by the zone's offset and lets Write render them, while ReadTime hands
 * them to a TimeReader, which eats the text and collects fields. The fields may come in any order,
 * so Result joins and checks the date only at the end. ParseTime then makes a moment of the wall
 * clock, preferring what the text says of its zone to the zone it was given.
 */
#include "lib/base/time.h"

#include <algorithm>
#include <ctime>
#include <span>

#include "lib/base/error.h"
#include "lib/base/format.h"

namespace quarx {
namespace {

using namespace std::chrono;

// Full names only; WriteName cuts the short forms from their first three letters.
constexpr std::string_view kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
// Sunday comes first because weekday::c_encoding counts it as 0.
constexpr std::string_view kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};

// What a piece of a layout stands for. Its width, padding and case stay in the piece's text, so
// "1", "01" and so on share one element.
enum class Element {
  kText,
  kYear,
  kShortYear,
  kMonth,
  kMonthName,
  kDay,
  kYearDay,
  kWeekday,
  kHour,
  kHour12,
  kMinute,
  kSecond,
  kFraction,
  kHalfDay,
  kZoneName,
  kOffset,
};

struct Piece {
  // Its size is also how far the layout moves on, so it must be as long as the part of the layout
  // that it matched.
  std::string_view text;
  Element element;
};

// Where one begins another, the longer comes first.
constexpr Piece kPieces[] = {
    {"January", Element::kMonthName},
    {"Jan", Element::kMonthName},
    {"Monday", Element::kWeekday},
    {"Mon", Element::kWeekday},
    {"MST", Element::kZoneName},
    {"2006", Element::kYear},
    {"_2006", Element::kText},
    {"01", Element::kMonth},
    {"02", Element::kDay},
    {"03", Element::kHour12},
    {"04", Element::kMinute},
    {"05", Element::kSecond},
    {"06", Element::kShortYear},
    {"15", Element::kHour},
    {"1", Element::kMonth},
    {"2", Element::kDay},
    {"_2", Element::kDay},
    {"002", Element::kYearDay},
    {"__2", Element::kYearDay},
    {"3", Element::kHour12},
    {"4", Element::kMinute},
    {"5", Element::kSecond},
    {"PM", Element::kHalfDay},
    {"pm", Element::kHalfDay},
    {"Z07:00", Element::kOffset},
    {"Z0700", Element::kOffset},
    {"Z07", Element::kOffset},
    {"-07:00", Element::kOffset},
    {"-0700", Element::kOffset},
    {"-07", Element::kOffset},
};

// For a layout that is not empty the piece has at least one character, which is what ends the
// loops that strip pieces off.
Piece FirstPiece(std::string_view layout) {
  if (layout.size() > 1 && (layout[0] == '.' || layout[0] == ',') && (layout[1] == '0' || layout[1] == '9')) {
    const size_t end = std::min(layout.find_first_not_of(layout[1], 1), layout.size());
    // A run of one digit is a fraction only if no other digit follows. In ".05" the 5 follows the
    // 0, so the point is plain text and "05" stays the seconds.
    if (end == layout.size() || !IsDigit(layout[end])) return {layout.substr(0, end), Element::kFraction};
  }
  for (const Piece& piece : kPieces) {
    if (!layout.starts_with(piece.text)) continue;
    // Going on from "_2006" would find "_2", a day. Stopping gives the underscore as text, and the
    // next call finds the year "2006".
    if (piece.element == Element::kText) break;
    return piece;
  }
  return {layout.substr(0, 1), Element::kText};
}

// The pattern's length is the least width: day 5 is "5" for "2", "05" for "02", and " 5" for "_2".
std::string WriteNumber(int64_t number, std::string_view pattern) {
  return pattern.starts_with('_') ? fmt::format("{:2}", number)
                                  : fmt::format("{:0{}}", number, pattern.size());
}

std::string WriteName(std::string_view name, std::string_view pattern) {
  return std::string(pattern.size() == 3 ? name.substr(0, 3) : name);
}

std::string WriteFraction(microseconds fraction, std::string_view pattern) {
  // Nine digits are laid out and cut to the pattern's length, never rounded. 120 milliseconds give
  // ".120000000", so ".000" shows ".120" and ".999" shows ".12". With nines a zero fraction loses
  // its point as well.
  std::string text = fmt::format("{}{:06}000", pattern[0], fraction.count()).substr(0, pattern.size());
  return pattern[1] == '9' ? std::string(TrimRight(TrimRight(text, "0"), ".,")) : text;
}

std::string WriteOffset(seconds offset, std::string_view pattern) {
  if (pattern[0] == 'Z' && offset == 0s) return "Z";
  const int64_t count = std::abs(offset.count()) / 60;
  // The full form is built and then cut. An offset of 19800 seconds is 330 minutes: "+05:30" for
  // "-07:00", "+0530" for "-0700", and "+05" for "-07".
  const std::string text = fmt::format("{}{:02}{}{:02}", offset < 0s ? '-' : '+', count / 60,
                                       Contains(pattern, ":") ? ":" : "", count % 60);
  return text.substr(0, pattern.size());
}

// `wall_clock` has the zone's offset added already; `zone` serves only to write its name and
// offset.
std::string Write(const Piece& piece, Time wall_clock, const Zone& zone) {
  // Rounds down even before 1970, so the time since midnight is never negative.
  const sys_days midnight = floor<days>(wall_clock);
  const year_month_day date(midnight);
  const hh_mm_ss clock(wall_clock - midnight);
  const std::string_view pattern = piece.text;
  switch (piece.element) {
    case Element::kYear: return WriteNumber(int(date.year()), pattern);
    case Element::kShortYear: return WriteNumber(int(date.year()) % 100, pattern);
    case Element::kMonth: return WriteNumber(unsigned(date.month()), pattern);
    case Element::kMonthName: return WriteName(kMonths[(unsigned(date.month()) - 1) % 12], pattern);
    case Element::kDay: return WriteNumber(unsigned(date.day()), pattern);
    case Element::kYearDay: {
      // Counts from 1 for 1 January, so 1 March of a leap year is day 61.
      const int64_t day = (midnight - sys_days(date.year() / January / 1)).count() + 1;
      return pattern == "__2" ? fmt::format("{:3}", day) : fmt::format("{:03}", day);
    }
    case Element::kWeekday: return WriteName(kWeekdays[weekday(midnight).c_encoding()], pattern);
    case Element::kHour: return WriteNumber(clock.hours().count(), pattern);
    // make12 turns both hour 0 and hour 12 into 12.
    case Element::kHour12: return WriteNumber(make12(clock.hours()).count(), pattern);
    case Element::kMinute: return WriteNumber(clock.minutes().count(), pattern);
    case Element::kSecond: return WriteNumber(clock.seconds().count(), pattern);
    case Element::kFraction: return WriteFraction(clock.subseconds(), pattern);
    case Element::kHalfDay:
      return is_pm(clock.hours()) ? std::string(pattern) : pattern == "PM" ? "AM" : "am";
    case Element::kZoneName: return zone.name.empty() ? WriteOffset(zone.offset, "-0700") : zone.name;
    case Element::kOffset: return WriteOffset(zone.offset, pattern);
    case Element::kText: break;
  }
  return std::string(pattern);
}

// Consumes a text piece by piece; each Read tells whether the text fitted.
class TimeReader {
 public:
  // The text must outlive the reader, which keeps views into it.
  explicit TimeReader(std::string_view text) : rest_(text) {}

  std::string_view rest() const { return rest_; }

  // A failed read may already have consumed characters or changed fields, so the reader is of no
  // further use after it.
  bool Read(const Piece& piece) {
    const std::string_view pattern = piece.text;
    int unused = 0;
    switch (piece.element) {
      case Element::kYear: return ReadNumber(pattern, 9999, year_);
      case Element::kShortYear:
        if (!ReadNumber(pattern, 99, year_)) return false;
        // 69 becomes 1969 and 68 becomes 2068.
        year_ += year_ >= 69 ? 1900 : 2000;
        return true;
      case Element::kMonth: month_seen_ = true; return ReadNumber(pattern, 12, month_);
      case Element::kMonthName: month_seen_ = true; return ReadName(kMonths, pattern, month_);
      case Element::kDay: day_seen_ = true; return ReadNumber(pattern, 31, day_);
      case Element::kYearDay: return ReadYearDay(pattern);
      // The name must be a weekday, but it is not compared with the date.
      case Element::kWeekday: return ReadName(kWeekdays, pattern, unused);
      // Read by "3" in place of its own pattern, so that one digit is enough, as in "9:05".
      case Element::kHour: return ReadNumber("3", 23, hour_);
      case Element::kHour12: return ReadNumber(pattern, 12, hour_);
      case Element::kMinute: return ReadNumber(pattern, 59, minute_);
      // Takes a fraction even if the layout has none. If a fraction piece follows, it finds
      // nothing left, succeeds, and keeps what was read here.
      case Element::kSecond: return ReadNumber(pattern, 59, second_) && ReadFraction();
      case Element::kFraction: return ReadFraction();
      case Element::kHalfDay:
        // Set to false for the morning too, so that Result can tell it from a text without either
        // mark.
        afternoon_ = Skip(pattern);
        return *afternoon_ || Skip(pattern == "PM" ? "AM" : "am");
      case Element::kZoneName: return ReadZoneName();
      case Element::kOffset: return ReadOffset(pattern);
      case Element::kText: break;
    }
    return Skip(pattern);
  }

  std::optional<WrittenTime> Result() const {
    year_month_day date = year(year_) / month_ / day_;
    if (year_day_) {
      // The day of the year stands for a month and a day, which must agree with those that the text gave.
      const sys_days first = year(year_) / January / 1;
      // Day 60 is 1 March in 2023 and 29 February in 2024. Day 366 of 2023 falls into 2024, which
      // the comparison of years refuses.
      date = year_month_day(first + days(*year_day_ - 1));
      if (date.year() != year(year_) || (month_seen_ && date.month() != month(month_)) ||
          (day_seen_ && date.day() != day(day_))) {
        return std::nullopt;
      }
    }
    // ReadNumber checks upper bounds alone; 30 February, month 0 and day 0 are caught here.
    if (!date.ok()) return std::nullopt;
    // With a half of the day, 12 counts as 0: 12 AM is hour 0, 12 PM is 12, and 3 PM is 15.
    const hours hour = afternoon_ ? hours(hour_ % 12 + (*afternoon_ ? 12 : 0)) : hours(hour_);
    // The clock is as written, with no offset taken off. The zone name is copied, since it is a
    // view into the text.
    return WrittenTime{.clock = sys_days(date) + hour + minutes(minute_) + seconds(second_) + fraction_,
                       .offset = offset_,
                       .zone_name = std::string(zone_name_),
                       .utc = utc_};
  }

 private:
  // Consumes the whole of `text` or nothing.
  bool Skip(std::string_view text) {
    if (!rest_.starts_with(text)) return false;
    rest_.remove_prefix(text.size());
    return true;
  }

  // `from` must not lie past the end, or substr throws; the callers check the length first. Digits
  // that run to the end are fine, as substr limits the count.
  std::string_view Digits(size_t from) const {
    return rest_.substr(from, rest_.find_first_not_of("0123456789", from) - from);
  }

  bool ReadNumber(std::string_view pattern, int max, int& number) {
    if (pattern.starts_with('_')) Skip(" ");
    // Takes at most as many digits as the pattern has, but two for a pattern of one. So "2" reads
    // "5" or "12", "02" needs both digits, "2006" all four, and "_2" one or two after an optional
    // blank.
    const std::string_view digits = Digits(0).substr(0, std::max<size_t>(pattern.size(), 2));
    if (digits.size() < TrimPrefix(pattern, "_").size()) return false;
    number = static_cast<int>(ParseInt(digits).value_or(0));
    return number <= max && Skip(digits);
  }

  // "002" takes three digits, "__2" one to three after as many blanks as make three.
  bool ReadYearDay(std::string_view pattern) {
    if (pattern == "__2") {
      for (int blanks = 0; blanks < 2 && Skip(" ");) ++blanks;
    }
    const std::string_view digits = Digits(0).substr(0, 3);
    if (digits.empty() || (pattern == "002" && digits.size() < 3)) return false;
    const int number = static_cast<int>(ParseInt(digits).value_or(0));
    if (number < 1 || number > 366) return false;
    year_day_ = number;
    return Skip(digits);
  }

  bool ReadName(std::span<const std::string_view> names, std::string_view pattern, int& number) {
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string name = WriteName(names[i], pattern);
      // Case does not matter here, so "JAN" and "jan" both fit "Jan".
      if (!EqualFold(rest_.substr(0, name.size()), name)) continue;
      rest_.remove_prefix(name.size());
      // Counts from 1, as months do.
      number = static_cast<int>(i) + 1;
      return true;
    }
    return false;
  }

  bool ReadFraction() {
    // A missing fraction is no failure, so this function always succeeds.
    if (rest_.size() < 2 || (rest_[0] != '.' && rest_[0] != ',') || !IsDigit(rest_[1])) return true;
    const std::string_view digits = Digits(1);
    // The digits are filled with zeros or cut to six, which makes them microseconds: ".25" gives
    // 250000, and ".1234567" gives 123456.
    fraction_ = microseconds(ParseInt(fmt::format("{:0<6.6}", digits)).value_or(0));
    rest_.remove_prefix(digits.size() + 1);
    return true;
  }

  // Three to five capitals, of which a fourth or fifth must be a T (but for WITA); ChST and MeST; GMT
  // with or without hours; or hours alone, such as "+05".
  bool ReadZoneName() {
    if (Skip("UTC")) return utc_ = true;
    // The length of a sign and its digits, or 0 when there are none or they exceed 23. Digits too
    // many to parse count as 24 and are refused too.
    const auto hours_at = [&](size_t from) {
      if (rest_.size() <= from || (rest_[from] != '+' && rest_[from] != '-')) return size_t{0};
      const std::string_view digits = Digits(from + 1);
      return digits.empty() || ParseInt(digits).value_or(24) > 23 ? 0 : digits.size() + 1;
    };
    if (rest_.size() < 3) return false;
    size_t size = 0;
    // Looks at six characters, so that a run of six capitals is not mistaken for a name of five.
    const size_t capitals = std::ranges::find_if_not(rest_.substr(0, 6), IsUpper) - rest_.begin();
    if (rest_.starts_with("ChST") || rest_.starts_with("MeST")) {
      size = 4;
    } else if (rest_.starts_with("GMT")) {
      size = 3 + hours_at(3);
    } else if (rest_.starts_with('+') || rest_.starts_with('-')) {
      size = hours_at(0);
    } else if (capitals == 3 || (capitals == 4 && (rest_[3] == 'T' || rest_.starts_with("WITA"))) ||
               (capitals == 5 && rest_[4] == 'T')) {
      size = capitals;
    }
    zone_name_ = rest_.substr(0, size);
    return size > 0 && Skip(zone_name_);
  }

  bool ReadOffset(std::string_view pattern) {
    if (pattern[0] == 'Z' && Skip("Z")) return utc_ = true;
    const bool behind = Skip("-");
    int hour = 0, minute = 0;
    // The sign is required, and an hour needs both digits.
    if (!(behind || Skip("+")) || !ReadNumber("00", 24, hour)) return false;
    if (Contains(pattern, ":") && !Skip(":")) return false;
    if (pattern.size() > 3 && !ReadNumber("00", 60, minute)) return false;
    // The sign covers the minutes as well: "-05:30" is 330 minutes behind.
    offset_ = (hours(hour) + minutes(minute)) * (behind ? -1 : 1);
    return true;
  }

  std::string_view rest_;
  // Stays empty unless the text gives a numeric offset, which sets "+00:00" apart from no offset
  // at all.
  std::optional<seconds> offset_;
  std::string_view zone_name_;
  bool utc_ = false;
  // Fields that the layout leaves out keep these values, so a clock time alone falls on 1 January
  // of year 0.
  int year_ = 0, month_ = 1, day_ = 1, hour_ = 0, minute_ = 0, second_ = 0;
  bool month_seen_ = false, day_seen_ = false;
  std::optional<int> year_day_;
  microseconds fraction_{0};
  std::optional<bool> afternoon_;
};

}  // namespace

Time Now() { return floor<microseconds>(system_clock::now()); }

Zone LocalZone(Time time) {
  // Rounds down, so that a moment before 1970 with a fraction does not slip into the next second.
  const time_t since_epoch = floor<seconds>(time).time_since_epoch().count();
  tm local{};
  // The C library could not convert the time; the caller gets a default Zone.
  if (localtime_r(&since_epoch, &local) == nullptr) return {};
  return {seconds(local.tm_gmtoff), local.tm_zone};
}

std::string FormatTime(Time time, std::string_view layout, const Zone& zone) {
  std::string text;
  while (!layout.empty()) {
    const Piece piece = FirstPiece(layout);
    text += Write(piece, time + zone.offset, zone);
    layout.remove_prefix(piece.text.size());
  }
  return text;
}

std::string FormatLocalTime(Time time, std::string_view layout) {
  // The zone is asked for the time being written, not for now, so that summer time is right for
  // that date.
  return FormatTime(time, layout, LocalZone(time));
}

WrittenTime ReadTime(std::string_view text, std::string_view layout) {
  TimeReader reader(text);
  for (std::string_view pieces = layout; !pieces.empty();) {
    const Piece piece = FirstPiece(pieces);
    // Kept from before the read, which may consume part of the text and then fail; the message
    // shows the whole of it.
    const std::string_view rest = reader.rest();
    if (!reader.Read(piece)) {
      throw Error("parsing time {} as {}: cannot parse {} as {}", Quote(text), Quote(layout), Quote(rest),
                  Quote(piece.text));
    }
    pieces.remove_prefix(piece.text.size());
  }
  if (!reader.rest().empty()) {
    throw Error("parsing time {}: extra text: {}", Quote(text), Quote(reader.rest()));
  }
  std::optional<WrittenTime> written = reader.Result();
  // The pieces fitted one by one, but together they name no valid day.
  if (!written) throw Error("parsing time {}: day out of range", Quote(text));
  return std::move(*written);
}

Time ParseTime(std::string_view text, std::string_view layout, const Zone& zone) {
  const WrittenTime written = ReadTime(text, layout);
  if (written.utc) return written.clock;
  // An offset says how far the clock is ahead, so it is taken off: 12:00 at +02:00 is 10:00 UTC. A
  // text with neither zone nor offset is taken as a clock in `zone`.
  if (written.offset) return written.clock - *written.offset;
  return written.zone_name.starts_with("GMT") ? written.clock : written.clock - zone.offset;
}

}  // namespace quarx
