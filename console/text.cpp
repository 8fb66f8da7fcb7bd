// The text operations: case, trimming, joins within the length limit.
#include "console/text.h"

#include "console/error.h"
#include "terminal/cp437.h"

namespace console {

Text UpperCase(std::string_view text) { return terminal::UpperAscii(text); }

// Only the space character is trimmed, so a leading tab stays. An empty text, or one of nothing
// but spaces, gives an empty text.
Text TrimLeft(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? Text() : Text(text.substr(first));
}

Text Join(std::string_view first, std::string_view second, std::source_location where) {
  // Checked before the result is built: a sum of exactly 32,767 bytes passes, and one byte more
  // fails at the caller's `where`.
  if (first.size() + second.size() > kMaxText) Fail(ErrorNumber::IllegalFunctionCall, where);
  Text result;
  result.reserve(first.size() + second.size());
  result.append(first).append(second);
  return result;
}

void CheckTextLength(std::size_t length, std::source_location where) {
  if (length > kMaxText) Fail(ErrorNumber::OutOfStringSpace, where);
}

}  // namespace console
