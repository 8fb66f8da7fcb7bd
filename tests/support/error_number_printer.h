// DOS error numbers print as their numbers in test failures.
#pragma once

#include <ostream>

#include "dos/errors.h"

namespace dos {

inline void PrintTo(ErrorNumber number, std::ostream* os) { *os << "DOS error " << static_cast<int>(number); }

}  // namespace dos
