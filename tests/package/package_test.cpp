// The Debian package, made from this build as `./build.sh deb` makes it:
// its contents and control fields, lintian's verdict, and its programs run
// from a root it is unpacked into (never the machine's own /usr), the menu
// program starting the packaged vorncmd.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pty_terminal.h"
#include "tests/support/run_piped.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::PipedResult;
using test_support::PtyTerminal;
using test_support::RunPiped;
using test_support::TempDir;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Builds the package once with the packaging script, unpacks it into a temporary root and lets the
// tests inspect both. The suite's set-up leaves the package path and the directory in static
// members that the tests only read, so their order does not matter. Most checks run an external
// tool and search its output; the last one drives the unpacked menu program through a
// pseudo-terminal, waiting for each screen before it types.
const std::vector<std::string> kPrograms = {"vornarj", "vorn", "vorncmd"};

// The default limit suits short queries; building the package and running lintian pass longer
// ones.
PipedResult RunTool(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = 60s) {
  return RunPiped(argv, {}, {}, {}, timeout);
}

// One package for the whole suite, unpacked once.
class PackageTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const PipedResult made =
        RunTool({std::string(VORN_SOURCE_DIR) + "/dist/make-deb.sh", VORN_BINARY_DIR, dir_->str()}, 120s);
    ASSERT_EQ(made.exitStatus, 0) << made.stderrBytes;
    // The script's first output line is taken as the package's path, without its line end.
    deb_ = new std::string(made.stdoutBytes.substr(0, made.stdoutBytes.find('\n')));
    // Extraction with -x only writes the files out; it installs nothing and runs no maintainer
    // scripts.
    const PipedResult unpacked = RunTool({"dpkg-deb", "-x", *deb_, (dir_->path() / "root").string()});
    ASSERT_EQ(unpacked.exitStatus, 0) << unpacked.stderrBytes;
  }
  static void TearDownTestSuite() {
    delete deb_;
    delete dir_;
  }

  static fs::path Root() { return dir_->path() / "root"; }
  // Asked for a single field, dpkg-deb prints the bare value; only its first line is returned. A
  // failed query is recorded, but the test goes on.
  static std::string Field(const std::string& name) {
    const PipedResult field = RunTool({"dpkg-deb", "-f", *deb_, name});
    EXPECT_EQ(field.exitStatus, 0) << field.stderrBytes;
    return field.stdoutBytes.substr(0, field.stdoutBytes.find('\n'));
  }

  // Static because each test gets a fixture object of its own while the package must outlast them
  // all; pointers, so that nothing is created before the suite's set-up.
  static TempDir* dir_;
  static std::string* deb_;
};

TempDir* PackageTest::dir_ = nullptr;
std::string* PackageTest::deb_ = nullptr;

TEST_F(PackageTest, HoldsTheProgramsManPagesShellFunctionAndDocuments) {
  ASSERT_TRUE(deb_ && fs::path(*deb_).filename() == "vornarj_" VORN_VERSION "_" + Field("Architecture") + ".deb")
      << (deb_ ? *deb_ : "");
  const PipedResult listing = RunTool({"dpkg-deb", "-c", *deb_});
  ASSERT_EQ(listing.exitStatus, 0) << listing.stderrBytes;
  // The blank before and the line end after make the whole path match. Without them ./usr/bin/vorn
  // would be found inside ./usr/bin/vornarj even if it were absent.
  for (const char* path : {"./usr/bin/vornarj", "./usr/bin/vorn", "./usr/bin/vorncmd",
                           "./usr/share/man/man1/vornarj.1.gz", "./usr/share/man/man1/vorn.1.gz",
                           "./usr/share/man/man1/vorncmd.1.gz", "./usr/share/vornarj/vornarj.sh",
                           "./usr/share/doc/vornarj/copyright", "./usr/share/doc/vornarj/changelog.gz",
                           "./usr/share/doc/vornarj/README.md"})
    EXPECT_NE(listing.stdoutBytes.find(std::string(" ") + path + "\n"), std::string::npos)
        << path << " missing from\n" << listing.stdoutBytes;
  // Owned by root, and nothing outside /usr.
  std::istringstream lines(listing.stdoutBytes);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
    // The entry for the package's top directory ends in a bare ./ and is the one allowed
    // exception.
    EXPECT_TRUE(line.ends_with(" ./") || line.find(" ./usr") != std::string::npos) << line;
  }
}

TEST_F(PackageTest, ControlFieldsCarryTheVersionAndDependencies) {
  EXPECT_EQ(Field("Package"), "vornarj");
  EXPECT_EQ(Field("Version"), VORN_VERSION);
  const std::string depends = Field("Depends");
  EXPECT_TRUE(depends.starts_with("arj")) << depends;
  for (const char* library : {"libc6", "libtinfo6"})
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  // The C++ runtime is linked in, so it is no dependency.
  EXPECT_EQ(depends.find("libstdc++"), std::string::npos) << depends;
}

TEST_F(PackageTest, LintianFindsNoErrors) {
  // Warnings do not change the exit status; only errors do.
  const PipedResult lint = RunTool({"lintian", "--fail-on", "error", *deb_}, 300s);
  EXPECT_EQ(lint.exitStatus, 0) << lint.stdoutBytes << lint.stderrBytes;
  EXPECT_EQ(lint.stdoutBytes.find("E: "), std::string::npos) << lint.stdoutBytes;
}

TEST_F(PackageTest, UnpackedProgramsAreStrippedAndShowTheVersion) {
  for (const std::string& program : kPrograms) {
    const std::string path = (Root() / "usr/bin" / program).string();
    const PipedResult version = RunTool({path, "--version"});
    EXPECT_EQ(version.exitStatus, 0) << program;
    EXPECT_EQ(version.stdoutBytes, program + " " VORN_VERSION "\n");
    // The full symbol table is .symtab; the dynamic one, .dynsym, survives stripping and is not
    // looked for.
    const PipedResult sections = RunTool({"readelf", "-S", "-W", path});
    ASSERT_EQ(sections.exitStatus, 0) << sections.stderrBytes;
    EXPECT_EQ(sections.stdoutBytes.find(".symtab"), std::string::npos) << program << " is not stripped";
    EXPECT_EQ(sections.stdoutBytes.find(".debug_"), std::string::npos) << program << " has debug data";
  }
}

// Item 1 with no command line opens the command interpreter: without COMSPEC
// and with nothing of the build on PATH, only the packaged vorncmd beside
// the packaged vornarj can answer.
TEST_F(PackageTest, MenuProgramStartsThePackagedInterpreter) {
  TempDir home;
  // Item 7 changes to the extract directory on the way out, so it has to exist for the run to end
  // with status 0.
  home.MakeDir("OUT");
  // Drive C is mapped to the root below, so /tmp/x/OUT becomes C:\tmp\x\OUT.
  const std::string out = "C:" + std::regex_replace((home.path() / "OUT").string(), std::regex("/"), "\\");
  home.WriteFile("VORNARJ.CFG", "Ada\r\nLovelace\r\n" + out + "\r\n" + out + "\r\nC:\\USR\\BIN\r\n");
  PtyTerminal term({.argv = {(Root() / "usr/bin/vornarj").string()},
                    .env = {"VORN_DRIVES=C=/", "COMSPEC", "VORN_MOUSE=0", "PATH=/usr/bin:/bin"},
                    .cwd = home.str()});
  ASSERT_TRUE(term.WaitForTextAnywhere("Vorn Arj Main Command Menu")) << term.Dump();
  term.Text("1");
  term.Enter();
  // The whole row must match, with nothing but blanks after the last >, so a prompt with a command
  // already typed behind it does not count.
  const std::regex prompt(R"(^C:\\.*>\s*$)");
  auto rowMatches = [&](const std::function<bool(const std::string&)>& test) {
    for (int row = 1; row <= term.Rows(); ++row)
      if (test(term.RowText(row))) return true;
    return false;
  };
  ASSERT_TRUE(term.WaitFor([&] { return rowMatches([&](const std::string& r) { return std::regex_match(r, prompt); }); }))
      << term.Dump();
  term.Text("ECHO packaged vorncmd");
  term.Enter();
  // The row must begin with the text: the echoed command line has the prompt and ECHO in front of
  // it and cannot satisfy the wait.
  ASSERT_TRUE(term.WaitFor([&] { return rowMatches([](const std::string& r) { return r.starts_with("packaged vorncmd"); }); }))
      << term.Dump();
  term.Text("EXIT");
  term.Enter();
  ASSERT_TRUE(term.WaitForTextAnywhere("Vorn Arj Main Command Menu")) << term.Dump();
  term.Text("7");
  term.Enter();
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitStatus(), 0) << term.Dump();
}

}  // namespace
