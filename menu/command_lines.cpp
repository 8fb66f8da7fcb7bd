#include "menu/command_lines.h"

#include <initializer_list>

#include "console/text.h"

namespace menu {
namespace {

// Joins the pieces in order, with the console's join and its length limit.
console::Text JoinAll(std::initializer_list<std::string_view> pieces, std::source_location where) {
  console::Text result;
  for (std::string_view piece : pieces) result = console::Join(result, piece, where);
  return result;
}

}  // namespace

console::Text ExtractCommand(std::string_view arjDir, std::string_view archiveDir,
                             std::string_view archiveAnswer, std::string_view extractDir,
                             std::source_location where) {
  return JoinAll({arjDir, "\\", "ARJ E ", archiveDir, "\\", archiveAnswer, " ", extractDir, "\\", " -i2"},
                 where);
}

console::Text CompressCommand(std::string_view arjDir, std::string_view archiveDir,
                              std::string_view newArchiveAnswer, std::string_view filesAnswer,
                              std::source_location where) {
  return JoinAll({arjDir, "\\", "ARJ A ", archiveDir, "\\", newArchiveAnswer, " ", filesAnswer, " -i2"},
                 where);
}

console::Text RunForm(std::string_view commandLine) {
  return console::TrimLeft(console::UpperCase(commandLine));
}

}  // namespace menu
