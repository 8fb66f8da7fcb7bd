// Where the built programs are: every program is built into bin/ of the
// build directory (VORN_BINARY_DIR, set for every test binary).
#pragma once

#include <string>
#include <string_view>

namespace test_support {

#ifdef VORN_BINARY_DIR
// bin/vornarj, bin/vorn, bin/vorncmd, bin/console_demo, bin/menubox_demo.
inline std::string BinaryPath(std::string_view name) {
  return std::string(VORN_BINARY_DIR) + "/bin/" + std::string(name);
}
#endif

}  // namespace test_support
