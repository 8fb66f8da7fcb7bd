/*
 * Builds a child's environment as a list of KEY=VALUE strings: a fixed base, HOME and PATH from
 * the host, then the sanitizer options the host has set. The overrides come last and in order, so
 * a later one wins over the base and over an earlier one.
 */
#include "tests/support/child_env.h"

#include <cstdlib>
#include <string_view>

namespace test_support {
namespace {

void Set(std::vector<std::string>& env, std::string_view key, std::string_view value) {
  // The "=" is part of the prefix, so setting HOME leaves an entry such as HOMEDIR=x alone.
  const std::string prefix = std::string(key) + "=";
  for (auto& entry : env) {
    if (entry.starts_with(prefix)) {
      entry = prefix + std::string(value);
      return;
    }
  }
  env.push_back(prefix + std::string(value));
}

void Remove(std::vector<std::string>& env, std::string_view key) {
  const std::string prefix = std::string(key) + "=";
  std::erase_if(env, [&](const std::string& entry) { return entry.starts_with(prefix); });
}

std::string FromHost(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as missing here.
  return value && *value ? value : fallback;
}

}  // namespace

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& overrides) {
  std::vector<std::string> env = {
      "TERM=xterm-256color",
      "COLORTERM=truecolor",
      "LANG=C.UTF-8",
      // Without one, a home that makes no home drive.
      "HOME=" + FromHost("HOME", "/"),
      "PATH=" + FromHost("PATH", "/usr/local/bin:/usr/bin:/bin"),
  };
  // A sanitizer build reports the same way in the programs as in the tests.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) Set(env, name, value);
  }
  for (const auto& entry : overrides) {
    const auto eq = entry.find('=');
    // The first "=" splits: "A=b=c" gives A the value "b=c", and "A=" sets an empty value.
    if (eq == std::string::npos)
      Remove(env, entry);
    else
      Set(env, std::string_view(entry).substr(0, eq), std::string_view(entry).substr(eq + 1));
  }
  return env;
}

}  // namespace test_support
