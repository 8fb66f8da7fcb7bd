// VORN_TRACE through the real menu program in a terminal: a trace of known
// keys (each byte run with its event, each frame by its size, mode 600,
// appended to on a second run), and every kind of path it refuses with a
// message, the program running untraced and the path left as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/binaries.h"
#include "tests/support/processes.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::BinaryPath;
using test_support::PtyTerminal;
using test_support::TempDir;
namespace fs = std::filesystem;

constexpr char kConfig[] = "ADA\r\nLOVELACE\r\nC:\\\r\nC:\\\r\nC:\\\r\n";

class TraceTest : public testing::Test {
 protected:
  void SetUp() override { dir_.WriteFile("VORNARJ.CFG", kConfig); }

  std::unique_ptr<PtyTerminal> Start(const std::string& trace) {
    PtyTerminal::Options options;
    options.argv = {BinaryPath("vornarj")};
    options.env = {"VORN_DRIVES=C=" + dir_.str(), "VORN_TRACE=" + trace};
    options.cwd = dir_.str();
    auto term = std::make_unique<PtyTerminal>(options);
    EXPECT_TRUE(term->WaitForTextAnywhere("Vorn Arj Main Command Menu")) << term->Dump();
    return term;
  }

  // Item 7 ends the program.
  static void Quit(PtyTerminal& term) {
    term.Text("7");
    term.Enter();
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
    EXPECT_EQ(term.ExitStatus(), 0);
  }

  TempDir dir_;
};

TEST_F(TraceTest, KnownKeysAndFramesAreTracedInAFileOfMode600) {
  const std::string path = (dir_ / "trace.txt").string();
  auto term = Start(path);
  term->Down();
  ASSERT_TRUE(term->WaitFor([&] { return term->Bg(8, 23) == 7; })) << term->Dump();
  term->Send("\x1b[99~");  // a sequence no key has
  term->WaitFor([] { return false; }, std::chrono::milliseconds(100));  // a run of its own
  term->Up();
  ASSERT_TRUE(term->WaitFor([&] { return term->Bg(7, 23) == 7; })) << term->Dump();
  Quit(*term);

  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  const std::string trace = dir_.ReadFile("trace.txt");
  EXPECT_NE(trace.find("start pid "), std::string::npos) << trace;
  EXPECT_NE(trace.find("input 1b 5b 42 -> key Down (5000)"), std::string::npos) << trace;
  EXPECT_NE(trace.find("input 1b 5b 39 39 7e -> nothing"), std::string::npos) << "an unknown key leaves a trace\n" << trace;
  EXPECT_NE(trace.find("input 1b 5b 41 -> key Up (4800)"), std::string::npos) << trace;
  EXPECT_TRUE(std::regex_search(trace, std::regex(R"(input 37 (0d )?-> key '7' \(0837\))"))) << trace;
  EXPECT_TRUE(std::regex_search(trace, std::regex(R"(frame [0-9]+ bytes)"))) << trace;
  EXPECT_NE(trace.rfind("end\n"), std::string::npos) << trace;
  // Sizes only: nothing of what the screen shows is in the file.
  EXPECT_EQ(trace.find("Vorn Arj"), std::string::npos) << trace;

  // A second run appends to the user's own file.
  auto again = Start(path);
  Quit(*again);
  const std::string both = dir_.ReadFile("trace.txt");
  EXPECT_EQ(both.compare(0, trace.size(), trace), 0);
  EXPECT_NE(both.find("start pid ", trace.size()), std::string::npos);
}

// A path the trace refuses: made by `make`, then `untouched` holds after
// the run (the target of a link, the file of another user).
struct Refused {
  const char* name;
  const char* reason;
  std::function<std::string(const TempDir&)> make;
  std::function<bool(const TempDir&)> untouched;
};

TEST_F(TraceTest, RefusedPathsGetAMessageAndTheProgramRunsUntraced) {
  const bool root = geteuid() == 0;
  const std::vector<Refused> cases = {
      {"a directory", "is a directory", [](const TempDir& d) { return d.MakeDir("traces").string(); },
       [](const TempDir& d) { return fs::is_empty(d / "traces"); }},
      {"a FIFO", "is not a regular file",
       [](const TempDir& d) {
         const std::string fifo = (d / "fifo").string();
         mkfifo(fifo.c_str(), 0600);
         return fifo;
       },
       [](const TempDir& d) { return fs::is_fifo(d / "fifo"); }},
      {"a path that cannot be written", "cannot be written",
       [](const TempDir& d) { return (d / "missing/trace.txt").string(); },
       [](const TempDir& d) { return !d.Exists("missing"); }},
      {"a symbolic link", "is a symbolic link",
       [](const TempDir& d) {
         d.WriteFile("target.txt", "kept\n");
         fs::create_symlink(d / "target.txt", d / "link.txt");
         return (d / "link.txt").string();
       },
       [](const TempDir& d) { return d.ReadFile("target.txt") == "kept\n"; }},
      {"a dangling symbolic link", "is a symbolic link",
       [](const TempDir& d) {
         fs::create_symlink(d / "nowhere.txt", d / "dangling.txt");
         return (d / "dangling.txt").string();
       },
       [](const TempDir& d) { return !d.Exists("nowhere.txt"); }},
  };
  std::vector<Refused> all = cases;
  if (root) {
    // Only root can give a file to another user.
    all.push_back({"a file of another user", "belongs to another user",
                   [](const TempDir& d) {
                     const std::string file = d.WriteFile("theirs.txt", "theirs\n").string();
                     EXPECT_EQ(chown(file.c_str(), test_support::kNobody, test_support::kNobody), 0);
                     return file;
                   },
                   [](const TempDir& d) { return d.ReadFile("theirs.txt") == "theirs\n"; }});
  }
  for (const Refused& refused : all) {
    SCOPED_TRACE(refused.name);
    const std::string path = refused.make(dir_);
    auto term = Start(path);
    const std::string message = "VORN_TRACE: " + path + " " + refused.reason;
    EXPECT_NE(term->RawOutput().find(message), std::string::npos) << term->Dump();
    Quit(*term);
    EXPECT_TRUE(refused.untouched(dir_));
    // Said again once the screen is given back, where it stays in view.
    const std::string& out = term->RawOutput();
    EXPECT_NE(out.find(message, out.find(message) + 1), std::string::npos) << term->Dump();
  }
}

}  // namespace
