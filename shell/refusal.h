// A command line the interpreter will not run: a word it cannot hand a
// program as the name the user meant. Thrown where the arguments are
// made; the interpreter says the message and runs nothing.
#pragma once

#include <string>
#include <utility>

namespace shell {

struct Refusal {
  std::string message;  // CP437, shown as it is
};

}  // namespace shell
