// The channel table behind OpenFile and the other channel operations.
#pragma once

#include <string_view>

namespace console {

// Whether a file of this full DOS name is open on any channel.
bool IsOpenOnChannel(std::string_view fullName);

}  // namespace console
