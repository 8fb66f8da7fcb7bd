// Texts that more than one screen of the menu program shows.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/text.h"

namespace menu {

// 80 lower half blocks (code 220) across the screen.
inline const console::Text kBarLine(80, '\xDC');

// The menu box's title and its seven items (blanks matter: the items are
// not padded to one width).
inline const std::array<console::Text, 8> kMenuTexts{
    "Vorn Arj Main Command Menu",
    "  1} Execute Arj Command Line ",
    "  2} Arj File to Extract      ",
    "  3} File(s) To Compress      ",
    "  4} Change Extract Directory ",
    "  5} Change Compressed Directory",
    "  6} Reset Vorn Arj Defaults Config",
    "  7} Quit Vorn Arj And Return To Dos",
};

// What rows 20, 21 and 22 hold between their texts (a row from column 2
// to 80): 31 characters of the extract directory, 29 of the archive
// directory, 57 of the command line.
inline constexpr std::string_view kExtractRowStart = "Arj Files Will Be Extracted Into Your ";
inline constexpr std::string_view kArchiveRowStart = "Compressed Files Will Be Placed In Your ";
inline constexpr std::string_view kDirectoryRowEnd = " Directory";
inline constexpr std::string_view kCommandRowStart = "ARJ Command Line Is : ";
inline constexpr std::size_t kRowWidth = 79;
inline constexpr std::size_t kExtractDirRoom = kRowWidth - kExtractRowStart.size() - kDirectoryRowEnd.size();
inline constexpr std::size_t kArchiveDirRoom = kRowWidth - kArchiveRowStart.size() - kDirectoryRowEnd.size();
inline constexpr std::size_t kCommandRoom = kRowWidth - kCommandRowStart.size();
static_assert(kExtractDirRoom == 31 && kArchiveDirRoom == 29 && kCommandRoom == 57);

}  // namespace menu
