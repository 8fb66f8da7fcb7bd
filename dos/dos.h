// The DOS view of the host: drives, DOS names for host entries, find
// first/next, current directories, free space, the environment and program
// start. Text here is CP437 bytes; names are DOS names (upper case, 8.3).
// Failures are returned as DOS error numbers (ErrorNumber::None is
// success): the console
// layer above turns them into failures with the caller's place.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/errors.h"
#include "dos/resolver.h"

namespace dos {

// Drives: C: is the host root unless VORN_DRIVES maps others ("C=/,D=/mnt").
char CurrentDrive();                       // 'C'
bool DriveExists(char drive);
// The current directory of a drive in DOS form, without drive and leading
// backslash ("" at the root, "HOME\ALICE"); empty optional for no drive.
std::optional<std::string> CurrentDirectory(char drive);

// Find first/next over DOS names with DOS wildcards.
inline constexpr std::uint8_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04,
                              kDirectory = 0x10, kArchive = 0x20;
struct DirEntry {
  std::string name;        // DOS name, "." and ".." included
  std::uint8_t attributes = 0;
  std::uint64_t size = 0;
  std::string hostPath;
};
// The entries of the directory of `fullDosPattern` whose DOS names match
// its last component, in a stable order. `attributes` as DOS takes it:
// hidden, system and directory entries are found only when asked for.
// Answers None with the entries (possibly none), or the DOS error.
ErrorNumber FindFiles(std::string_view fullDosPattern, std::uint8_t attributes, std::vector<DirEntry>& out);

// The same search in a host directory named by its host path (no "." and
// ".." entries): for callers that hold a directory by its host path, so
// that no alias of its parents, which a sibling may take over, is used.
ErrorNumber FindFilesIn(const std::string& hostDirectory, std::string_view pattern, std::uint8_t attributes,
                std::vector<DirEntry>& out);

// The same search in a resolved directory, entry by entry in order, "."
// and ".." included below a drive's root, without collecting them: for a
// listing of any size. With `namesOnly` the attributes hold only the
// directory and hidden bits and sizes are 0, which spares looking at every
// entry. Answers None or the DOS error.
using FoundEntry = std::function<void(std::string_view dosName, std::uint8_t attributes, std::uint64_t size)>;
ErrorNumber ForEachFound(const std::string& hostDirectory, bool atRoot, std::string_view pattern, std::uint8_t attributes,
                 bool namesOnly, const FoundEntry& each);

// Wildcard match of a DOS name against a DOS pattern ("*.DOC", "A?C.*").
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Free space of a drive in bytes.
std::uint64_t FreeBytes(char drive);


// Forget cached directory listings (after a child ran, after our own
// create or delete).
void InvalidateCache();

// Environment: the host's, with COMSPEC added (the bundled vorncmd beside
// the running program) where the host has none.
std::optional<std::string> GetEnv(std::string_view name);

// The bundled command interpreter beside the running program, by its host
// path, and whether the host's own environment names an interpreter: the
// program start takes the bundled one by its host path, never back
// through aliases that a sibling directory may take over meanwhile.
std::string BundledInterpreterHostPath();
bool HostHasComspec();


// A program started as the terminal's foreground job, as a shell starts
// one: in a process group of its own that gets the keyboard (Ctrl-C,
// Ctrl-\, Ctrl-Z reach it alone), the terminal given back afterwards. A
// stop (Ctrl-Z) is not kept: the job is continued at once, since the
// program that waits for it has no jobs to go back to and may be the
// terminal's first process. `groupChanged` hears the job's process group
// once it runs and 0 once it has ended, so that a way out can end it.
struct ForegroundJob {
  void (*groupChanged)(int group) = nullptr;
};

// Starts a host program with an argument vector (never through a shell),
// in the current directory, in this program's process group, and waits
// for it. Answers its exit status, or -1 with `error` set to the errno of
// a failed start.
int RunProgram(const std::string& hostPath, const std::vector<std::string>& args, int& error);

// The same as the terminal's foreground job, where this program holds the
// terminal's foreground (else as RunProgram).
int RunForegroundJob(const std::string& hostPath, const std::vector<std::string>& args, int& error,
                     const ForegroundJob& job);

// --- Host files for the command interpreter (dos_exec.cpp) ---------------
// What a host path names: nothing, a directory, a file, or a file the user
// may execute.
enum class HostFileKind { Missing, Directory, File, Executable };
HostFileKind InspectHostFile(const std::string& hostPath);
// The whole content of a host file; false when it cannot be read.
bool ReadHostFile(const std::string& hostPath, std::string& bytes);
// The host working directory (it follows the current DOS directory).
std::string HostWorkingDirectory();

}  // namespace dos
