// ListFiles: the directory listing on the screen, four 18-character
// entries a line, then the free space of the drive.
#include "console/listing.h"

#include <algorithm>
#include <array>
#include <string>

#include "console/console.h"
#include "console/error.h"
#include "console/file_names.h"
#include "dos/dos.h"
#include "terminal/screen.h"

namespace console {

namespace {

constexpr std::size_t kEntryWidth = 18;

using EntryText = std::array<char, kEntryWidth>;

// Name part to 8, dot and extension to 4, then "<DIR> " for an entry whose
// attribute is exactly the directory attribute, else blanks.
EntryText EntryTextOf(std::string_view name, std::uint8_t attributes) {
  EntryText text;
  text.fill(' ');
  const auto put = [&](std::size_t at, std::string_view part, std::size_t width) {
    std::copy_n(part.begin(), std::min(part.size(), width), text.begin() + static_cast<std::ptrdiff_t>(at));
  };
  if (name == "." || name == "..") {
    put(8, name, 4);
  } else {
    const std::size_t dot = name.find('.');
    put(0, name.substr(0, dot), 8);
    if (dot != std::string_view::npos) put(8, name.substr(dot), 4);
  }
  if (attributes == dos::kDirectory) put(12, "<DIR> ", 6);
  return text;
}

}  // namespace

void ListFiles(std::string_view pattern, std::source_location where) {
  // A directory alone lists all of it.
  const dos::TypedPath typed(pattern);
  const FilePattern filePattern = LocateFilePattern(typed.NamesNoEntry() ? typed.WithSuffix("*.*") : typed, where);

  // A long listing to redirected output goes out in large writes.
  const GatheredOutput gathered;
  // The heading shows the drive's current directory, whatever the pattern.
  const char drive = filePattern.drive;
  const std::optional<std::string> current = dos::CurrentDirectory(drive);
  if (!current) Fail(ErrorNumber::DeviceUnavailable, where);
  WriteText(std::string{drive} + ":\\" + *current);
  LineEnd();

  if (!filePattern.directory) Fail(dos::MissingDirectoryError(dos::Operation::Find), where);
  // The listing shows names and the directory mark only, so no entry
  // needs looking at beyond what its directory says of it.
  std::size_t shown = 0;
  FailOnError(dos::ForEachFound(*filePattern.directory, filePattern.atRoot, filePattern.pattern, dos::kDirectory, true,
                                [&](std::string_view name, std::uint8_t attributes, std::uint64_t) {
                                  const EntryText entry = EntryTextOf(name, attributes);
                                  WriteText({entry.data(), entry.size()});
                                  ++shown;
                                  if (static_cast<std::size_t>(TheConsole().CursorColumn - 1) + kEntryWidth >=
                                      terminal::kColumns) {
                                    LineEnd();
                                  }
                                }),
              where);
  if (shown == 0) Fail(ErrorNumber::FileNotFound, where);
  LineEnd();
  WriteText(" " + std::to_string(dos::FreeBytes(drive)) + " Bytes free");
}

}  // namespace console
