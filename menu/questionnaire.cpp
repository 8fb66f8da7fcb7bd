// The questionnaire's screens, questions, echoes, confirmation and write.
#include "menu/questionnaire.h"

#include <string_view>

#include "console/console.h"
#include "console/key_poll.h"
#include "console/line_editor.h"
#include "console/text.h"
#include "menu/config_file.h"
#include "menu/program_state.h"
#include "menu/screen_texts.h"

namespace menu {

using console::ClearScreen;
using console::Join;
using console::PrintLine;
using console::ReadLine;
using console::SetColor;
using console::SetCursor;

namespace {

// Each question: the call that comes first before its prompt (colour or
// cursor), the prompt, the field, and where and how the answer is echoed.
struct Question {
  bool colorFirst;  // SetColor before SetCursor
  int color;
  int row;
  std::string_view prompt;
  console::Text ConfigRecordFields::*field;
  int echoRow;
  std::string_view echoBefore;
  std::string_view echoAfter;
};

constexpr Question kQuestions[] = {
    {false, 10, 5, "Please Enter Your First Name: ", &ConfigRecordFields::FirstName, 17,
     "Your First Name Is: ", ""},
    {true, 10, 7, "Please Enter Your Last Name: ", &ConfigRecordFields::LastName, 18,
     "Your Last Name Is: ", ""},
    {true, 12, 9, "Where Do You Want Arj To Put Extracted Files? ", &ConfigRecordFields::ExtractDir, 19,
     "Decompressed Files Will Be Put In The: ", " Directory"},
    {true, 9, 11, "Where Do You Want To Put Your Compressed ARJ Files? ", &ConfigRecordFields::ArchiveDir,
     20, "Your Compressed Files Will Be Put In The : ", " Directory"},
    {true, 13, 13, "Please Enter Path To Your Copy Of Arj.Exe: ", &ConfigRecordFields::ArjDir, 21,
     "The Path To ARJ.EXE Is: ", "\\ARJ.EXE"},
};

void ShowIntroduction() {
  ClearScreen();
  SetColor(15, 0);
  SetCursor(2, 1);
  SetColor(15, 0);
  PrintLine(kBarLine);
  SetColor(9, 0);
  SetCursor(5, 16);
  PrintLine("Vorn Arj Can't Find A Default Configuration File!");
  SetColor(15, 0);
  SetCursor(7, 13);
  PrintLine("Please Take A Moment To Answer The Following Questions");
  SetCursor(8, 22);
  PrintLine("And Vorn Arj Will Create One For You!");
  SetCursor(10, 13);
  SetColor(12, 0);
  PrintLine("<< You May Change These Defaults From The Main Menu >>");
  SetColor(10, 0);
  SetCursor(12, 25);
  PrintLine("<< Press Any Key To Continue >>");
  SetCursor(14, 1);
  SetColor(15, 0);
  PrintLine(kBarLine);
  // The key stays in the buffer: it is the first key of the first answer.
  console::Pause(0);
  ClearScreen();
}

// The five questions with their echoes; false at the first empty answer.
bool AskQuestions() {
  for (const Question& question : kQuestions) {
    if (question.colorFirst) {
      SetColor(question.color, 0);
      SetCursor(question.row, 2);
    } else {
      SetCursor(question.row, 2);
      SetColor(question.color, 0);
    }
    console::Text& field = TheProgram().ConfigRecord.*question.field;
    field = ReadLine(question.prompt);
    if (field.empty()) return false;
    SetCursor(question.echoRow, 2);
    SetColor(15, 0);
    PrintLine(Join(Join(question.echoBefore, StoredForm(field)), question.echoAfter));
  }
  return true;
}

// True for Y or y, false for N; any other answer waits for a key first.
bool Confirm() {
  SetCursor(23, 2);
  SetColor(12, 0);
  ProgramState& program = TheProgram();
  PrintLine(Join(Join("Is This Information Correct ", StoredForm(program.ConfigRecord.FirstName)), "?"));
  program.ConfirmAnswer = ReadLine("  << Enter (Y) Or (N) >>");
  const console::Text answer = console::UpperCase(program.ConfirmAnswer);
  if (answer == "Y") return true;
  if (answer == "N") return false;
  console::Pause(0);
  return false;
}

void ShowCorrection() {
  ClearScreen();
  SetColor(12, 0);
  SetCursor(2, 20);
  PrintLine("Please Enter The Correct Informatiuon!");
  console::Pause(3);
}

void WriteAndAnnounce() {
  WriteConfig();
  ClearScreen();
  SetCursor(14, 20);
  SetColor(10, 0);
  PrintLine("Creating Vorn Arj Configuration File");
  console::Pause(2);
}

}  // namespace

void RunQuestionnaire() {
  ShowIntroduction();
  while (!(AskQuestions() && Confirm())) ShowCorrection();
  WriteAndAnnounce();
}

}  // namespace menu
