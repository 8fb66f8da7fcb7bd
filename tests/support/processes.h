// The processes a test started indirectly (through a shell, through the
// menu program): found by their parent, and waited for without spinning.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

// The ordinary user the tests become where they run as root.
inline constexpr uid_t kNobody = 65534;

// Runs `body` in a child process (as the ordinary user `nobody` when
// `ordinary` and the tests run as root: root may write any file) and
// answers its exit status; 100 when the child could not become nobody,
// -1 when it did not end normally.
int InChild(bool ordinary, const std::function<int()>& body);

// Why the ordinary user cannot reach `dir`, for a test to skip with: a
// directory above it is closed to other users. Empty where it can, or
// where the tests are an ordinary user already.
std::string WhyOrdinaryUserCannotReach(const std::filesystem::path& dir);

// The live (not zombie) processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent);

// Whether the process `pid` (any process, not only a child) has ended or
// ends within `timeout`, waiting in poll() on a pidfd.
bool EndsWithin(pid_t pid, std::chrono::milliseconds timeout);

// The process's state letter from /proc (R, S, T for stopped, Z ...); 0
// where it is gone.
char ProcessState(pid_t pid);

}  // namespace test_support
