#include "terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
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
    EXPECT_EQ(static_cast<std::uint32_t>(Cp437ToUnicode(c.byte)), static_cast<std::uint32_t>(c.glyph))
        << "byte " << int(c.byte);
  }
}

TEST(Cp437, EveryByteHasItsOwnPrintableGlyph) {
  std::set<char32_t> seen;
  for (int b = 1; b < 255; ++b) {
    const char32_t g = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(g >= 0x20 && g != 0x7F && !(g >= 0x80 && g < 0xA0)) << "byte " << b;
    if (b != 32) {
      EXPECT_TRUE(seen.insert(g).second) << "byte " << b << " repeats a glyph";
    }
  }
}

TEST(Cp437, TypedCharactersComeBackAsTheirBytes) {
  for (int b = 32; b < 256; ++b) {
    if (b == 127) continue;
    const auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(b)));
    ASSERT_TRUE(back.has_value()) << "byte " << b;
    EXPECT_EQ(*back, b);
  }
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
  EXPECT_EQ(Cp437ToUtf8("\x01 \xDC\x1b"), "☺ ▄←");
}

}  // namespace
}  // namespace platform
