/*
 * Measures, pads and wraps text by the terminal columns it fills, not by its bytes. FirstGlyph
 * reads the unit at the front, an escape sequence or a character, and gives its bytes and columns;
 * DisplayWidth and WrapAnywhere step through the text with it, while padding and WrapWords build
 * on DisplayWidth.
 */
#include "lib/term/width.h"

#include <algorithm>

#include <utf8proc.h>

#include "lib/base/strings.h"
#include "lib/base/utf8.h"

namespace quarx::term {
namespace {

struct Glyph {
  size_t size;
  size_t width;
};

Glyph FirstGlyph(std::string_view text) {
  if (text.front() >= ' ' && text.front() <= '~') return {1, 1};
  if (const size_t size = EscapeLength(text)) return {size, 0};
  const Rune rune = DecodeRune(text);
  return {rune.size, static_cast<size_t>(utf8proc_charwidth(static_cast<utf8proc_int32_t>(rune.code)))};
}

std::string Padding(std::string_view line, size_t width) {
  return std::string(width - std::min(width, DisplayWidth(line)), ' ');
}

}  // namespace

size_t EscapeLength(std::string_view text) {
  if (!text.starts_with("\x1b[")) return 0;
  // The search starts after the "[", which itself lies in the range of final bytes. "\x1b[1m"
  // gives 4, and a sequence that breaks off before its final byte gives 0.
  const auto last = std::find_if(text.begin() + 2, text.end(), [](char c) { return c >= '@' && c <= '~'; });
  return last == text.end() ? 0 : last - text.begin() + 1;
}

size_t DisplayWidth(std::string_view line) {
  size_t width = 0;
  while (!line.empty()) {
    const Glyph glyph = FirstGlyph(line);
    width += glyph.width;
    line.remove_prefix(glyph.size);
  }
  return width;
}

std::string PadRight(std::string_view line, size_t width) { return std::string(line) + Padding(line, width); }
std::string PadLeft(std::string_view line, size_t width) { return Padding(line, width).append(line); }

std::string WrapAnywhere(std::string_view text, size_t width) {
  std::string wrapped;
  size_t column = 0;
  while (!text.empty()) {
    const Glyph glyph = FirstGlyph(text);
    // A glyph wider than the width still gets a line of its own, and what takes no column, such as
    // a mark, stays with the text before it.
    if (column > 0 && glyph.width > 0 && column + glyph.width > width) {
      wrapped += '\n';
      column = 0;
    }
    column = text.front() == '\n' ? 0 : column + glyph.width;
    wrapped += text.substr(0, glyph.size);
    text.remove_prefix(glyph.size);
  }
  return wrapped;
}

std::string WrapWords(std::string_view text, size_t width) {
  Strings lines = Split(text, "\n");
  for (std::string& line : lines) {
    std::string wrapped;
    // No value means that no word has been placed yet, while 0 stands for an empty word, so
    // leading blanks survive.
    std::optional<size_t> column;
    for (const std::string& word : Split(line, " ")) {
      const size_t size = DisplayWidth(word);
      const bool fits = column && *column + 1 + size <= width;
      if (column) wrapped += fits ? ' ' : '\n';
      column = fits ? *column + 1 + size : size;
      wrapped += word;
    }
    line = std::move(wrapped);
  }
  return Join(lines, "\n");
}

}  // namespace quarx::term
