// ReadLine: the prompt and the line editor of the console.
#pragma once

#include <cstddef>
#include <source_location>
#include <string_view>

#include "console/text.h"

namespace console {

inline constexpr std::size_t kMaxAnswer = 255;

Text ReadLine(std::string_view prompt, std::source_location where = std::source_location::current());

}  // namespace console
