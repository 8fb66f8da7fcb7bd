// Texts: byte strings in code page 437 of at most 32,767 bytes, and the
// operations on them.
#pragma once

#include <cstddef>
#include <source_location>
#include <string>
#include <string_view>

namespace console {

using Text = std::string;  // bytes in code page 437, 0 to 32,767 of them
inline constexpr std::size_t kMaxText = 32767;

Text UpperCase(std::string_view text);
Text TrimLeft(std::string_view text);
// Joining two texts; fails with IllegalFunctionCall beyond 32,767 bytes.
Text Join(std::string_view first, std::string_view second,
          std::source_location where = std::source_location::current());

// Text memory: a text that would grow beyond 32,767 bytes (an answer, a
// line read from a file) fails with OutOfStringSpace here.
void CheckTextLength(std::size_t length, std::source_location where = std::source_location::current());

}  // namespace console
