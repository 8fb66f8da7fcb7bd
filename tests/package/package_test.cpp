// The Debian package as `./build.sh deb` makes it from debian/ with
// dpkg-buildpackage (tests/package/make_packages.sh builds it twice, from
// two scratch directories): the same bytes from both, lintian's verdict on
// the .changes, its contents and control fields, and its programs run from
// a root it is unpacked into (never the machine's own /usr): the
// autopkgtest's script, and the menu program starting the packaged vorncmd.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

const std::vector<std::string> kPrograms = {"vornarj", "vorn", "vorncmd"};
const fs::path kPackages = fs::path(VORN_BINARY_DIR) / "package";

PipedResult RunTool(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = 60s,
                    const std::vector<std::string>& env = {}) {
  return RunPiped(argv, env, {}, {}, timeout);
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Architecture() {
  const PipedResult arch = RunTool({"dpkg", "--print-architecture"});
  return arch.stdoutBytes.substr(0, arch.stdoutBytes.find('\n'));
}

// The programs of this very build hold no path of the tree or the build
// directory, debugging data included: built elsewhere, the same bytes.
TEST(ReproducibleBuild, ProgramsHoldNoPathOfTheTree) {
  for (const std::string& program : kPrograms) {
    const std::string bytes = ReadWhole(fs::path(VORN_BINARY_DIR) / "bin" / program);
    ASSERT_FALSE(bytes.empty()) << program;
    for (const std::string& path : {std::string(VORN_SOURCE_DIR), std::string(VORN_BINARY_DIR)})
      EXPECT_EQ(bytes.find(path), std::string::npos) << program << " holds " << path;
  }
}

// What make_packages.sh made, unpacked once for the suite; skipped where
// it found no package tools (a failure there already under CI).
class PackageTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (fs::exists(kPackages / "missing")) return;
    const std::string name = "vornarj_" VORN_VERSION "_" + Architecture();
    deb_ = new std::string((kPackages / "first" / (name + ".deb")).string());
    changes_ = new std::string((kPackages / "first" / (name + ".changes")).string());
    dir_ = new TempDir;
    const PipedResult unpacked = RunTool({"dpkg-deb", "-x", *deb_, (dir_->path() / "root").string()});
    ASSERT_EQ(unpacked.exitStatus, 0) << unpacked.stderrBytes;
  }
  static void TearDownTestSuite() {
    delete deb_;
    delete changes_;
    delete dir_;
  }
  void SetUp() override {
    if (fs::exists(kPackages / "missing")) GTEST_SKIP() << ReadWhole(kPackages / "missing");
    ASSERT_TRUE(fs::exists(*deb_)) << *deb_ << " was not made (see the package_builds test)";
  }

  static fs::path Root() { return dir_->path() / "root"; }
  // Asked for a single field, dpkg-deb prints the bare value; only its first line is returned. A
  // failed query is recorded, but the test goes on.
  static std::string Field(const std::string& name) {
    const PipedResult field = RunTool({"dpkg-deb", "-f", *deb_, name});
    EXPECT_EQ(field.exitStatus, 0) << field.stderrBytes;
    return field.stdoutBytes.substr(0, field.stdoutBytes.find('\n'));
  }

  static TempDir* dir_;
  static std::string* deb_;
  static std::string* changes_;
};

TempDir* PackageTest::dir_ = nullptr;
std::string* PackageTest::deb_ = nullptr;
std::string* PackageTest::changes_ = nullptr;

// Built in two directories of different lengths, the package and its
// debugging symbols are the same bytes: no build path is in them.
TEST_F(PackageTest, TwoBuildsFromTwoDirectoriesGiveTheSameBytes) {
  for (const std::string& file : {fs::path(*deb_).filename().string(),
                                  "vornarj-dbgsym_" VORN_VERSION "_" + Architecture() + ".deb"}) {
    const std::string first = ReadWhole(kPackages / "first" / file);
    const std::string second = ReadWhole(kPackages / "second" / file);
    ASSERT_FALSE(first.empty()) << file;
    EXPECT_TRUE(first == second) << file << " differs between the two builds (diffoscope shows where)";
  }
}

// No error and no warning on the whole upload; informational tags may stand.
TEST_F(PackageTest, LintianFindsNoErrorsOrWarnings) {
  const PipedResult lint = RunTool({"lintian", "--fail-on", "error,warning", "--display-info", *changes_}, 300s);
  EXPECT_EQ(lint.exitStatus, 0) << lint.stdoutBytes << lint.stderrBytes;
  std::istringstream lines(lint.stdoutBytes);
  for (std::string line; std::getline(lines, line);)
    EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
}

TEST_F(PackageTest, HoldsTheProgramsManPagesShellFunctionAndDocuments) {
  const PipedResult listing = RunTool({"dpkg-deb", "-c", *deb_});
  ASSERT_EQ(listing.exitStatus, 0) << listing.stderrBytes;
  for (const char* path : {"./usr/bin/vornarj", "./usr/bin/vorn", "./usr/bin/vorncmd",
                           "./usr/share/man/man1/vornarj.1.gz", "./usr/share/man/man1/vorn.1.gz",
                           "./usr/share/man/man1/vorncmd.1.gz", "./usr/share/vornarj/vornarj.sh",
                           "./usr/share/doc/vornarj/copyright", "./usr/share/doc/vornarj/changelog.gz",
                           "./usr/share/doc/vornarj/README.md.gz"})
    EXPECT_NE(listing.stdoutBytes.find(std::string(" ") + path + "\n"), std::string::npos)
        << path << " missing from\n" << listing.stdoutBytes;
  // Owned by root, and nothing outside /usr.
  std::istringstream lines(listing.stdoutBytes);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(" ./") || line.find(" ./usr") != std::string::npos) << line;
  }
  // The licence the tree is under, in the machine-readable form.
  const std::string copyright = ReadWhole(Root() / "usr/share/doc/vornarj/copyright");
  EXPECT_NE(copyright.find("\nLicense: Expat\n"), std::string::npos) << copyright;
}

TEST_F(PackageTest, ControlFieldsCarryTheVersionAndDependencies) {
  EXPECT_EQ(Field("Package"), "vornarj");
  EXPECT_EQ(Field("Version"), VORN_VERSION);
  const std::string depends = Field("Depends");
  EXPECT_TRUE(depends.ends_with(", arj")) << depends;
  // The C++ runtime is the system's shared one.
  for (const char* library : {"libc6", "libtinfo6", "libstdc++6"})
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
}

// debian/tests/programs, the autopkgtest, on the unpacked programs.
TEST_F(PackageTest, AutopkgtestPassesOnTheUnpackedPrograms) {
  TempDir work;
  const PipedResult run = RunTool({"sh", std::string(VORN_SOURCE_DIR) + "/debian/tests/programs"}, 60s,
                                  {"PATH=" + (Root() / "usr/bin").string() + ":/usr/bin:/bin",
                                   "AUTOPKGTEST_TMP=" + work.str(), "VORNARJ_VERSION=" VORN_VERSION, "COMSPEC",
                                   "VORN_DRIVES"});
  EXPECT_EQ(run.exitStatus, 0) << run.stdoutBytes << run.stderrBytes;
  EXPECT_NE(run.stdoutBytes.find("all passed"), std::string::npos) << run.stdoutBytes;
  EXPECT_TRUE(work.Exists("Extracted Files/NOTES.TXT"));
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
