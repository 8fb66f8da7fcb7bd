// Memory figures of a process from its /proc status file.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

namespace bench {

// A field of /proc/<process>/status in kB ("self" or a pid; "VmHWM" the
// peak resident memory, "VmRSS" the resident memory now); -1 where missing.
inline long StatusKb(const std::string& process, const std::string& field) {
  std::ifstream status("/proc/" + process + "/status");
  std::string line;
  const std::string prefix = field + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

// Peak resident memory of `pid` in kB.
inline long PeakKb(pid_t pid) { return StatusKb(std::to_string(pid), "VmHWM"); }

}  // namespace bench
