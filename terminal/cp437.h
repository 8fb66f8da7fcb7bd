// Code page 437, the PC's character set: every byte 0-255 as the glyph the
// PC shows for it, and back from Unicode for what the user types; and the
// one UTF-8 encoder and decoder, for typed characters and host names alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace terminal {

// The glyph of a screen byte. 0 and 255 are blanks (U+0020, U+00A0); 1-31
// and 127 are the PC's control-code glyphs (a face, a heart, arrows, ...).
char32_t Cp437ToUnicode(std::uint8_t byte);

// The byte that shows a typed character: ASCII 32-126 as themselves, the
// letters, signs and line glyphs of 128-255, and a few look-alikes (Greek
// beta for sharp s, micro for mu). Control characters (below 32, 127) and
// characters the code page lacks give nothing.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

// UTF-8 of one code point, appended to `out` (invalid ones as U+FFFD).
void AppendUtf8(char32_t codePoint, std::string& out);

// a to z upper-cased, every other byte as it stands: the one upper-casing
// of names, commands and texts, which leaves the code page's upper half
// alone.
constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string UpperAscii(std::string_view text);
// A to Z lower-cased, every other byte as it stands: a host name's
// lower-case spelling.
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string LowerAscii(std::string_view text);

// UTF-8 taken one byte at a time, as it arrives from a terminal. Valid
// characters only: overlong forms, surrogates and code points beyond
// U+10FFFF are no characters.
class Utf8Decoder {
 public:
  enum class Result {
    More,       // inside a character: more bytes to come
    Character,  // a character is complete: CodePoint()
    Invalid,    // the bytes so far, this one included, are no character
    Broken,     // a character was cut short by this byte, which is not
                // part of it: take it afresh
  };
  Result Take(std::uint8_t byte);
  char32_t CodePoint() const { return codePoint_; }
  bool Pending() const { return missing_ > 0; }

 private:
  char32_t codePoint_ = 0;
  int length_ = 0;   // of the character being assembled
  int missing_ = 0;  // continuation bytes still to come
};

// The character of UTF-8 at `pos`, moving `pos` past it; an invalid or
// cut-short sequence yields nothing and moves on by one byte.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

// Screen bytes as UTF-8 glyphs, for text that leaves the screen (tests,
// messages).
std::string Cp437ToUtf8(std::string_view bytes);

// The character set of the locale the environment names (LC_ALL,
// LC_CTYPE, LANG), looked at without changing the locale the rest of the
// program runs in; and whether it is UTF-8, in which the host's text (the
// terminal's, the arguments a shell hands over) comes.
std::string LocaleCodeset();
bool LocaleIsUtf8();

}  // namespace terminal
