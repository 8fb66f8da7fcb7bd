// Fuzz target for the file name rules: the input is a name as typed, seen
// from drive C: (the fuzz tree) whose current directory is DIR\\SUB, a
// directory that holds nothing. Whatever comes, the rules must not fault,
// and a name they accept must come out as a full path of 8.3 components
// without a forbidden character, which the rules then take as it stands,
// whichever directory is current.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "console/error.h"
#include "console/file_names.h"
#include "dos/resolver.h"
#include "fuzz/fuzz_tree.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// C: current at DIR\\SUB, made once.
void EnterSubdirectory() {
  static const bool entered = [] {
    const std::string& root = fuzz::TreeRoot();
    mkdir((root + "/DIR").c_str(), 0755);
    mkdir((root + "/DIR/SUB").c_str(), 0755);
    return dos::ChangeDirectory("C:\\DIR\\SUB") == dos::ErrorNumber::None;
  }();
  Check(entered);
}

// The full name of `name` as the rules give it; false where they refuse it.
bool FullName(std::string_view name, std::string& full) {
  try {
    console::LocateHostFile(name, std::source_location::current());
  } catch (const console::DosError& error) {
    Check(error.number() == console::ErrorNumber::BadFileName);
    return false;
  }
  dos::Resolution resolved = dos::ResolvePath(name, {dos::NewNames::ShortNames, dos::Last::Name, true});
  full = resolved.FullName();
  // Past a missing directory the length is the operation's to refuse.
  Check(!resolved.ok() || full.size() <= console::kMaxFullName);
  return true;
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
  Check(full.size() >= 3);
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
  EnterSubdirectory();
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  std::string full;
  if (!FullName(name, full)) return 0;
  CheckFullName(full);
  std::string again;
  Check(FullName(full, again));
  Check(again == full);
  // From another current directory the full path means the same.
  Check(dos::ChangeDirectory("C:\\") == dos::ErrorNumber::None);
  std::string elsewhere;
  const bool taken = FullName(full, elsewhere);
  Check(dos::ChangeDirectory("C:\\DIR\\SUB") == dos::ErrorNumber::None);
  Check(taken && elsewhere == full);
  return 0;
}
