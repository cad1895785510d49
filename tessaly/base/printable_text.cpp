#include "tessaly/base/printable_text.h"

#include <cstdint>
#include <cstdio>
#include <utility>

namespace tessaly {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Characters a terminal shows as nothing, yet that break the line or change
// the order in which the rest of it reads.
constexpr CodePointRange kUnseen[] = {
    // first    last
    {0x0080,    0x009F},  // C1 controls
    {0x061C,    0x061C},  // Arabic letter mark
    {0x200E,    0x200F},  // left-to-right and right-to-left marks
    {0x2028,    0x2029},  // line and paragraph separators
    {0x202A,    0x202E},  // direction embeddings and overrides
    {0x2066,    0x2069},  // direction isolates
};

bool Unseen(char32_t c) {
  for (const CodePointRange& range : kUnseen)
    if (c >= range.first && c <= range.last) return true;
  return false;
}

// One character of the text as it is to be shown, how many characters that
// takes on the line, and how many bytes of the text it stands for.
struct Piece {
  std::string shown;
  std::size_t characters = 1;
  std::size_t consumed = 1;
};

// Escapes are ASCII: as many characters as bytes.
Piece EscapePiece(std::string escape, std::size_t consumed = 1) {
  const std::size_t characters = escape.size();
  return {std::move(escape), characters, consumed};
}

std::string Escaped(const char* format, unsigned value) {
  char text[12];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

Piece AsciiPiece(unsigned char byte) {
  if (byte == '\n') return EscapePiece("\\n");
  if (byte == '\r') return EscapePiece("\\r");
  if (byte == '\t') return EscapePiece("\\t");
  if (byte < 0x20 || byte == 0x7F) return EscapePiece(Escaped("\\x%02X", byte));
  return {std::string(1, static_cast<char>(byte))};
}

// The well-formed UTF-8 sequences by their first byte, with the bounds of
// their second byte (the rest lie in 80..BF): no overlong forms, no
// surrogates, nothing past U+10FFFF.
struct SequenceForm {
  unsigned char firstLow, firstHigh;
  std::size_t length;
  unsigned char secondLow, secondHigh;
};

constexpr SequenceForm kSequenceForms[] = {
    // first       length  second
    {0xC2, 0xDF,   2,      0x80, 0xBF},
    {0xE0, 0xE0,   3,      0xA0, 0xBF},
    {0xE1, 0xEC,   3,      0x80, 0xBF},
    {0xED, 0xED,   3,      0x80, 0x9F},
    {0xEE, 0xEF,   3,      0x80, 0xBF},
    {0xF0, 0xF0,   4,      0x90, 0xBF},
    {0xF1, 0xF3,   4,      0x80, 0xBF},
    {0xF4, 0xF4,   4,      0x80, 0x8F},
};

// The length of the UTF-8 sequence that starts at `at` and its character; 0
// if no well-formed one does.
std::size_t SequenceLength(std::string_view text, std::size_t at, char32_t* decoded) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  for (const SequenceForm& form : kSequenceForms) {
    if (byte(0) < form.firstLow || byte(0) > form.firstHigh) continue;
    if (at + form.length > text.size() || byte(1) < form.secondLow || byte(1) > form.secondHigh) return 0;
    char32_t c = byte(0) & (0x7F >> form.length);
    for (std::size_t i = 1; i < form.length; ++i) {
      if ((byte(i) & 0xC0) != 0x80) return 0;
      c = c << 6 | (byte(i) & 0x3F);
    }
    *decoded = c;
    return form.length;
  }
  return 0;
}

Piece NextPiece(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return AsciiPiece(lead);
  char32_t c = 0;
  const std::size_t length = SequenceLength(text, at, &c);
  if (length == 0) return EscapePiece(Escaped("\\x%02X", lead));
  if (Unseen(c)) return EscapePiece(Escaped("\\u%04X", static_cast<unsigned>(c)), length);
  return {std::string(text.substr(at, length)), 1, length};
}

}  // namespace

std::string PrintableText(std::string_view text, std::size_t length) {
  if (length < 1) length = 1;
  std::string shown;
  std::size_t characters = 0;
  std::size_t fitsBeforeEllipsis = 0;  // bytes of `shown` that leave room for the ellipsis
  for (std::size_t at = 0; at < text.size();) {
    const Piece piece = NextPiece(text, at);
    if (characters + piece.characters > length) {
      shown.resize(fitsBeforeEllipsis);
      return shown.append(kEllipsis);
    }
    shown += piece.shown;
    characters += piece.characters;
    if (characters < length) fitsBeforeEllipsis = shown.size();
    at += piece.consumed;
  }
  return shown;
}

// No escape is longer than four characters a byte.
std::string PrintablePath(std::string_view path) { return PrintableText(path, 4 * path.size() + 1); }

}  // namespace tessaly
