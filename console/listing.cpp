// ListFiles: the directory listing on the screen, four 18-character
// entries a line, then the free space of the drive.
#include "console/listing.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/error.h"
#include "console/file_names.h"
#include "dos/dos.h"
#include "terminal/screen.h"

namespace console {

namespace {

constexpr std::size_t kEntryWidth = 18;

std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text);
  padded.resize(std::max(width, padded.size()), ' ');
  return padded;
}

// Name part to 8, dot and extension to 4, then "<DIR> " for an entry whose
// attribute is exactly the directory attribute, else blanks.
std::string EntryText(const dos::DirEntry& entry) {
  std::string text;
  if (entry.name == "." || entry.name == "..") {
    text = Padded("", 8) + Padded(entry.name, 4);
  } else {
    const std::size_t dot = entry.name.find('.');
    text = Padded(entry.name.substr(0, dot), 8) +
           Padded(dot == std::string::npos ? std::string() : entry.name.substr(dot), 4);
  }
  text += entry.attributes == dos::kDirectory ? "<DIR> " : "      ";
  return text;
}

}  // namespace

void ListFiles(std::string_view pattern, std::source_location where) {
  FileName fileName = LocateFileName(pattern, where);
  const char last = fileName.located.back();
  if (last == '\\' || last == ':') fileName.located += "*.*";

  // The heading shows the drive's current directory, whatever the pattern.
  const char drive = fileName.full.front();
  const std::optional<std::string> current = dos::CurrentDirectory(drive);
  if (!current) Fail(ErrorNumber::DeviceUnavailable, where);
  WriteText(std::string{drive} + ":\\" + *current);
  LineEnd();

  std::vector<dos::DirEntry> found;
  FailOnError(dos::FindFiles(fileName.located, dos::kDirectory, found), where);
  if (found.empty()) Fail(ErrorNumber::FileNotFound, where);

  for (const dos::DirEntry& entry : found) {
    WriteText(EntryText(entry));
    if (static_cast<std::size_t>(State().CursorColumn - 1) + kEntryWidth >= platform::kColumns) LineEnd();
  }
  LineEnd();
  WriteText(" " + std::to_string(dos::FreeBytes(drive)) + " Bytes free");
}

}  // namespace console
