/*
 * Checks the code page 437 conversions in both directions, the UTF-8 encoder and the decoding of
 * UTF-8. Fixed glyphs pin chosen bytes, then loops over the byte range check that glyphs are
 * distinct and that characters turn back into the same bytes. Decoding is tested in two ways: on
 * whole texts by position, and byte by byte with the state between calls looked at.
 */
#include "terminal/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace terminal {
namespace {

TEST(Cp437, GlyphsOfTheByteRanges) {
  const struct {
    std::uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {0, U' '},      {1, U'☺'},   {2, U'☻'},   {3, U'♥'},   {7, U'•'},   {8, U'◘'},
      {9, U'○'},      {10, U'◙'},  {13, U'♪'},  {15, U'☼'},  {16, U'►'},  {19, U'‼'},
      {20, U'¶'},     {21, U'§'},  {24, U'↑'},  {27, U'←'},  {28, U'∟'},  {31, U'▼'},
      {32, U' '},     {'A', U'A'}, {'~', U'~'}, {127, U'⌂'}, {128, U'Ç'}, {130, U'é'},
      {158, U'₧'},    {169, U'⌐'}, {176, U'░'}, {179, U'│'}, {186, U'║'}, {196, U'─'},
      {201, U'╔'},    {205, U'═'}, {219, U'█'}, {220, U'▄'}, {223, U'▀'}, {225, U'ß'},
      {227, U'π'},    {230, U'µ'}, {240, U'≡'}, {248, U'°'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases) {
    // Compared as numbers, so that a failure prints code points.
    EXPECT_EQ(static_cast<std::uint32_t>(Cp437ToUnicode(c.byte)), static_cast<std::uint32_t>(c.glyph))
        << "byte " << int(c.byte);
  }
}

TEST(Cp437, EveryByteHasItsOwnPrintableGlyph) {
  std::set<char32_t> seen;
  // Byte 0 is left out because it shows as a space, the glyph of byte 32.
  for (int b = 1; b < 255; ++b) {
    const char32_t g = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(g >= 0x20 && g != 0x7F && !(g >= 0x80 && g < 0xA0)) << "byte " << b;
    if (b != 32) {
      EXPECT_TRUE(seen.insert(g).second) << "byte " << b << " repeats a glyph";
    }
  }
}

TEST(Cp437, TypedCharactersComeBackAsTheirBytes) {
  // Starts at 32: the symbols of the lower bytes have no way back, as ☺ below shows.
  for (int b = 32; b < 256; ++b) {
    if (b == 127) continue;
    const auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(b)));
    ASSERT_TRUE(back.has_value()) << "byte " << b;
    EXPECT_EQ(*back, b);
  }
  // The Greek letters are accepted for bytes whose own glyphs are ß and the micro sign, so these
  // two go one way only.
  EXPECT_EQ(UnicodeToCp437(U'β'), 225);
  EXPECT_EQ(UnicodeToCp437(U'μ'), 230);
  // Controls and what the code page lacks give nothing.
  for (char32_t none : {U'\0', U'\x1b', U'\n', U'\x7f', U'\x85', U'€', U'☺', U'中', U'\U0001F600'}) {
    EXPECT_FALSE(UnicodeToCp437(none).has_value()) << static_cast<std::uint32_t>(none);
  }
}

TEST(Cp437, Utf8Encoding) {
  const struct {
    char32_t cp;
    const char* utf8;
  } cases[] = {
      {U'A', "A"},
      {U'é', "\xC3\xA9"},
      {U'▄', "\xE2\x96\x84"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
      {0xD800, "\xEF\xBF\xBD"},    // a lone surrogate
      {0x110000, "\xEF\xBF\xBD"},  // beyond Unicode
  };
  for (const auto& c : cases) {
    std::string out;
    AppendUtf8(c.cp, out);
    EXPECT_EQ(out, c.utf8) << static_cast<std::uint32_t>(c.cp);
  }
  // Byte 0x1b becomes the arrow glyph, not an ESC character.
  EXPECT_EQ(Cp437ToUtf8("\x01 \xDC\x1b"), "☺ ▄←");
}

// The one UTF-8 decoder: each byte position of a text gives a character
// or nothing, and a bad sequence costs one position.
TEST(Cp437, Utf8DecodingOfATextPositionByPosition) {
  const struct {
    std::string text;
    std::vector<std::optional<char32_t>> expected;
  } cases[] = {
      {"A\xC3\xA9", {U'A', U'é'}},
      {"\xE2\x96\x84\xF0\x9F\x98\x80", {U'▄', U'\U0001F600'}},
      {"\xC3", {std::nullopt}},                                   // cut short at the end
      {"\xC3" "a", {std::nullopt, U'a'}},                          // cut short by a character
      {"\xC0\xAF", {std::nullopt, std::nullopt}},                  // overlong
      {"\xED\xA0\x80", {std::nullopt, std::nullopt, std::nullopt}},  // a surrogate
      {"\xF4\x90\x80\x80", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},  // beyond U+10FFFF
      {"\x80\xFF", {std::nullopt, std::nullopt}},                  // never a lead
  };
  for (const auto& c : cases) {
    std::vector<std::optional<char32_t>> got;
    // The loop has no step of its own: DecodeUtf8 must advance pos, by one even where it gives
    // nothing.
    for (std::size_t pos = 0; pos < c.text.size();) got.push_back(DecodeUtf8(c.text, pos));
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

TEST(Cp437, Utf8DecoderTakesOneByteAtATime) {
  using R = Utf8Decoder::Result;
  Utf8Decoder decoder;
  EXPECT_EQ(decoder.Take(0xE2), R::More);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Take(0x96), R::More);
  EXPECT_EQ(decoder.Take(0x91), R::Character);
  // This is 0x2591, from the payload bits of the three bytes: 0x2000 + 0x580 + 0x11.
  EXPECT_EQ(decoder.CodePoint(), U'░');
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.Take(0xC3), R::More);
  // Broken drops the pending 0xC3 but does not use up the x, so the caller offers it again.
  EXPECT_EQ(decoder.Take('x'), R::Broken) << "the x is not part of it";
  EXPECT_EQ(decoder.Take('x'), R::Character);
  // A continuation byte with nothing pending is Invalid, not Broken.
  EXPECT_EQ(decoder.Take(0xBF), R::Invalid);
}

}  // namespace
}  // namespace terminal
