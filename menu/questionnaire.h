// The first-run questionnaire, which is also the program's error recovery:
// the introduction, the five questions with their echoes, the confirmation,
// the correction, and the write of VORNARJ.CFG. It ends by the restart.
#pragma once

namespace menu {

// From the introduction screen to the "Creating Vorn Arj Configuration
// File" pause; the caller then restarts the program.
void RunQuestionnaire();

}  // namespace menu
