// DOS wildcard matching of names against patterns.
#pragma once

#include <array>
#include <string_view>

namespace dos {

// Wildcard match of a DOS name against a DOS pattern ("*.DOC", "A?C.*").
bool WildcardMatch(std::string_view pattern, std::string_view name);

// A pattern laid out once, for matching many names.
class WildcardPattern {
 public:
  explicit WildcardPattern(std::string_view pattern);
  bool Matches(std::string_view name) const;

 private:
  std::array<unsigned char, 11> fields_{};  // 8 + 3, '?' for any character
};

}  // namespace dos
