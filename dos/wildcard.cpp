// DOS wildcard matching, as find first/next compares names: pattern and
// name are laid out as 8 + 3 blank-padded fields; a star fills the rest of
// its field with question marks; a question mark matches any character, a
// blank included ("A?.DOC" finds A.DOC).
#include "dos/wildcard.h"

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
    field[i] = static_cast<unsigned char>(UpperAscii(part[i]));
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

template <std::size_t N>
bool FieldsMatch(const std::array<unsigned char, N>& pattern, const std::array<unsigned char, N>& name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::string_view patternBase, patternExt, nameBase, nameExt;
  Split(pattern, patternBase, patternExt);
  Split(name, nameBase, nameExt);
  if (nameBase.size() > 8 || nameExt.size() > 3) return false;
  return FieldsMatch(Field<8>(patternBase, true), Field<8>(nameBase, false)) &&
         FieldsMatch(Field<3>(patternExt, true), Field<3>(nameExt, false));
}

}  // namespace dos
