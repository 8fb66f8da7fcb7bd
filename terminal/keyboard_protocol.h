// The progressive keyboard protocol (CSI u), where the terminal offers it:
// the query that asks whether it does, and the flags pushed once it has
// answered. With them Esc is a sequence of its own (no timeout to tell it
// from the start of one) and a modifier key pressed alone is reported, so
// that it ends a Pause. Release events are not asked for.
#pragma once

#include <string_view>

namespace terminal::keyboard_protocol {

// CSI ? u: the terminal answers CSI ? flags u where it has the protocol;
// others ignore it. Never waited for.
inline constexpr std::string_view kQuery = "\x1b[?u";

// CSI > flags u pushes, CSI < u pops. Flags: 1 Esc and modified keys as
// unambiguous sequences, 4 the shifted key beside the key, 8 every key as
// a sequence (modifier keys alone too), 16 the text a key types.
inline constexpr std::string_view kPush = "\x1b[>29u";
inline constexpr std::string_view kPop = "\x1b[<u";

}  // namespace terminal::keyboard_protocol
