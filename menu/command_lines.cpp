// The extract and compress command lines of items 2 and 3, and the form item 1 runs.
#include "menu/command_lines.h"

#include <initializer_list>
#include <string>

#include "console/text.h"

namespace menu {
namespace {

// Joins the pieces in order, with the console's join and its length limit.
console::Text JoinAll(std::initializer_list<std::string_view> pieces, std::source_location where) {
  console::Text result;
  for (std::string_view piece : pieces) result = console::Join(result, piece, where);
  return result;
}

// A directory setting with a blank inside it (a host directory such as
// "My Archives") goes in double quotes, so that the command interpreter
// takes it as one word; blanks around it and every other setting stay as
// they are.
std::string DirectoryWord(std::string_view dir) {
  const std::size_t first = dir.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string(dir);
  const std::size_t last = dir.find_last_not_of(' ');
  const std::string_view core = dir.substr(first, last - first + 1);
  if (core.find(' ') == std::string_view::npos) return std::string(dir);
  return std::string(dir.substr(0, first)) + '"' + std::string(core) + '"' + std::string(dir.substr(last + 1));
}

}  // namespace

console::Text ExtractCommand(std::string_view arjDir, std::string_view archiveDir,
                             std::string_view archiveAnswer, std::string_view extractDir,
                             std::source_location where) {
  return JoinAll({DirectoryWord(arjDir), "\\", "ARJ E ", DirectoryWord(archiveDir), "\\", archiveAnswer, " ",
                  DirectoryWord(extractDir), "\\", " -i2"},
                 where);
}

console::Text CompressCommand(std::string_view arjDir, std::string_view archiveDir,
                              std::string_view newArchiveAnswer, std::string_view filesAnswer,
                              std::source_location where) {
  return JoinAll({DirectoryWord(arjDir), "\\", "ARJ A ", DirectoryWord(archiveDir), "\\", newArchiveAnswer, " ",
                  filesAnswer, " -i2"},
                 where);
}

}  // namespace menu
