/*
 * Formats data by Go's rules in two layers. Formatter walks a format string, reads each directive
 * and picks its operand; a Printer then appends that operand to the output and goes into lists,
 * maps and structs with the same directive. Sprint and Sprintln do without the Formatter and print
 * a plain %v through AppendDatum. A verb that does not suit its operand, or a missing operand,
 * becomes a complaint in the text instead of an error.
 */
#include "lib/tmpl/print.h"

#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "lib/base/format.h"
#include "lib/base/utf8.h"
#include "lib/tmpl/limits.h"

namespace quarx::tmpl {
namespace {

// Bounds widths and precisions, so that one directive cannot ask for huge padding. An amount read
// beyond it adds a complaint to the output and counts as 0.
constexpr int64_t kMaxWidth = 1'000'000;

// One "%+08.3f".
struct Directive {
  char32_t verb = 'v';
  bool plus = false;
  bool minus = false;
  bool sharp = false;
  bool space = false;
  bool zero = false;
  size_t width = 0;
  // Absent differs from 0: `%d` of 0 prints 0, while `%.0d` prints nothing.
  std::optional<size_t> precision;
};

std::string RuneText(char32_t code) {
  std::string text;
  AppendRune(text, code);
  return text;
}

// Counts runes but cuts at a byte offset: the first two runes of "héllo" take three bytes. A text
// with fewer runes comes back whole.
std::string_view FirstRunes(std::string_view text, size_t count) {
  size_t size = 0;
  for (; count > 0 && size < text.size(); --count) size += DecodeRune(text.substr(size)).size;
  return text.substr(0, size);
}

// Quote escapes for double quotes, so the two quote characters need their own cases: between
// single quotes it is `'` that takes the backslash. For other runes the outer quotes are
// exchanged, and a newline gives '\n'.
std::string QuoteRune(char32_t code) {
  if (code == '\'') return R"('\'')";
  if (code == '"') return R"('"')";
  const std::string quoted = Quote(RuneText(code));
  return fmt::format("'{}'", quoted.substr(1, quoted.size() - 2));
}

// What Go's %+q makes of a quoted text: every rune beyond ASCII escaped. Quote leaves only printable runes
// as they are, so each of those becomes \u or \U.
std::string AsciiOnly(std::string_view quoted) {
  std::string out;
  while (!quoted.empty()) {
    const Rune rune = DecodeRune(quoted);
    if (rune.size == 1) {
      out += quoted.front();
    } else if (rune.code <= 0xFFFF) {
      out += fmt::format("\\u{:04x}", static_cast<uint32_t>(rune.code));
    } else {
      out += fmt::format("\\U{:08x}", static_cast<uint32_t>(rune.code));
    }
    quoted.remove_prefix(rune.size);
  }
  return out;
}

// Go's strconv.CanBackquote.
bool CanBackquote(std::string_view text) {
  // A raw literal has no escapes, so a single rune that cannot stand in it as it is rules it out.
  // An empty text passes.
  while (!text.empty()) {
    const Rune rune = DecodeRune(text);
    if (!rune.valid || rune.code == 0xFEFF || rune.code == '`' || rune.code == 0x7F ||
        (rune.code < ' ' && rune.code != '\t')) {
      return false;
    }
    text.remove_prefix(rune.size);
  }
  return true;
}

// Prints one operand, applying the directive to everything inside it.
class Printer {
 public:
  Printer(std::string& out, const Directive& directive) : out_(out), how_(directive) {}

  // The entry for a whole operand. %T and a top-level nil are settled here and padded to the
  // width; a nil inside a container is written by Any without padding.
  void Operand(const Datum& datum) {
    if (how_.verb == 'T') return Pad(datum.TypeName());
    if (datum.is_nothing() && how_.verb != 'v') return Complain(datum);
    if (datum.is_nothing()) return Pad("<nil>");
    Any(datum);
  }

 private:
  bool go_syntax() const { return how_.sharp && how_.verb == 'v'; }
  bool verb_in(std::u32string_view verbs) const { return verbs.find(how_.verb) != std::u32string_view::npos; }

  void Any(const Datum& datum) {
    // Runs for each element too, so the limits on the walk and on the size of the output also take
    // effect in the middle of a large container.
    const Nesting nesting = budget_.Enter();
    CheckTextSize(out_.size());
    // A container type with its own formatter prints as that text under these verbs; under others,
    // such as %d, its elements are visited.
    if (datum.is_container() && datum.type().format != nullptr && verb_in(U"vsqxX")) {
      return Text(datum.type().format(datum));
    }
    switch (datum.kind()) {
      case Kind::kMissing:
      case Kind::kNil: out_ += go_syntax() ? "interface {}(nil)" : "<nil>"; return;
      case Kind::kBool: return verb_in(U"vt") ? Pad(datum.truth() ? "true" : "false") : Complain(datum);
      case Kind::kInt: return verb_in(U"vdboOxXcqU") ? Integer(datum.integer()) : Complain(datum);
      case Kind::kFloat: return verb_in(U"veEfFgG") ? Real(datum.real()) : Complain(datum);
      case Kind::kText: return verb_in(U"vsqxX") ? Text(datum.text()) : Complain(datum);
      case Kind::kList:
        // Bytes are one text for %s, %q and %x, but go element by element for %v and %d.
        return datum.has_type(kBytes) && verb_in(U"sqxX") ? Text(datum.bytes()) : Items(datum);
      case Kind::kDict: return Entries(datum);
      case Kind::kStruct: return Fields(datum);
    }
  }

  // Under %d the text "a" becomes `%!d(string=a)`. The switch to `v` ends the recursion, since
  // each kind accepts that verb. Width and flags other than `#` stay in force inside the
  // parentheses.
  void Complain(const Datum& datum) {
    out_ += "%!" + RuneText(how_.verb) + "(";
    if (!datum.is_nothing()) out_.append(datum.TypeName()).append("=");
    Directive plain = how_;
    plain.verb = 'v';
    plain.sharp = false;
    Printer(out_, plain).Operand(datum);
    out_ += ')';
  }

  void Pad(std::string_view text, char filler) {
    // The width counts runes, not bytes. The minimum keeps the unsigned difference from wrapping:
    // width 5 gives "ab" a gap of 3 and "abcdef" a gap of 0.
    const size_t gap = how_.width == 0 ? 0 : how_.width - std::min(how_.width, CountRunes(text));
    if (!how_.minus) out_.append(gap, filler);
    out_ += text;
    // Blanks whatever the filler, as zeros after a number would read as digits.
    if (how_.minus) out_.append(gap, ' ');
  }

  void Pad(std::string_view text) { Pad(text, how_.zero ? '0' : ' '); }

  std::string Sign(bool negative) const {
    if (negative) return "-";
    // Under %+v the plus asks for field names, not for signs.
    if (how_.plus && how_.verb != 'v') return "+";
    return how_.space ? " " : "";
  }

  // How many characters the flag "0" asks for after the sign.
  size_t ZeroFilledWidth(std::string_view sign) const {
    // The sign takes a place of the width: for `%08.3f` of -3.14159 this leaves 7, which gives
    // -003.142.
    return how_.zero && !how_.minus && how_.width > sign.size() ? how_.width - sign.size() : 0;
  }

  std::pair<std::string_view, std::string> PrefixAndDigits(uint64_t magnitude) const {
    switch (how_.verb) {
      case 'b': return {how_.sharp ? "0b" : "", fmt::format("{:b}", magnitude)};
      // The digits of 0 are already a "0", so no second one goes before them.
      case 'o': return {how_.sharp && magnitude != 0 ? "0" : "", fmt::format("{:o}", magnitude)};
      case 'O': return {"0o", fmt::format("{:o}", magnitude)};
      case 'x': return {how_.sharp ? "0x" : "", fmt::format("{:x}", magnitude)};
      case 'X': return {how_.sharp ? "0X" : "", fmt::format("{:X}", magnitude)};
      default: return {"", fmt::to_string(magnitude)};
    }
  }

  void Integer(int64_t number) {
    const auto bits = static_cast<uint64_t>(number);
    // A negative number is a huge value in `bits`, so it too ends up as the replacement rune.
    const char32_t code = bits > 0x10FFFF ? kReplacementRune : static_cast<char32_t>(bits);
    if (how_.verb == 'c') return Pad(RuneText(code));
    if (how_.verb == 'q') return Pad(how_.plus ? AsciiOnly(QuoteRune(code)) : QuoteRune(code));
    if (how_.verb == 'U') return Pad(fmt::format("U+{:04X}", bits), ' ');
    if (number == 0 && how_.precision == 0) return Pad("", ' ');
    const std::string sign = Sign(number < 0);
    // Unsigned subtraction gives the right magnitude even for the smallest int64, which has no
    // positive counterpart.
    const auto [prefix, digits] = PrefixAndDigits(number < 0 ? 0 - bits : bits);
    // A precision displaces the zero fill: `%08.3d` of 5 is 005 after five blanks. The prefix is
    // not counted, so `%#08x` of 255 gives the ten characters 0x000000ff. Zeros are in place by
    // now, hence the blank as filler.
    Pad(fmt::format("{}{}{:0>{}}", sign, prefix, digits, how_.precision.value_or(ZeroFilledWidth(sign))),
        ' ');
  }

  std::string RealDigits(double magnitude) const {
    // The default of 6 serves %e and %f; %g and %v without a precision leave the number of digits
    // to FormatFloat.
    const size_t precision = how_.precision.value_or(6);
    if (verb_in(U"eE")) return fmt::format("{:.{}e}", magnitude, precision);
    if (verb_in(U"fF")) return fmt::format("{:.{}f}", magnitude, precision);
    return how_.precision ? fmt::format("{:.{}g}", magnitude, precision) : FormatFloat(magnitude);
  }

  void Real(double number) {
    // Infinities and NaN are filled with blanks even under the flag `0`.
    if (!std::isfinite(number)) return Pad(FormatFloat(number), ' ');
    // Unlike a comparison with 0, `signbit` lets negative zero keep its minus.
    const std::string sign = Sign(std::signbit(number));
    const std::string digits = RealDigits(std::abs(number));
    Pad(fmt::format("{}{:0>{}}", sign, verb_in(U"EG") ? ToUpper(digits) : digits, ZeroFilledWidth(sign)),
        ' ');
  }

  void Text(std::string_view text) {
    // The precision counts bytes for %x, but runes for the other verbs.
    if (verb_in(U"xX")) return Hex(text.substr(0, how_.precision.value_or(text.size())));
    if (how_.precision) text = FirstRunes(text, *how_.precision);
    if (how_.verb == 'q' && how_.sharp && CanBackquote(text)) return Pad(fmt::format("`{}`", text));
    if (how_.verb == 'q' && how_.plus) return Pad(AsciiOnly(Quote(text)));
    return how_.verb == 'q' || go_syntax() ? Pad(Quote(text)) : Pad(text);
  }

  void Hex(std::string_view bytes) {
    std::string digits;
    for (const unsigned char byte : bytes) {
      // With the blank flag each byte begins a group, without it just the first does: "ab" gives
      // 6162 or 61 62, and with `#` 0x6162 or 0x61 0x62.
      const bool begins = digits.empty() || how_.space;
      if (begins && !digits.empty()) digits += ' ';
      digits += fmt::format("{}{:02x}", begins && how_.sharp ? "0x" : "", byte);
    }
    Pad(how_.verb == 'X' ? ToUpper(digits) : digits);
  }

  // Writes the parts between brackets, which for %#v are braces after the name of the type.
  template <class Range, class Write>
  void Composite(const Datum& datum, std::string_view open, const Range& parts, char close, Write write) {
    out_ += go_syntax() ? fmt::format("{}{{", datum.TypeName()) : std::string(open);
    std::string_view gap;
    for (const auto& part : parts) {
      // The exchange yields an empty gap before the first part and the separator before each later
      // one.
      out_ += std::exchange(gap, go_syntax() ? ", " : " ");
      write(part);
    }
    out_ += go_syntax() ? '}' : close;
  }

  void Items(const Datum& datum) {
    Composite(datum, "[", datum.list(), ']', [&](const Datum& item) { Any(item); });
  }

  void Entries(const Datum& datum) {
    Composite(datum, "map[", datum.dict(), ']', [&](const Dict::Entry& entry) {
      Any(entry.first);
      out_ += ':';
      Any(entry.second);
    });
  }

  void Fields(const Datum& datum) {
    Composite(datum, "{", datum.members().fields, '}', [&](const Struct::Field& field) {
      if (how_.verb == 'v' && (how_.plus || how_.sharp)) out_.append(field.name).append(":");
      Any(field.value);
    });
  }

  std::string& out_;
  // Belongs to the caller and has to outlive the Printer.
  const Directive& how_;
  WalkBudget budget_;
};

// Reads a format and hands out the operands to its directives.
class Formatter {
 public:
  Formatter(std::string_view format, std::span<const Datum> operands) : rest_(format), operands_(operands) {}

  std::string Run() && {
    // Each round copies the text before a `%` and leaves `rest_` just behind it, where
    // ApplyDirective takes the directive off.
    while (const auto parts = Cut(rest_, "%")) {
      out_ += parts->first;
      rest_ = parts->second;
      ApplyDirective();
    }
    out_ += rest_;
    // Once an index was given, operands may be skipped on purpose, so leftovers are not reported.
    if (!reordered_ && next_ < operands_.size()) ComplainOfExtras();
    return std::move(out_);
  }

 private:
  bool Skip(char c) {
    const bool found = rest_.starts_with(c);
    if (found) rest_.remove_prefix(1);
    return found;
  }

  std::optional<int64_t> ReadDigits() {
    const std::string_view digits = rest_.substr(0, rest_.find_first_not_of("0123456789"));
    rest_.remove_prefix(digits.size());
    return ParseInt(digits);
  }

  // "[2]" chooses the operand that is used next.
  void ReadOperandIndex() {
    if (!Skip('[')) return;
    reordered_ = true;
    const int64_t index = ReadDigits().value_or(0);
    // `[2]` sets `next_` to 1, and later directives go on from there. A bad index leaves `next_`
    // alone and spoils just the current directive.
    if (Skip(']') && index >= 1 && static_cast<size_t>(index) <= operands_.size()) {
      next_ = index - 1;
    } else {
      bad_index_ = true;
    }
  }

  // A width or precision: digits, or "*" for the next operand.
  int64_t ReadAmount(std::string_view complaint) {
    ReadOperandIndex();
    std::optional<int64_t> amount;
    if (!Skip('*')) {
      amount = ReadDigits().value_or(0);
    } else if (next_ < operands_.size()) {
      // The operand is used up even if it is no integer; the amount then stays empty and the
      // complaint is printed.
      const Datum& operand = operands_[next_++];
      if (operand.is(Kind::kInt)) amount = operand.integer();
    }
    if (amount && *amount >= -kMaxWidth && *amount <= kMaxWidth) return *amount;
    out_ += complaint;
    return 0;
  }

  Directive ReadOptions() {
    Directive how;
    const std::string_view flags = rest_.substr(0, rest_.find_first_not_of("+-# 0"));
    rest_.remove_prefix(flags.size());
    const int64_t width = ReadAmount("%!(BADWIDTH)");
    how.plus = Contains(flags, "+");
    // A negative width can come from `*`: with -5, `%*d` sets 42 at the left of five places.
    how.minus = Contains(flags, "-") || width < 0;
    how.sharp = Contains(flags, "#");
    how.space = Contains(flags, " ");
    how.zero = Contains(flags, "0");
    how.width = std::abs(width);
    // A `.` that ends the format is left to be read as the verb. Without digits after it the
    // precision is 0, so `%.f` of 2.7 prints 3.
    if (rest_.size() > 1 && Skip('.')) how.precision = std::max<int64_t>(ReadAmount("%!(BADPREC)"), 0);
    ReadOperandIndex();
    return how;
  }

  void ApplyDirective() {
    // Reset for each directive, whereas `reordered_` holds for the whole format.
    bad_index_ = false;
    Directive how = ReadOptions();
    if (rest_.empty()) {
      out_ += "%!(NOVERB)";
      return;
    }
    const Rune verb = DecodeRune(rest_);
    rest_.remove_prefix(verb.size);
    how.verb = verb.code;
    if (how.verb == '%') {
      out_ += '%';
    } else if (bad_index_ || next_ >= operands_.size()) {
      out_ += fmt::format("%!{}({})", RuneText(how.verb), bad_index_ ? "BADINDEX" : "MISSING");
    } else {
      Printer(out_, how).Operand(operands_[next_++]);
    }
  }

  void ComplainOfExtras() {
    // The opening serves as the first gap: `%d` with 1 and "a" gives `1%!(EXTRA string=a)`.
    std::string_view gap = "%!(EXTRA ";
    for (const Datum& operand : operands_.subspan(next_)) {
      out_ += std::exchange(gap, ", ");
      if (!operand.is_nothing()) out_.append(operand.TypeName()).append("=");
      AppendDatum(out_, operand);
    }
    out_ += ')';
  }

  std::string_view rest_;
  std::span<const Datum> operands_;
  std::string out_;
  size_t next_ = 0;
  bool reordered_ = false;
  bool bad_index_ = false;
};

}  // namespace

void AppendDatum(std::string& out, const Datum& datum) {
  static constexpr Directive kPlain;
  Printer(out, kPlain).Operand(datum);
}

std::string Sprint(std::span<const Datum> operands) {
  std::string out;
  for (size_t i = 0; i < operands.size(); ++i) {
    // The operands 1, 2, "a" and 3 give `1 2a3`.
    if (i > 0 && !operands[i].is(Kind::kText) && !operands[i - 1].is(Kind::kText)) out += ' ';
    AppendDatum(out, operands[i]);
  }
  return out;
}

std::string Sprintln(std::span<const Datum> operands) {
  std::string out;
  std::string_view gap;
  for (const Datum& operand : operands) {
    // Unlike in Sprint, a blank also goes next to texts.
    out += std::exchange(gap, " ");
    AppendDatum(out, operand);
  }
  return out + '\n';
}

std::string Sprintf(std::string_view format, std::span<const Datum> operands) {
  return Formatter(format, operands).Run();
}

}  // namespace quarx::tmpl
