// The odd files a directory can hold, met by the real programs: ten vorn
// appending to one VORN.BAT at once, VORN.BAT on a disk that is full, and
// a VORNARJ.CFG that is a device.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/binaries.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/run_piped.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::BinaryPath;
using test_support::PipedResult;
using test_support::PtyTerminal;
using test_support::RunPiped;
using test_support::TempDir;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The block one vorn appends for the path answer VORNDIR.
std::string Block() {
  return "@ECHO OFF\r\n@CLS\r\n@ECHO" + std::string(17, ' ') + "Loading Vorn Arj Menu Program\r\n@CD\\VORNDIR\r\n" +
         "@VORNARJ.EXE\r\n";
}

// vorn without a terminal, its two answers typed on standard input.
PipedResult Vorn(const TempDir& c, const std::string& drive) {
  return RunPiped({BinaryPath("vorn")}, {"VORN_DRIVES=C=" + c.str() + ",D=" + (c / "another name").string()}, c.str(),
                  drive + "\r\nVORNDIR\r\n", 60s);
}

// Ten vorn at once, ten times over, through two spellings of the
// directory (C:\VORNDIR and D:\VORNDIR, a link to C:\): every run that
// reports success has its block in the file, whole, and nothing else is.
TEST(OddFiles, TenVornAtOnceLoseNoBlockAndTearNone) {
  TempDir c;
  c.MakeDir("VORNDIR");
  fs::create_directory_symlink(c.path(), c / "another name");
  constexpr int kRounds = 10, kAtOnce = 10;
  int succeeded = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<PipedResult> results(kAtOnce);
    std::vector<std::thread> runs;
    for (int i = 0; i < kAtOnce; ++i) {
      runs.emplace_back([&, i] { results[static_cast<std::size_t>(i)] = Vorn(c, i % 2 == 0 ? "C:" : "D:"); });
    }
    for (std::thread& run : runs) run.join();
    for (const PipedResult& result : results) {
      EXPECT_TRUE(result.exited) << result.stdoutBytes;
      EXPECT_EQ(result.exitStatus, 0) << result.stdoutBytes;
      if (result.exited && result.exitStatus == 0) ++succeeded;
    }
  }
  std::string expected;
  for (int i = 0; i < succeeded; ++i) expected += Block();
  const std::string file = c.ReadFile("VORNDIR/VORN.BAT");
  EXPECT_EQ(succeeded, kRounds * kAtOnce);
  EXPECT_EQ(file.size(), expected.size());
  EXPECT_TRUE(file == expected) << "a block is missing or torn";
}

// A small disk of its own, mounted for the test; none where the test may
// not mount one.
class FullDisk : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
    if (mount("tmpfs", disk_.str().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0) {
      GTEST_SKIP() << "this machine lets no tmpfs be mounted here: " << std::strerror(errno);
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount2(disk_.str().c_str(), MNT_DETACH);
  }

  // Fills the disk to the last byte.
  void Fill() {
    std::ofstream filler(disk_ / "filler", std::ios::binary);
    const std::string chunk(1024, 'f');
    while (filler.write(chunk.data(), chunk.size())) filler.flush();
    std::ofstream last(disk_ / "last", std::ios::binary);
    while (last.put('f')) last.flush();
  }

  TempDir disk_;
  bool mounted_ = false;
};

// A full disk: the write fails (61, the fatal report), and the file is as
// it was, with no half block that the next append would run together;
// where there was none, there is still none, not an empty one.
TEST_F(FullDisk, LeavesTheOldVornBatOrNone) {
  disk_.MakeDir("VORNDIR");
  // Up to a page's end, so that the block needs room the disk lacks.
  std::string old = Block() + "@REM ";
  old += std::string(4096 - old.size() - 2, 'x') + "\r\n";
  disk_.WriteFile("VORNDIR/VORN.BAT", old);
  disk_.MakeDir("EMPTY");
  Fill();
  const auto run = [&](const std::string& path) {
    return RunPiped({BinaryPath("vorn")}, {"VORN_DRIVES=C=" + disk_.str()}, disk_.str(), "C:\r\n" + path + "\r\n");
  };
  const PipedResult appended = run("VORNDIR");
  EXPECT_EQ(appended.exitStatus, 61) << appended.stdoutBytes;
  EXPECT_NE(appended.stdoutBytes.find("Disk full"), std::string::npos) << appended.stdoutBytes;
  EXPECT_EQ(disk_.ReadFile("VORNDIR/VORN.BAT"), old);
  const PipedResult created = run("EMPTY");
  EXPECT_EQ(created.exitStatus, 61) << created.stdoutBytes;
  EXPECT_FALSE(disk_.Exists("EMPTY/VORN.BAT"));
  // With room again, the next run appends one whole block after the old.
  fs::remove(disk_ / "filler");
  EXPECT_EQ(run("VORNDIR").exitStatus, 0);
  EXPECT_EQ(disk_.ReadFile("VORNDIR/VORN.BAT"), old + Block());
}

// VORNARJ.CFG a link to a device that never ends its read (a terminal's
// master side) or to the user's own terminal: the program goes on to the
// questionnaire within the read's deadline, and every key typed reaches
// it as a key, none eaten as a setting.
TEST(OddFiles, ADeviceAsTheSettingsFileHoldsNothingUp) {
  for (const char* device : {"/dev/ptmx", "/dev/tty"}) {
    TempDir dir;
    fs::create_symlink(device, dir / "VORNARJ.CFG");
    PtyTerminal::Options options;
    options.argv = {BinaryPath("vornarj")};
    options.env = {"VORN_DRIVES=C=/", "VORN_MOUSE=0"};
    options.cwd = dir.str();
    PtyTerminal term(options);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(term.WaitForText(12, 25, "<< Press Any Key To Continue >>", 5s)) << device << "\n" << term.Dump();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s) << device;
    term.Text("j");
    ASSERT_TRUE(term.WaitForText(5, 2, "Please Enter Your First Name: ")) << device << "\n" << term.Dump();
    term.Text("ane");
    EXPECT_TRUE(term.WaitForText(5, 32, "jane")) << device << "\n" << term.Dump();
    EXPECT_EQ(fs::read_symlink(dir / "VORNARJ.CFG"), device);
  }
}

}  // namespace
