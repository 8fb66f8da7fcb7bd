// DOS wildcard matching of names against patterns.
#pragma once

#include <string_view>

namespace dos {

// Wildcard match of a DOS name against a DOS pattern ("*.DOC", "A?C.*").
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace dos
