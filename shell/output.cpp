#include "shell/output.h"

#include <cstdio>

namespace shell {

void Say(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void SayLine(std::string_view text) {
  Say(text);
  Say("\n");
}

void FlushOutput() { std::fflush(stdout); }

}  // namespace shell
