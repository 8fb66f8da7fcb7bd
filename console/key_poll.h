// PollKey and Pause: the console's key poll and its timed wait for a key.
#pragma once

#include <cstdint>

#include "console/text.h"

namespace console {

Text PollKey();
void Pause(std::int32_t seconds);

// Waits until a key is in the keyboard buffer, one typed before the call
// included (where Pause would wait on for a new one), or the input ends.
void WaitForKey();

// Ticks of the PC timer that Pause waits for a number of seconds.
std::int64_t PauseTicks(std::int32_t seconds);

}  // namespace console
