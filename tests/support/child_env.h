// The environment test programs start with: a clean base, so that the
// user's own terminal settings never change a test's outcome.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// TERM=xterm-256color, COLORTERM=truecolor, LANG=C.UTF-8, HOME, PATH and
// the sanitizer options of the test run, then `overrides` in order:
// "KEY=VALUE" sets or replaces KEY, "KEY" alone removes it.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& overrides);

}  // namespace test_support
