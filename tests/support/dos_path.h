// The DOS form of a host path for tests that make drive C: the host root.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// "/tmp/x/y" as typed on drive C: when C: is the host root: "C:\tmp\x\y".
inline std::string DosPath(const std::filesystem::path& host) {
  std::string dos = "C:" + host.string();
  for (char& c : dos)
    if (c == '/') c = '\\';
  return dos;
}

}  // namespace test_support
