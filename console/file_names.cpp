// The file name rules.
#include "console/file_names.h"

#include <vector>

#include "console/error.h"
#include "dos/dos.h"
#include "terminal/cp437.h"

namespace console {

namespace {

bool IsBadChar(unsigned char c) {
  if (c < 32) return true;
  switch (c) {
    case '"': case '+': case ',': case ':': case ';': case '<': case '=': case '>': case '[': case ']': case '|':
      return true;
    default:
      return false;
  }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// One component cut to 8.3; false for a bad character or a second dot.
bool ShortenComponent(std::string_view component, std::string& out) {
  out.clear();
  bool inExtension = false;
  std::size_t nameLength = 0, extensionLength = 0;
  for (const char raw : component) {
    if (IsBadChar(static_cast<unsigned char>(raw))) return false;
    const char c = platform::UpperAscii(raw);
    if (c == '.') {
      if (inExtension) return false;
      inExtension = true;
      out += '.';
      continue;
    }
    if (!inExtension && nameLength == 8) {
      // The ninth name character starts the extension.
      inExtension = true;
      out += '.';
    }
    if (!inExtension) {
      out += c;
      ++nameLength;
    } else if (extensionLength < 3) {
      out += c;
      ++extensionLength;
    }
  }
  // "NAME." is NAME: an empty extension is none.
  if (!out.empty() && out.back() == '.' && out != ".") out.pop_back();
  return true;
}

// Appends the components of `path` to `stack`, resolving "." and "..".
bool AddComponents(std::string_view path, std::vector<std::string>& stack) {
  std::size_t start = 0;
  std::string shortened;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !IsSeparator(path[i])) continue;
    const std::string_view component = path.substr(start, i - start);
    start = i + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (stack.empty()) return false;
      stack.pop_back();
      continue;
    }
    if (!ShortenComponent(component, shortened)) return false;
    stack.push_back(shortened);
  }
  return true;
}

}  // namespace

ErrorNumber BuildFullName(std::string_view name, char currentDrive, const CurrentDirectoryOf& currentDirectory,
                  std::string& full) {
  char drive = currentDrive;
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':' && IsLetter(rest[0])) {
    drive = platform::UpperAscii(rest[0]);
    rest.remove_prefix(2);
  }

  std::vector<std::string> stack;
  if (rest.empty() || !IsSeparator(rest.front())) {
    const std::optional<std::string> directory = currentDirectory(drive);
    if (directory && !AddComponents(*directory, stack)) return ErrorNumber::BadFileName;
  }
  if (!AddComponents(rest, stack)) return ErrorNumber::BadFileName;

  full.assign(1, drive);
  full += ':';
  for (const std::string& component : stack) full += "\\" + component;
  const bool endsInSeparator = rest.empty() || IsSeparator(rest.back());
  if (stack.empty() || endsInSeparator) full += '\\';
  if (full.size() > kMaxFullName) return ErrorNumber::BadFileName;
  return ErrorNumber::None;
}

FileName LocateFileName(std::string_view name, std::source_location where) {
  FileName result;
  const char currentDrive = dos::CurrentDrive();
  FailOnError(BuildFullName(name, currentDrive, dos::CurrentDirectory, result.full), where);

  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':' && IsLetter(rest[0])) rest.remove_prefix(2);
  if (!rest.empty() && IsSeparator(rest.front())) {
    result.located = result.full;
    return result;
  }
  // The same components, below the current directory: "." and ".." are
  // left for the DOS view, which goes up from the directory's host names.
  result.located.assign(1, result.full.front());
  result.located += ':';
  std::size_t start = 0;
  std::string shortened;
  bool first = true;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && !IsSeparator(rest[i])) continue;
    const std::string_view component = rest.substr(start, i - start);
    start = i + 1;
    if (component.empty()) continue;
    if (component == "." || component == "..") {
      shortened = component;
    } else {
      ShortenComponent(component, shortened);  // checked by BuildFullName
    }
    if (!first) result.located += '\\';
    result.located += shortened;
    first = false;
  }
  const bool endsInSeparator = !rest.empty() && IsSeparator(rest.back());
  if (endsInSeparator && !first) result.located += '\\';
  return result;
}

}  // namespace console
