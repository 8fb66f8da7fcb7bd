// The environment as DOS programs see it (COMSPEC added where the host
// has none), and starting a host program with an argument vector.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Environment: the host's, with COMSPEC added (the bundled vorncmd beside
// the running program) where the host has none.
std::optional<std::string> GetEnv(std::string_view name);

// The bundled command interpreter beside the running program, by its host
// path, and whether the host's own environment names an interpreter: the
// program start takes the bundled one by its host path, never back
// through aliases that a sibling directory may take over meanwhile.
std::string BundledInterpreterHostPath();
bool HostHasComspec();


// The bytes an argument vector may take in a program start (each argument
// with its NUL and its pointer): the system's limit (ARG_MAX) less the
// environment the program gets and a little for what the start adds to
// it. A vector past it cannot be started (E2BIG).
std::size_t ArgumentRoom();

// What one argument takes of that room.
inline std::size_t ArgumentCost(std::string_view argument) { return argument.size() + 1 + sizeof(char*); }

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

// SIGCHLD back to its default, whatever the program that started us left
// it at: ignored, the children's statuses would be lost and a wait fail.
// Called once at start.
void ResetChildSignal();

// Starts a host program with an argument vector (never through a shell),
// in the current directory, in this program's process group, and waits
// for it. Answers its exit status, or -1 with `error` set to the errno of
// a failed start or a failed wait. The run's aliases go down to it where
// it is one of this system's programs (alias_table.h). Every directory is
// read again afterwards: the program may have changed any of them.
int RunHostProgram(const std::string& hostPath, const std::vector<std::string>& args, int& error);

// The same as the terminal's foreground job, where this program holds the
// terminal's foreground (else as RunHostProgram).
int RunForegroundJob(const std::string& hostPath, const std::vector<std::string>& args, int& error,
                     const ForegroundJob& job);

}  // namespace dos
