// Replacing a text file whole: its new lines put in its place in one step.
#include "console/file_replace.h"

#include <optional>
#include <string>

#include "console/channels.h"
#include "console/error.h"
#include "console/file_names.h"
#include "dos/dos.h"
#include "dos/replace.h"
#include "terminal/signals.h"

namespace console {

void ReplaceFileLines(std::string_view name, std::span<const Text> lines, std::source_location where) {
  const HostFileName fileName = LocateHostFile(name, where);
  const std::optional<std::string>& host = fileName.host;
  if (host && IsOpenOnChannel(fileName.drive, *host)) Fail(ErrorNumber::FileAlreadyOpen, where);
  if (!host) Fail(ErrorNumber::PathNotFound, where);
  std::string content;
  for (const Text& line : lines) {
    content += line;
    content += "\r\n";
  }
  // A way out through a signal during the replace takes its scratch file.
  static constexpr dos::ScratchWatch kWatch{.changed = terminal::signals::SetLeftover};
  FailOnError(dos::ReplaceHostFile(*host, content, kWatch), where);
}

}  // namespace console
