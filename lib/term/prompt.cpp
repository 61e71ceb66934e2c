#include "lib/term/prompt.h"

#include "lib/base/format.h"
#include "lib/base/process.h"
#include "lib/term/raw_mode.h"
#include "lib/term/width.h"

namespace quarx::term {
namespace {

constexpr int Control(char letter) { return letter & 0x1F; }
constexpr int kEscape = 0x1B;
constexpr int kBackspace = 0x7F;
// The delete key, which unlike Control-D never means the end of input.
constexpr int kDelete = 0x100;

std::optional<std::string> Complaint(const Prompt& prompt, const std::string& answer) {
  const std::optional<std::string> complaint = prompt.check ? prompt.check(answer) : std::nullopt;
  if (!complaint) return std::nullopt;
  return StyledShownText(kRed, ">> " + *complaint);
}

std::string AskLineByLine(const Streams& streams, const Prompt& prompt) {
  // An answer to a question that nobody saw would be taken blind: the output must still be there once the
  // question is written, and once the answer is, as it may close while the answer is typed.
  const auto ensure_shown = [&] {
    if (!(streams.out << std::flush)) throw Error("cannot ask for an answer: the output is closed");
  };
  while (true) {
    streams.out << ShownText(prompt.label) + " ";
    ensure_shown();
    std::string line;
    const bool answered = static_cast<bool>(std::getline(streams.in, line));
    const std::string answer(TrimSuffix(line, "\r"));
    if (!answered || !IsTerminal(streams.in) || !IsTerminal(streams.out))
      streams.out << ShownText(answer) + "\n";
    ensure_shown();
    if (!answered) throw Error("^D");
    const std::optional<std::string> complaint = Complaint(prompt, answer);
    if (!complaint) return answer;
    streams.out << *complaint + "\n";
  }
}

class LineEditor {
 public:
  LineEditor(const Streams& streams, const Prompt& prompt) : streams_(streams), prompt_(prompt) {}

  std::string Run() {
    std::string note;
    while (true) {
      const std::optional<std::string> complaint = Complaint(prompt_, text_);
      const Style& style = complaint ? prompt_.invalid_style : prompt_.valid_style;
      Draw(style, std::exchange(note, ""));
      const int key = ReadKey();
      if (key == Control('C') || key == EOF || (key == Control('D') && text_.empty())) {
        Finish(style);
        throw Error(key == Control('C') ? "^C" : "^D");
      }
      if (key != '\r' && key != '\n') {
        Edit(key);
      } else if (complaint) {
        note = *complaint;
      } else {
        Finish(kBold);
        return text_;
      }
    }
  }

 private:
  // The keys that send escape sequences are given as the control keys that do the same.
  int ReadKey() {
    int key = streams_.in.get();
    if (key != kEscape) return key;
    if (key = streams_.in.get(); key != '[' && key != 'O') return key;
    std::string sequence;
    do {
      if (key = streams_.in.get(); key == EOF) return EOF;
      sequence += static_cast<char>(key);
    } while (key >= ' ' && key < '@');
    if (sequence == "D") return Control('B');
    if (sequence == "C") return Control('F');
    if (sequence == "H" || sequence == "1~") return Control('A');
    if (sequence == "F" || sequence == "4~") return Control('E');
    return sequence == "3~" ? kDelete : 0;
  }

  bool IsInsideRune(size_t at) const { return at < text_.size() && (text_[at] & 0xC0) == 0x80; }

  size_t Previous() const {
    size_t at = cursor_ > 0 ? cursor_ - 1 : 0;
    while (at > 0 && IsInsideRune(at)) --at;
    return at;
  }

  size_t Next() const {
    size_t at = std::min(cursor_ + 1, text_.size());
    while (IsInsideRune(at)) ++at;
    return at;
  }

  void Erase(size_t from, size_t to) {
    text_.erase(from, to - from);
    cursor_ = from;
  }

  void Edit(int key) {
    const std::string_view before = std::string_view(text_).substr(0, cursor_);
    switch (key) {
      case Control('A'): cursor_ = 0; break;
      case Control('E'): cursor_ = text_.size(); break;
      case Control('B'): cursor_ = Previous(); break;
      case Control('F'): cursor_ = Next(); break;
      case Control('H'):
      case kBackspace: Erase(Previous(), cursor_); break;
      case Control('D'):
      case kDelete: Erase(cursor_, Next()); break;
      case Control('K'): Erase(cursor_, text_.size()); break;
      case Control('U'): Erase(0, cursor_); break;
      case Control('W'): Erase(TrimRight(before).rfind(' ') + 1, cursor_); break;
      default:
        if (key >= ' ') text_.insert(cursor_++, 1, static_cast<char>(key));
    }
  }

  static std::string Up(size_t rows) { return rows == 0 ? "" : fmt::format("\x1b[{}A", rows); }

  // Redraws from the prompt's first row, since a long line spreads over several.
  void Draw(const Style& style, const std::string& note) {
    const size_t columns = TerminalSize(streams_.out).value_or(Size{.columns = 80}).columns;
    // A pasted text may hold what a terminal takes for a control sequence. Each rune is shown by itself, so
    // the shown part before the cursor is that of the text before it.
    const std::string label = StyledShownText(style, prompt_.label) + " ";
    const std::string text = ShownText(text_);
    const size_t end = DisplayWidth(label + text);
    const size_t cursor = DisplayWidth(label + ShownText(text_.substr(0, cursor_)));

    // The closing blank makes the terminal begin the next row when the text fills one exactly.
    std::string screen = Up(cursor_row_) + "\r\x1b[J" + label + text + " ";
    size_t last_row = end / columns;
    if (!note.empty()) {
      screen += "\r\n" + note;
      last_row += (DisplayWidth(note) + columns - 1) / columns;
    }
    cursor_row_ = cursor / columns;
    Print(streams_.out, "{}{}\x1b[{}G", screen, Up(last_row - cursor_row_), cursor % columns + 1);
  }

  void Finish(const Style& style) {
    cursor_ = text_.size();
    Draw(style, "");
    streams_.out << "\r\n";
  }

  const RawMode raw_mode_;
  const Streams& streams_;
  const Prompt& prompt_;
  std::string text_;
  size_t cursor_ = 0;
  size_t cursor_row_ = 0;
};

}  // namespace

std::string Ask(const Streams& streams, const Prompt& prompt) {
  const bool interactive = IsTerminal(streams.in) && IsTerminal(streams.out) && GetEnv("TERM") != "dumb";
  return interactive ? LineEditor(streams, prompt).Run() : AskLineByLine(streams, prompt);
}

}  // namespace quarx::term
