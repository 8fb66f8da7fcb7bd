// Environment variables for one test, put back at the end of its scope.
#include "tests/support/scoped_environment.h"

#include <cstdlib>

namespace test_support {

ScopedEnvironment::~ScopedEnvironment() { Restore(); }

void ScopedEnvironment::Restore() {
  for (const auto& [name, value] : saved_) {
    // No value means the variable was not set at all, which differs from set but empty.
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  // Emptied so that the destructor's later call does nothing and a new Set saves afresh.
  saved_.clear();
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value) {
  Save(name);
  setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::Unset(const std::string& name) {
  Save(name);
  unsetenv(name.c_str());
}

void ScopedEnvironment::Save(const std::string& name) {
  for (const auto& [saved, value] : saved_) {
    // The first value wins: after Set to 1 and then 2, Restore must bring back what preceded 1.
    if (saved == name) return;
  }
  const char* value = std::getenv(name.c_str());
  saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
}

}  // namespace test_support
