// Fuzz target for the file name rules: the input is a name as typed, seen
// from drive C: whose current directory is DIR\SUB (other drives at their
// root, drive Z: with none known). Whatever comes, the rules must not
// fault, and a name they accept must come out as a full path of 8.3
// components without a forbidden character, which the rules then take as
// it stands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/file_names.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::optional<std::string> CurrentDirectory(char drive) {
  if (drive == 'C') return std::string("DIR\\SUB");
  if (drive == 'Z') return std::nullopt;
  return std::string();
}

bool IsForbidden(unsigned char c) {
  return c < 32 || std::string_view("\"+,:;<=>[]|/").find(static_cast<char>(c)) != std::string_view::npos;
}

// One component between backslashes: at most one dot, a name part of at
// most 8 characters and an extension of at most 3 (wildcards count as
// characters), not "." or "..".
void CheckComponent(std::string_view component) {
  Check(component != "." && component != "..");
  const std::size_t dot = component.find('.');
  if (dot == std::string_view::npos) {
    Check(component.size() <= 8);
    return;
  }
  Check(component.find('.', dot + 1) == std::string_view::npos);
  Check(dot <= 8);
  Check(component.size() - dot - 1 <= 3);
}

void CheckFullName(const std::string& full) {
  Check(full.size() >= 3 && full.size() <= console::kMaxFullName);
  Check(full[0] >= 'A' && full[0] <= 'Z');
  Check(full[1] == ':' && full[2] == '\\');
  std::size_t start = 3;
  for (std::size_t i = 3; i <= full.size(); ++i) {
    if (i < full.size() && full[i] != '\\') {
      const auto c = static_cast<unsigned char>(full[i]);
      Check(!IsForbidden(c));
      Check(!(c >= 'a' && c <= 'z'));
      continue;
    }
    const std::string_view component(full.data() + start, i - start);
    // Only the last component may be empty (a name ending in a backslash).
    if (component.empty()) {
      Check(i == full.size());
    } else {
      CheckComponent(component);
    }
    start = i + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const console::CurrentDirectoryOf currentDirectory = CurrentDirectory;
  std::string full;
  const console::ErrorNumber error = console::BuildFullName(name, 'C', currentDirectory, full);
  if (error != console::ErrorNumber::None) {
    Check(error == console::ErrorNumber::BadFileName);
    return 0;
  }
  CheckFullName(full);
  std::string again;
  Check(console::BuildFullName(full, 'C', currentDirectory, again) == console::ErrorNumber::None);
  Check(again == full);
  // From another current drive the full path means the same.
  std::string elsewhere;
  Check(console::BuildFullName(full, 'Z', currentDirectory, elsewhere) == console::ErrorNumber::None);
  Check(elsewhere == full);
  return 0;
}
