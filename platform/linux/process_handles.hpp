#pragma once
// The processes of this machine, seen through /proc, and handles on them (pidfds) that keep
// naming the same process when its number is reused.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::detail {

// The numbers of the running processes, this one left out.
std::vector<pid_t> other_processes();

// The path of the program the process runs, as /proc/<pid>/exe links to it; none when unreadable.
std::optional<std::string> program_of(pid_t pid);

// A handle on the process; negative on failure, with errno set.
int open_process(pid_t pid);

// Sends the signal through the handle: zero when sent, else -1 with errno set.
int signal_process(int handle, int signal);

// Waits until every handle reports its process gone, or the deadline passes. The handles of the
// processes gone are closed; those still running stay in `handles`.
void wait_gone(std::vector<int>& handles, std::chrono::steady_clock::time_point deadline);

} // namespace platform::detail
