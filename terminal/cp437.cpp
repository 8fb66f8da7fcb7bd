// The code page 437 glyph table and its reverse, ASCII case, the UTF-8 coder, the locale.
#include "terminal/cp437.h"

#include <langinfo.h>

#include <array>
#include <clocale>

namespace terminal {
namespace {

// The PC's glyph for every byte.
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0-31: blank, then the control-code glyphs.
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 32-127: ASCII, 127 the house.
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    // 128-175: accented letters and signs.
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 176-223: shades, box lines and blocks.
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 224-255: Greek letters and mathematical signs; 255 a no-break blank.
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Characters that look the same as a glyph of the code page and are typed
// for it (the PC's sharp s doubles as beta, its micro sign as mu).
struct LookAlike {
  char32_t codePoint;
  std::uint8_t byte;
};
// Consulted only after the glyph table has no exact match. The mapping goes one way: U+03B2
// becomes byte 0xE1, but that byte converts back to U+00DF. Two entries may share a byte, as the
// two for 0xED do.
constexpr LookAlike kLookAlikes[] = {
    {0x03B2, 0xE1},  // Greek beta
    {0x03BC, 0xE6},  // Greek mu
    {0x2126, 0xEA},  // ohm sign
    {0x2211, 0xE4},  // n-ary sum
    {0x2208, 0xEE},  // element of
    {0x2205, 0xED},  // empty set
    {0x00F8, 0xED},  // o with stroke
    {0x2022, 0xF9},  // bullet (byte 7 is a control code, not typed)
};

}  // namespace

// The table has 256 entries, so no byte can index outside it. Control bytes come out as glyphs
// too: 0x0A gives U+25D9, not a line feed, so text with line ends must be split before it passes
// through here.
char32_t Cp437ToUnicode(std::uint8_t byte) { return kGlyphs[byte]; }

// Not a full inverse of Cp437ToUnicode: the glyphs of bytes 1 to 31 and 127 are never answered
// with those bytes. U+263A, the glyph of byte 1, gives nullopt, and U+2022, the glyph of byte 7,
// gives 0xF9 through the look-alikes.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<std::uint8_t>(codePoint);
  if (codePoint < 0x80) return std::nullopt;  // control characters
  // The counter is an int because an 8-bit one would wrap to 0 and never reach 256.
  for (int byte = 128; byte < 256; ++byte) {
    if (kGlyphs[static_cast<std::size_t>(byte)] == codePoint) return static_cast<std::uint8_t>(byte);
  }
  for (const LookAlike& alike : kLookAlikes) {
    if (alike.codePoint == codePoint) return alike.byte;
  }
  return std::nullopt;
}

void AppendUtf8(char32_t codePoint, std::string& out) {
  // Surrogates and values past the Unicode range have no UTF-8 form; the replacement character
  // takes their place, so something well-formed is appended for every input.
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+2551 becomes E2 95 91.
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

// Between calls missing_ counts the continuation bytes still due, and codePoint_ gathers their
// bits. Every result but More leaves missing_ at 0, so the next byte starts a new sequence and no
// reset is needed.
Utf8Decoder::Result Utf8Decoder::Take(std::uint8_t byte) {
  if (missing_ == 0) {
    if (byte < 0x80) {
      codePoint_ = byte;
      return Result::Character;
    }
    // C0 and C1 are left out because they could only begin overlong forms of ASCII; leads above F4
    // would pass U+10FFFF.
    if (byte >= 0xC2 && byte <= 0xDF) {
      length_ = 2, codePoint_ = byte & 0x1Fu;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      length_ = 3, codePoint_ = byte & 0x0Fu;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      length_ = 4, codePoint_ = byte & 0x07u;
    } else {
      return Result::Invalid;  // a continuation byte, or a lead never valid
    }
    missing_ = length_ - 1;
    return Result::More;
  }
  // The sequence was cut short. This byte has not been decoded and may itself start a character,
  // which is what sets Broken apart from Invalid.
  if ((byte & 0xC0) != 0x80) {
    missing_ = 0;
    return Result::Broken;
  }
  codePoint_ = codePoint_ << 6 | (byte & 0x3Fu);
  if (--missing_ > 0) return Result::More;
  // Indexed by sequence length, so the first two entries are never used. A smaller value means an
  // overlong form: E0 80 80 decodes to 0, below 0x800, and is Invalid.
  static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid = codePoint_ >= kSmallest[length_] && codePoint_ <= 0x10FFFF &&
                     !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
  return valid ? Result::Character : Result::Invalid;
}

// On success pos moves past the whole character. On failure, including text that ends inside a
// sequence, it moves one byte only, so a caller's loop always advances and resumes early: in E2 41
// the first call fails and the next one yields "A".
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  Utf8Decoder decoder;
  for (std::size_t i = pos; i < text.size(); ++i) {
    switch (decoder.Take(static_cast<std::uint8_t>(text[i]))) {
      case Utf8Decoder::Result::More: continue;
      case Utf8Decoder::Result::Character: pos = i + 1; return decoder.CodePoint();
      case Utf8Decoder::Result::Invalid:
      case Utf8Decoder::Result::Broken: break;
    }
    // The breaks above leave only the switch; this one ends the loop on a bad sequence.
    break;
  }
  ++pos;
  return std::nullopt;
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  // An estimate, not a limit: box-drawing glyphs take three bytes each, and the string grows if
  // needed.
  out.reserve(bytes.size() * 2);
  for (char byte : bytes) AppendUtf8(Cp437ToUnicode(static_cast<std::uint8_t>(byte)), out);
  return out;
}

std::string LocaleCodeset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied because the next setlocale call may overwrite the string that current points to.
  const std::string previous = current != nullptr ? current : "C";
  std::string codeset;
  // The empty name selects the locale from the environment. If that cannot be set, codeset stays
  // empty. The name is copied before the old locale returns, since that call may invalidate
  // nl_langinfo's string.
  if (std::setlocale(LC_CTYPE, "") != nullptr) codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, previous.c_str());
  return codeset;
}

bool LocaleIsUtf8() {
  const std::string codeset = LocaleCodeset();
  // The comparison is exact, case included; the empty codeset of a failed lookup counts as not
  // UTF-8.
  return codeset == "UTF-8" || codeset == "utf8";
}

}  // namespace terminal
