// Times and durations.
#include <algorithm>

#include "lib/base/time.h"
#include "lib/tmpl/functions/library.h"
#include "lib/tmpl/functions/zone.h"

namespace quarx::tmpl {
namespace {

namespace chrono = std::chrono;

constexpr std::string_view kHtmlDate = "2006-01-02";
constexpr Time kZeroTime = chrono::sys_days(chrono::year(1) / 1 / 1);
// How far from 1970 a time may lie for the arithmetic here not to overflow.
constexpr chrono::seconds kTimeRange = chrono::years(10'000);

// As in Go, a time is in the local zone, whose offset it looks up for each moment, or in a fixed one.
struct Moment {
  Time time;
  std::optional<Zone> fixed;

  Zone zone() const { return fixed ? *fixed : LocalZone(time); }
  std::string Format(std::string_view layout) const { return FormatTime(time, layout, zone()); }
};

const Functions& TimeMethods();
const Moment& MomentOf(Any datum);

constexpr Type kTime{
    .name = "time.Time",
    .methods = TimeMethods,
    .format = [](Any self) { return MomentOf(self).Format("2006-01-02 15:04:05.999999999 -0700 MST"); },
    .encode = [](Any self) { return Value(MomentOf(self).Format(kRfc3339Nano)); },
};

const Moment& MomentOf(Any datum) {
  if (!datum.has_type(kTime)) {
    throw Error("wrong type for value; expected {}; got {}", kTime.name, datum.TypeName());
  }
  return *std::any_cast<Moment>(&datum.members().hidden);
}

Datum MakeTime(Time time, std::optional<Zone> fixed) {
  return {Struct{.hidden = Moment{time, std::move(fixed)}}, kTime};
}
Datum MakeLocalTime(Time time) { return MakeTime(time, std::nullopt); }

// The moment whose clock in the zone reads `clock`. As in Go, a local clock that a change of offset skips is
// read with the offset before the change, and one that it repeats as the second of the two.
Time AtClock(Time clock, const std::optional<Zone>& fixed) {
  if (fixed) return clock - fixed->offset;
  return clock - LocalZone(clock - LocalZone(clock).offset).offset;
}

// A time or seconds since 1970; anything else stands for now.
Time TimeOrNow(Any datum) {
  if (datum.has_type(kTime)) return MomentOf(datum).time;
  if (!datum.is(Kind::kInt)) return Now();
  return Time(std::clamp(chrono::seconds(datum.integer()), -kTimeRange, kTimeRange));
}

template <class Unit>
Datum SinceEpoch(Any self) {
  return {chrono::floor<Unit>(MomentOf(self).time.time_since_epoch()).count(), IntType::kInt64};
}

Datum Shifted(Any date, chrono::microseconds change) {
  const Moment& moment = MomentOf(date);
  if (chrono::abs(moment.time.time_since_epoch() + change) > kTimeRange) {
    throw Error("the time is out of range");
  }
  return MakeTime(moment.time + change, moment.fixed);
}

// A day that the month lacks carries over: a month after 31 January is early in March.
Datum AddDate(Any self, int64_t years, int64_t months, int64_t days) {
  constexpr int64_t kMaxAmount = 10'000;
  for (const int64_t amount : {years, months / 12, days / 366}) {
    if (amount < -kMaxAmount || amount > kMaxAmount) throw Error("the time is out of range");
  }
  const Moment& moment = MomentOf(self);
  const Time clock = moment.time + moment.zone().offset;
  const auto today = chrono::floor<chrono::days>(clock);
  const chrono::year_month_day date = chrono::year_month_day(today) + chrono::months(12 * years + months);
  const Time later = clock + (chrono::sys_days(date) + chrono::days(days) - today);
  return Shifted(self, AtClock(later, moment.fixed) - moment.time);
}

const Functions& TimeMethods() {
  static const Functions kMethods = [] {
    Functions methods;
    static constexpr std::pair<std::string_view, std::string_view> kNumbers[] = {
        {"Year", "2006"}, {"YearDay", "002"}, {"Day", "2"}, {"Hour", "15"}, {"Minute", "4"}, {"Second", "5"}};
    for (const auto& number : kNumbers) {
      methods.Add(number.first,
                  [&number](Any self) { return ParseInt(MomentOf(self).Format(number.second)).value_or(0); });
    }
    methods.Add("Month", [](Any self) { return MomentOf(self).Format("January"); });
    methods.Add("Weekday", [](Any self) { return MomentOf(self).Format("Monday"); });
    methods.Add("Format", [](Any self, Text layout) { return MomentOf(self).Format(layout); });
    methods.Add("String", kTime.format);
    methods.Add("Unix", SinceEpoch<chrono::seconds>);
    methods.Add("UnixMilli", SinceEpoch<chrono::milliseconds>);
    methods.Add("UnixMicro", SinceEpoch<chrono::microseconds>);
    methods.Add("UnixNano", [](Any self) {
      return Datum(static_cast<int64_t>(uint64_t{1000} * MomentOf(self).time.time_since_epoch().count()),
                   IntType::kInt64);
    });
    methods.Add("Add", [](Any self, int64_t nanoseconds) {
      return Shifted(self, chrono::floor<chrono::microseconds>(Duration(nanoseconds)));
    });
    methods.Add("AddDate", AddDate);
    methods.Add("UTC", [](Any self) { return MakeTime(MomentOf(self).time, Zone{}); });
    methods.Add("Local", [](Any self) { return MakeLocalTime(MomentOf(self).time); });
    methods.Add("IsZero", [](Any self) { return MomentOf(self).time == kZeroTime; });
    methods.Add("Before", [](Any self, Any other) { return MomentOf(self).time < MomentOf(other).time; });
    methods.Add("After", [](Any self, Any other) { return MomentOf(self).time > MomentOf(other).time; });
    methods.Add("Equal", [](Any self, Any other) { return MomentOf(self).time == MomentOf(other).time; });
    return methods;
  }();
  return kMethods;
}

// An unknown zone is taken to be UTC.
std::string DateInZone(std::string_view layout, Any date, std::string_view zone) {
  const Time time = TimeOrNow(date);
  return FormatTime(time, layout, zone == "Local" ? LocalZone(time) : NamedZone(zone, time).value_or(Zone{}));
}

// The zone is the local one where the text names none, or names one that the local zone has then; else it
// is a fixed zone of the offset and the name given, where a name alone gives the offset 0.
Datum ToDate(Text layout, Text text) {
  const WrittenTime written = ReadTime(text, layout);
  if (written.utc) return MakeTime(written.clock, Zone{});
  const std::string& name = written.zone_name;
  if (written.offset) {
    const Time time = written.clock - *written.offset;
    const Zone local = LocalZone(time);
    if (local.offset == *written.offset && (name.empty() || name == local.name)) return MakeLocalTime(time);
    return MakeTime(time, Zone{*written.offset, name});
  }
  if (name.empty()) return MakeLocalTime(AtClock(written.clock, std::nullopt));
  if (const auto offset = LocalOffsetNamed(name, written.clock))
    return MakeLocalTime(written.clock - *offset);
  // Go shows the hours of GMT+3 but does not subtract them: the clock reads 3 hours ahead.
  const chrono::hours hours(name.starts_with("GMT") ? ParseInt(name.substr(3)).value_or(0) : 0);
  return MakeTime(written.clock, Zone{hours, name});
}

Datum Modify(Text change, Any date) {
  return Shifted(date, chrono::floor<chrono::microseconds>(ParseDuration(change)));
}

std::optional<Duration> TryParseDuration(std::string_view text) {
  try {
    return ParseDuration(text);
  } catch (const Error&) {
    return std::nullopt;
  }
}

Datum ToDateOrZero(Text layout, Text text) {
  try {
    return ToDate(layout, text);
  } catch (const Error&) {
    return MakeTime(kZeroTime, Zone{});
  }
}

std::string FormatSeconds(int64_t seconds) {
  return FormatDuration(Duration(static_cast<int64_t>(static_cast<uint64_t>(seconds) * std::nano::den)));
}

// Only an int64 counts as a number here, as in Helm: `duration 95` is "0s", `duration "95"` is "1m35s".
bool IsInt64(Any datum) { return datum.is(Kind::kInt) && datum.int_type() == IntType::kInt64; }

std::string DurationOfSeconds(Any seconds) {
  if (seconds.is(Kind::kText)) return FormatSeconds(ParseInt(seconds.text()).value_or(0));
  return FormatSeconds(IsInt64(seconds) ? seconds.integer() : 0);
}

// In the largest unit that it exceeds.
std::string RoundDuration(Any given) {
  static constexpr std::pair<chrono::seconds, std::string_view> kUnits[] = {
      {chrono::days(365), "y"}, {chrono::days(30), "mo"},  {chrono::days(1), "d"},
      {chrono::hours(1), "h"},  {chrono::minutes(1), "m"}, {chrono::seconds(1), "s"}};
  Duration exact(IsInt64(given) ? given.integer() : 0);
  if (given.is(Kind::kText)) exact = TryParseDuration(given.text()).value_or(Duration());
  const auto length = chrono::abs(given.has_type(kTime) ? Now() - MomentOf(given).time
                                                        : chrono::duration_cast<chrono::microseconds>(exact));
  for (const auto& [unit, suffix] : kUnits) {
    if (length > unit) return fmt::format("{}{}", length / unit, suffix);
  }
  return "0s";
}

}  // namespace

void AddDateFunctions(Functions& functions) {
  functions.Add("now", [] { return MakeLocalTime(Now()); });
  functions.Add("ago", [](Any date) {
    return FormatSeconds(chrono::round<chrono::seconds>(Now() - TimeOrNow(date)).count());
  });
  functions.Add("date", [](Text layout, Any date) { return DateInZone(layout, date, "Local"); });
  functions.AddAs({"dateInZone", "date_in_zone"}, DateInZone);
  functions.Add("htmlDate", [](Any date) { return DateInZone(kHtmlDate, date, "Local"); });
  functions.Add("htmlDateInZone", [](Any date, Text zone) { return DateInZone(kHtmlDate, date, zone); });
  functions.Add("unixEpoch",
                [](Any date) { return std::to_string(SinceEpoch<chrono::seconds>(date).integer()); });
  functions.Add("toDate", ToDateOrZero);
  functions.Add("mustToDate", ToDate);
  functions.AddAs({"dateModify", "date_modify"}, [](Text change, Any date) {
    return Modify(TryParseDuration(change) ? change : "0", date);
  });
  functions.AddAs({"mustDateModify", "must_date_modify"}, Modify);
  functions.Add("duration", DurationOfSeconds);
  functions.Add("durationRound", RoundDuration);
}

}  // namespace quarx::tmpl
