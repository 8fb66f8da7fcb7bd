// A directory of many entries for the benchmarks, as a user's large
// directory holds them: half the names are 8.3 names of their own, half
// need an alias.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace bench {

// The 8.3 names in lower case (as Linux files mostly are), or in upper
// case, as DOS wrote them.
enum class OwnNames { Lower, Upper };

inline void MakeEntries(const std::filesystem::path& dir, int count, OwnNames own = OwnNames::Lower) {
  for (int i = 0; i < count; ++i) {
    const std::string number = std::to_string(1000000 + i).substr(1);
    const std::string base = own == OwnNames::Upper ? "F" + number + ".TXT" : "f" + number + ".txt";
    const std::string name = i % 2 == 0 ? base : "long file name " + number + ".text";
    const int fd = open((dir / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
}

}  // namespace bench
