// A name after the file name rules with its full DOS path, for tests that
// check what the rules make of a name: checked as every operation checks
// it (console::LocateHostFile), its full name as the resolver gives it.
#pragma once

#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "console/file_names.h"
#include "dos/resolver.h"

namespace test_support {

struct FileName {
  std::string full;                 // "C:\DIR\NAME.EXT", each existing component by its DOS name
  std::optional<std::string> host;  // none where a directory on the way is missing
};

// Fails with BadFileName as the operations do.
inline FileName LocateFileName(std::string_view name) {
  const console::HostFileName file = console::LocateHostFile(name, std::source_location::current());
  dos::Resolution resolved = dos::ResolvePath(name, {dos::NewNames::ShortNames, dos::Last::Name, true});
  return {resolved.FullName(), file.host};
}

}  // namespace test_support
