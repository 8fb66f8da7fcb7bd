// DOS wildcard matching, as find first/next compares names: pattern and
// name are laid out as 8 + 3 blank-padded fields; a star fills the rest of
// its field with question marks; a question mark matches any character, a
// blank included ("A?.DOC" finds A.DOC).
#include "dos/wildcard.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "dos/names.h"

namespace dos {

namespace {

template <std::size_t N>
std::array<unsigned char, N> Field(std::string_view part, bool isPattern) {
  std::array<unsigned char, N> field;
  field.fill(' ');
  for (std::size_t i = 0; i < N && i < part.size(); ++i) {
    if (isPattern && part[i] == '*') {
      for (std::size_t j = i; j < N; ++j) field[j] = '?';
      break;
    }
    field[i] = static_cast<unsigned char>(FoldCase(part[i]));
  }
  return field;
}

// Name part and extension; "." and ".." are name parts of their own.
void Split(std::string_view name, std::string_view& base, std::string_view& ext) {
  if (name == "." || name == "..") {
    base = name, ext = {};
    return;
  }
  const std::size_t dot = name.find('.');
  base = name.substr(0, dot);
  ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

}  // namespace

WildcardPattern::WildcardPattern(std::string_view pattern) {
  std::string_view base, ext;
  Split(pattern, base, ext);
  const auto baseField = Field<8>(base, true);
  const auto extField = Field<3>(ext, true);
  std::copy(baseField.begin(), baseField.end(), fields_.begin());
  std::copy(extField.begin(), extField.end(), fields_.begin() + 8);
}

bool WildcardPattern::Matches(std::string_view name) const {
  std::string_view base, ext;
  Split(name, base, ext);
  if (base.size() > 8 || ext.size() > 3) return false;
  const auto fieldMatches = [&](std::string_view part, std::size_t from, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
      const unsigned char wanted = fields_[from + i];
      const auto c = static_cast<unsigned char>(i < part.size() ? FoldCase(part[i]) : ' ');
      if (wanted != '?' && wanted != c) return false;
    }
    return true;
  };
  return fieldMatches(base, 0, 8) && fieldMatches(ext, 8, 3);
}

bool WildcardMatch(std::string_view pattern, std::string_view name) { return WildcardPattern(pattern).Matches(name); }

}  // namespace dos
