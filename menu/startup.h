// Start-up of the menu program, at program start and after every pass
// through the questionnaire.
#pragma once

#include <functional>

namespace menu {

// KitStart with KitMode 4, the error trap armed with `questionnaire`, the
// configuration read.
void StartUp(const std::function<void()>& questionnaire);

}  // namespace menu
