// The first-run questionnaire, which is also the program's error recovery:
// the introduction, the five questions with their echoes, the confirmation,
// the correction, and the write of VORNARJ.CFG. It ends by the restart.
#pragma once

namespace menu {

// From the introduction screen to the "Creating Vorn Arj Configuration
// File" pause; the caller then restarts the program.
void RunQuestionnaire();

// The parts, for tests.
void ShowIntroduction();
// Asks the five questions and echoes each answer; false at the first empty
// answer.
bool AskQuestions();
// The confirmation: true for Y or y; false for N; any other answer waits for
// a key first.
bool Confirm();
void ShowCorrection();
void WriteAndAnnounce();

}  // namespace menu
