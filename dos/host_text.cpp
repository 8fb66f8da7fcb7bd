// Host text to and from code page 437.
#include "dos/host_text.h"

#include <cstdint>

#include "dos/names.h"
#include "terminal/cp437.h"

namespace dos {

namespace {

// The control bytes a teletype acts on rather than shows.
bool IsTeletypeControl(unsigned char c) { return c == '\a' || c == '\b' || c == '\t' || c == '\n' || c == '\r'; }

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

}  // namespace

std::optional<std::string> HostTextToCp437(std::string_view host) {
  if (!terminal::LocaleIsUtf8()) return std::string(host);
  std::string cp437;
  cp437.reserve(host.size());
  std::size_t pos = 0;
  while (pos < host.size()) {
    const std::optional<char32_t> code = terminal::DecodeUtf8(host, pos);
    if (!code) return std::nullopt;
    if (*code < 0x80) {
      cp437 += static_cast<char>(*code);
      continue;
    }
    // Only the upper half, and only a character that is its byte's own
    // glyph: a glyph of a control byte (a face, an arrow) would come back
    // out as that control byte, a look-alike (o with stroke for phi) as
    // another character, and so name another file.
    const std::optional<std::uint8_t> byte = terminal::UnicodeToCp437(*code);
    if (!byte || *byte < 0x80 || terminal::Cp437ToUnicode(*byte) != *code) return std::nullopt;
    cp437 += static_cast<char>(*byte);
  }
  return cp437;
}

std::string Cp437ToHostText(std::string_view cp437) {
  if (!terminal::LocaleIsUtf8()) return std::string(cp437);
  return Cp437ToHostName(cp437);
}

std::string Cp437ToTerminalText(std::string_view cp437) {
  const bool utf8 = terminal::LocaleIsUtf8();
  std::string text;
  text.reserve(cp437.size());
  for (const char raw : cp437) {
    const auto c = static_cast<unsigned char>(raw);
    if (IsControl(c) && !IsTeletypeControl(c)) {
      if (utf8) {
        terminal::AppendUtf8(terminal::Cp437ToUnicode(c), text);
      } else {
        text += '?';
      }
    } else if (c >= 0x80 && utf8) {
      terminal::AppendUtf8(terminal::Cp437ToUnicode(c), text);
    } else {
      text += raw;
    }
  }
  return text;
}

}  // namespace dos
