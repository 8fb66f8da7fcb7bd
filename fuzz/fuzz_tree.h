// The small host tree the resolver and command line targets work in: a
// temporary directory mapped as drive C: and made the current directory,
// holding the names that make trouble (a leading - or !, case twins,
// accented and control-byte names, names that need aliases, a name with a
// tilde, names holding wildcards and a backslash), made once per process.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "dos/drives.h"

namespace fuzz {

inline const std::string& TreeRoot() {
  static const std::string root = [] {
    char pattern[] = "/tmp/vorn-fuzz-XXXXXX";
    std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
    const char* const files[] = {"a.txt", "A.TXT", "-n", "!list", "long file name.text", "caf\xc3\xa9.doc",
                                 "bell\x07.txt", "LONGFI~1.TEX", "notes.TXT", "sub/inner.arj", "sub/deeper/x.c",
                                 "Docs/readme", "star*name", "q[1]", "back\\slash", "\xc3\x89t\xc3\xa9.txt"};
    mkdir((dir + "/sub").c_str(), 0755);
    mkdir((dir + "/sub/deeper").c_str(), 0755);
    mkdir((dir + "/Docs").c_str(), 0755);
    for (const char* file : files) {
      const int fd = open((dir + "/" + file).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
    static std::string made = dir;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    // C: alone: no home drive, whatever HOME holds.
    setenv("VORN_DRIVES", ("C=" + dir + ",H=").c_str(), 1);
    if (chdir(dir.c_str()) != 0) abort();
    dos::ResetDosView();
    return dir;
  }();
  return root;
}

}  // namespace fuzz
