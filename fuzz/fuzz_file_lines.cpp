// Fuzz target for the text-file line reader: the input becomes a file on
// drive C: (a temporary directory), which is opened on channel 1 and read
// line by line until the end of the file (error 62). Whatever it holds, the
// reader must not fault nor fail otherwise, must drop every NUL byte, must
// never hand back more bytes than the file has, and must come to the end
// within one read per byte, and one more.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/channels.h"
#include "console/console.h"
#include "console/error.h"
#include "console/text.h"
#include "dos/drives.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string& Directory() {
  static std::string directory;
  return directory;
}

void RemoveDirectory() {
  std::error_code ignored;
  if (!Directory().empty()) std::filesystem::remove_all(Directory(), ignored);
}

// Once: a fresh directory as drive C:. Drive D: is the host root, so the
// working directory lies on it and the DOS view has no need to move it:
// the fuzzer's own files (a crash's input, relative corpus names) land
// where asked.
void SetUpDrive() {
  if (!Directory().empty()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "vorn-fuzz-lines-XXXXXX").string();
  Check(mkdtemp(pattern.data()) != nullptr);
  Directory() = std::filesystem::canonical(pattern).string();
  std::atexit(RemoveDirectory);
  Check(setenv("VORN_DRIVES", ("C=" + Directory() + ",D=/").c_str(), 1) == 0);
  console::WorkApartFromTerminal();
}

void WriteInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen((Directory() + "/LINES.TXT").c_str(), "wb");
  Check(file != nullptr);
  Check(std::fwrite(data, 1, size, file) == size);
  Check(std::fclose(file) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A longer file may hold a line beyond the longest text, which fails with
  // 14 by design.
  if (size > console::kMaxText) return 0;
  SetUpDrive();
  WriteInput(data, size);
  dos::ResetDosView();

  console::OpenFile("C:\\LINES.TXT", 1, console::FileMode::Read);
  std::size_t total = 0;
  std::size_t reads = 0;
  for (;;) {
    Check(reads <= size + 1);
    ++reads;
    try {
      const console::Text line = console::ReadFileLine(1);
      Check(line.find('\0') == console::Text::npos);
      total += line.size();
      Check(total <= size);
    } catch (const console::DosError& error) {
      Check(error.number() == console::ErrorNumber::InputPastEndOfFile);
      break;
    }
  }
  console::CloseFile(1);
  return 0;
}
