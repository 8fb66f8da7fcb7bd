// The processes a test started indirectly (through a shell, through the
// menu program): found by their parent, and waited for without spinning.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <vector>

namespace test_support {

// The live (not zombie) processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent);

// Whether the process `pid` (any process, not only a child) has ended or
// ends within `timeout`, waiting in poll() on a pidfd.
bool EndsWithin(pid_t pid, std::chrono::milliseconds timeout);

// The process's state letter from /proc (R, S, T for stopped, Z ...); 0
// where it is gone.
char ProcessState(pid_t pid);

}  // namespace test_support
