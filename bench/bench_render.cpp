// The renderer's cost: bytes and time per frame to paint a full coloured
// screen and to recolour one row of 38 cells, against the fewest bytes that
// can do it (cursor move, colour change, glyphs). Each frame is one string,
// which the terminal layer hands to one write() loop: one write per frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "terminal/render.h"

namespace {

using platform::ColorMode;
using platform::Renderer;
using platform::Screen;

constexpr int kRepeats = 2000;

Screen Coloured() {
  Screen s;
  for (int row = 0; row < platform::kRows; ++row) {
    for (int column = 0; column < platform::kColumns; ++column) {
      // Runs of 8 cells in one colour, like a painted menu screen.
      s.at(row, column) = {static_cast<std::uint8_t>('A' + (row + column) % 26),
                           static_cast<std::uint8_t>(((row * 10 + column) / 8) % 128)};
    }
  }
  s.cursorVisible = false;
  return s;
}

std::size_t GlyphBytes(const Screen& s, int row, int from, int count) {
  const platform::GlyphTable glyphs = platform::Utf8Glyphs();
  std::size_t n = 0;
  for (int column = from; column < from + count; ++column) n += glyphs[s.at(row, column).ch].bytes.size();
  return n;
}

struct Result {
  std::size_t bytes = 0;
  double microseconds = 0;
};

template <typename Prepare>
Result Measure(ColorMode mode, Prepare prepare) {
  platform::TerminalCaps caps;
  caps.colors = mode;
  Result result;
  double total = 0;
  for (int i = 0; i < kRepeats; ++i) {
    Renderer r(caps);
    Screen s = Coloured();
    const auto frameScreen = prepare(r, s);
    const auto start = std::chrono::steady_clock::now();
    const std::string frame = r.Frame(frameScreen);
    total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    result.bytes = frame.size();
  }
  result.microseconds = total / kRepeats;
  return result;
}

// The shortest SGR that changes the colour in force from `from` to `to`:
// only the parameters that differ, as the terminal needs them.
std::size_t MinimalSgr(std::uint8_t from, std::uint8_t to, ColorMode mode) {
  static constexpr std::uint32_t kCga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  std::string params;
  auto add = [&](const std::string& p) { params += (params.empty() ? "" : ";") + p; };
  auto rgb = [](std::uint32_t c) {
    return std::to_string(c >> 16) + ";" + std::to_string(c >> 8 & 0xFF) + ";" + std::to_string(c & 0xFF);
  };
  const int fgFrom = from & 0x0F, fgTo = to & 0x0F, bgFrom = from >> 4 & 7, bgTo = to >> 4 & 7;
  if ((from & 0x80) != (to & 0x80)) add(to & 0x80 ? "5" : "25");
  switch (mode) {
    case ColorMode::TrueColor:
      if (fgFrom != fgTo) add("38;2;" + rgb(kCga[fgTo]));
      if (bgFrom != bgTo) add("48;2;" + rgb(kCga[bgTo]));
      break;
    case ColorMode::Ansi16:
    case ColorMode::Ansi8:
      if (fgFrom != fgTo) add("30");  // two digits, as 30-37 and 90-97
      if (mode == ColorMode::Ansi8 && (fgFrom >= 8) != (fgTo >= 8)) add(fgTo >= 8 ? "1" : "22");
      if (bgFrom != bgTo) add("40");
      break;
    case ColorMode::Mono: {
      auto look = [](std::uint8_t a) {
        const int fg = a & 0x0F, bg = a >> 4 & 7;
        if ((a & 0x77) == 0) return 0;
        return (fg >= 8 ? 1 : 0) | (bg == 7 && (fg & 7) == 0 ? 2 : (fg & 7) == 1 ? 4 : 0);
      };
      const int a = look(from), b = look(to);
      if ((a ^ b) & 1) add(b & 1 ? "1" : "22");
      if ((a ^ b) & 2) add(b & 2 ? "7" : "27");
      if ((a ^ b) & 4) add(b & 4 ? "4" : "24");
      break;
    }
  }
  if (params.empty()) return 0;
  // Or a reset and the new colour whole, where that is shorter.
  return std::min(params.size() + 3, from == 0x07 ? params.size() + 3 : MinimalSgr(0x07, to, mode) + 2);
}

const char* Name(ColorMode mode) {
  switch (mode) {
    case ColorMode::TrueColor: return "truecolor";
    case ColorMode::Ansi16: return "16 colours";
    case ColorMode::Ansi8: return "8 colours";
    case ColorMode::Mono: return "monochrome";
  }
  return "?";
}

}  // namespace

int main() {
  const Screen screen = Coloured();
  std::printf("%-11s %-22s %8s %8s %6s %10s\n", "mode", "frame", "bytes", "minimum", "ratio", "us/frame");
  for (ColorMode mode : {ColorMode::TrueColor, ColorMode::Ansi16, ColorMode::Ansi8, ColorMode::Mono}) {
    const Result full = Measure(mode, [](Renderer&, Screen& s) { return s; });
    const Result row = Measure(mode, [](Renderer& r, Screen& s) {
      r.Frame(s);
      for (int column = 21; column < 21 + 38; ++column) s.at(12, column).attr = 0x4F;
      return s;
    });

    // The fewest bytes: a full screen needs every glyph, a move to each row
    // start (CR LF), and a colour change at each run of one colour; the row
    // one cursor move and one colour change around its glyphs.
    platform::TerminalCaps caps;
    caps.colors = mode;
    Renderer probe(caps);
    std::size_t fullMinimum = 0;
    std::uint8_t inForce = 0x07;  // taken as known, in favour of the minimum
    for (int r = 0; r < platform::kRows; ++r) {
      fullMinimum += GlyphBytes(screen, r, 0, platform::kColumns) + (r > 0 ? 2 : 6);
      for (int c = 0; c < platform::kColumns; ++c) {
        fullMinimum += MinimalSgr(inForce, screen.at(r, c).attr, mode);
        inForce = screen.at(r, c).attr;
      }
    }
    std::size_t rowMinimum = std::string("\x1b[13;22H").size() + GlyphBytes(screen, 12, 21, 38);
    rowMinimum += std::max<std::size_t>(MinimalSgr(0x07, 0x4F, mode), 1);

    std::printf("%-11s %-22s %8zu %8zu %6.2f %10.2f\n", Name(mode), "full coloured screen", full.bytes, fullMinimum,
                static_cast<double>(full.bytes) / static_cast<double>(fullMinimum), full.microseconds);
    std::printf("%-11s %-22s %8zu %8zu %6.2f %10.2f\n", Name(mode), "recolour 38 cells", row.bytes, rowMinimum,
                static_cast<double>(row.bytes) / static_cast<double>(rowMinimum), row.microseconds);
  }
  std::printf("each frame is one string, written by the terminal layer with one write() loop\n");
  return 0;
}
