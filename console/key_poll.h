// PollKey and Pause: the console's key poll and its timed wait for a key.
#pragma once

#include <cstdint>

#include "console/text.h"

namespace console {

Text PollKey();
void Pause(std::int32_t seconds);

// Ticks of the PC timer that Pause waits for a number of seconds.
std::int64_t PauseTicks(std::int32_t seconds);

}  // namespace console
