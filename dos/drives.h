// The drives of the DOS view: each a host directory as its root, with its
// own current directory; one of them is the current drive. The process
// working directory follows the current drive's current directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The current drive ('C'), and whether a drive is mapped.
char CurrentDrive();
bool DriveExists(char drive);
// The current directory of a drive in DOS form, without drive and leading
// backslash ("" at the root, "HOME\ALICE"); empty optional for no drive.
std::optional<std::string> CurrentDirectory(char drive);

// Free space of a drive in bytes.
std::uint64_t FreeBytes(char drive);

// Reads the drive table again: C: is "/" and H: the user's home (as "~"
// reads it: HOME where it is an absolute path, else the user database's
// entry) where it is a directory other than "/", links followed, and
// VORN_DRIVES ("C=/,D=/mnt", letters in either case; "H=" drops H:) maps
// drives letter by letter over these; the current drive and directory come
// from the host working directory, on the drive whose root holds it most
// closely. Also forgets cached listings. Done on
// first use; tests call it after changing either.
void ResetDosView();

// Where the host working directory was gone when the DOS view started (a
// deleted directory, one whose path cannot be read, or one whose name is
// longer than a host path may be), the message that
// the programs refuse to start with; none otherwise. A program must not
// take another directory for it: its files would land there.
std::optional<std::string> StartDirectoryFault();

// The drive whose current directory was changed last (on any drive, as a
// change of directory on another drive keeps the current drive); the
// current drive before any change.
char LastChangedDrive();

// The host root of a drive ("/", "/mnt/usb"); none for a drive not mapped.
std::optional<std::string> DriveRoot(char drive);

// The current directory of a drive as host names below its root.
std::vector<std::string> CurrentHostComponents(char drive);

// Makes `components` (host names below the root, an existing directory) the
// current directory of `drive`; for the current drive the process working
// directory moves there too. Answers 0 or the errno of the refusal.
int SetCurrentHostComponents(char drive, std::vector<std::string> components);

// The host names below `drive`'s root of the canonical host path
// `hostPath`; none where the drive does not hold it.
std::optional<std::vector<std::string>> HostComponentsOf(char drive, std::string_view hostPath);

// The host path of a drive's root and components below it.
std::string HostPathOf(const std::string& root, const std::vector<std::string>& components);

// The DOS names of `components` below `root`, joined by backslashes.
std::string DosFormOf(const std::string& root, const std::vector<std::string>& components);

// The drive whose root holds `hostPath` most closely (the longest root),
// with the host names below that root; none where no drive holds it.
std::optional<char> DriveHoldingHost(const std::string& hostPath, std::vector<std::string>& components);

// The drive whose root is the host root "/" (C: unless VORN_DRIVES maps
// it elsewhere); none where no drive has it.
std::optional<char> HostRootDrive();

// The full DOS path ("C:\USR\BIN") of a host path that lies under a drive,
// its links followed where it exists.
std::optional<std::string> DosPathOfHost(const std::string& hostPath);

}  // namespace dos
