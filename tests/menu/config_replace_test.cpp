// The write of VORNARJ.CFG replaces the file safely: mode, owner and links
// kept, no scratch name that anyone else could hold, the file rewritten in
// place where the directory takes no new entry, two runs at once leave
// one whole answer set, and no scratch file outlives its writer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <memory>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "console/error.h"
#include "dos/scratch.h"
#include "menu/config_file.h"
#include "menu/program_state.h"
#include "terminal/signals.h"
#include "tests/menu/menu_fixture.h"

namespace menu_test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kOld = {"OLD", "ONE", "C:\\OLD", "C:\\OLDARC", "C:\\OLDARJ"};
const std::vector<std::string> kNew = {"NEW", "NAME", "C:\\NEW", "C:\\NEWARC", "C:\\NEWARJ"};

void SetFields(const std::vector<std::string>& values) {
  menu::TheProgram().ConfigRecord = {values[0], values[1], values[2], values[3], values[4]};
}

// The write's DOS error, 0 when it succeeded.
int WriteFields(const std::vector<std::string>& values) {
  SetFields(values);
  try {
    menu::WriteConfig();
  } catch (const console::DosError& error) {
    return static_cast<int>(error.number());
  }
  return 0;
}

class ReplaceTest : public MenuTest {
 protected:
  // The directory's entries, hidden ones included: no scratch may stay.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path()))
      names.insert(entry.path().filename().string());
    return names;
  }
  struct stat StatOf(const fs::path& path) const {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
  }
};

class ModeTest : public ReplaceTest, public testing::WithParamInterface<mode_t> {};

TEST_P(ModeTest, TheOldFilesModeIsKept) {
  const fs::path file = dir_.WriteFile("VORNARJ.CFG", Lines(kOld));
  ASSERT_EQ(chmod(file.c_str(), GetParam()), 0);
  EXPECT_EQ(WriteFields(kNew), 0);
  EXPECT_EQ(ReadConfigFile(), Lines(kNew));
  EXPECT_EQ(StatOf(file).st_mode & 07777, GetParam());
  EXPECT_EQ(Entries(), std::set<std::string>{"VORNARJ.CFG"});
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeTest, testing::Values(0600, 0640, 0644, 0666));

TEST_F(ReplaceTest, ANewFileGetsTheUsualMode) {
  const mode_t before = umask(022);
  EXPECT_EQ(WriteFields(kNew), 0);
  umask(before);
  EXPECT_EQ(StatOf(dir_ / "VORNARJ.CFG").st_mode & 07777, 0644u);
  EXPECT_EQ(Entries(), std::set<std::string>{"VORNARJ.CFG"});
}

TEST_F(ReplaceTest, TheOldFilesOwnerIsKept) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const fs::path file = dir_.WriteFile("VORNARJ.CFG", Lines(kOld));
  ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(WriteFields(kNew), 0);
  EXPECT_EQ(ReadConfigFile(), Lines(kNew));
  EXPECT_EQ(StatOf(file).st_uid, kNobody);
  EXPECT_EQ(StatOf(file).st_gid, kNobody);
}

struct LinkCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> links;  // name -> where it points
  std::string target;  // the file that takes the lines, under the test directory
  bool targetExists = true;
  friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.what; }
};

class SymbolicLinkTest : public ReplaceTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(SymbolicLinkTest, TheLinkIsWrittenThroughToItsTarget) {
  const LinkCase& c = GetParam();
  dir_.MakeDir("real");
  if (c.targetExists) dir_.WriteFile(c.target, Lines(kOld));
  for (const auto& [name, to] : c.links) {
    const std::string pointed = to.front() == '/' ? (dir_.path() / to.substr(1)).string() : to;
    ASSERT_EQ(symlink(pointed.c_str(), (dir_ / name).c_str()), 0) << name;
  }
  EXPECT_EQ(WriteFields(kNew), 0) << c.what;
  EXPECT_TRUE(fs::is_symlink(dir_ / "VORNARJ.CFG")) << c.what;
  EXPECT_EQ(dir_.ReadFile(c.target), Lines(kNew)) << c.what;
  // Nothing beside the link or its target.
  std::set<std::string> expected{"real"};
  for (const auto& link : c.links) expected.insert(link.first);
  EXPECT_EQ(Entries(), expected) << c.what;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SymbolicLinkTest,
    testing::Values(LinkCase{"a relative link", {{"VORNARJ.CFG", "real/settings"}}, "real/settings"},
                    LinkCase{"an absolute link", {{"VORNARJ.CFG", "/real/settings"}}, "real/settings"},
                    LinkCase{"a chain of two links",
                             {{"VORNARJ.CFG", "middle"}, {"middle", "real/settings"}},
                             "real/settings"},
                    LinkCase{"a dangling link", {{"VORNARJ.CFG", "real/settings"}}, "real/settings", false}));

TEST_F(ReplaceTest, ALinkLoopFailsAndChangesNothing) {
  ASSERT_EQ(symlink("VORNARJ.CFG", (dir_ / "VORNARJ.CFG").c_str()), 0);
  EXPECT_EQ(WriteFields(kNew), 75);
  EXPECT_TRUE(fs::is_symlink(dir_ / "VORNARJ.CFG"));
  EXPECT_EQ(Entries(), std::set<std::string>{"VORNARJ.CFG"});
}

// A hard link is kept: the file is rewritten in place, so every name of it
// sees the new lines.
TEST_F(ReplaceTest, AHardLinkIsKept) {
  const fs::path file = dir_.WriteFile("VORNARJ.CFG", Lines(kOld) + "A LONGER OLD TAIL\r\n");
  ASSERT_EQ(link(file.c_str(), (dir_ / "shared.cfg").c_str()), 0);
  EXPECT_EQ(WriteFields(kNew), 0);
  EXPECT_EQ(ReadConfigFile(), Lines(kNew));
  EXPECT_EQ(dir_.ReadFile("shared.cfg"), Lines(kNew));
  EXPECT_EQ(StatOf(file).st_ino, StatOf(dir_ / "shared.cfg").st_ino);
  EXPECT_EQ(Entries(), (std::set<std::string>{"VORNARJ.CFG", "shared.cfg"}));
}

struct LeftoverCase {
  const char* what;
  std::function<void(const test_support::TempDir&)> make;
  friend void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.what; }
};

class LeftoverTest : public ReplaceTest, public testing::WithParamInterface<LeftoverCase> {};

// The write uses no fixed scratch name: whatever holds VORNARJ.$$$ is the
// user's, and stays as it was.
TEST_P(LeftoverTest, AnEntryNamedLikeAScratchIsLeftAlone) {
  GetParam().make(dir_);
  const fs::file_status before = fs::symlink_status(dir_ / "VORNARJ.$$$");
  EXPECT_EQ(WriteFields(kNew), 0) << GetParam().what;
  EXPECT_EQ(ReadConfigFile(), Lines(kNew));
  EXPECT_EQ(fs::symlink_status(dir_ / "VORNARJ.$$$").type(), before.type()) << GetParam().what;
  if (fs::is_regular_file(fs::symlink_status(dir_ / "VORNARJ.$$$"))) {
    EXPECT_EQ(dir_.ReadFile("VORNARJ.$$$"), "MINE\r\n");
  }
  EXPECT_EQ(Entries(), (std::set<std::string>{"VORNARJ.$$$", "VORNARJ.CFG"})) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LeftoverTest,
    testing::Values(
        LeftoverCase{"a file", [](const auto& dir) { dir.WriteFile("VORNARJ.$$$", "MINE\r\n"); }},
        LeftoverCase{"a directory", [](const auto& dir) { dir.MakeDir("VORNARJ.$$$"); }},
        LeftoverCase{"a dangling link",
                     [](const auto& dir) { fs::create_symlink(dir / "nowhere", dir / "VORNARJ.$$$"); }},
        LeftoverCase{"a link to a directory", [](const auto& dir) {
                       fs::create_symlink("/", dir / "VORNARJ.$$$");
                     }}));

// The scratch files in the directory: every entry but the file itself.
std::set<std::string> ScratchesIn(const std::set<std::string>& entries) {
  std::set<std::string> scratches = entries;
  scratches.erase("VORNARJ.CFG");
  return scratches;
}

// A writer killed at any point of its replace, 100 times over: the file is
// always one whole answer set. SIGKILL leaves scratch files behind, which
// the next replace removes (their writers are gone); SIGTERM leaves none,
// since its way out removes the scratch file being written.
struct KillCase {
  const char* name;
  int signal;
  friend void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
};

class KilledWriterTest : public ReplaceTest, public testing::WithParamInterface<KillCase> {};

TEST_P(KilledWriterTest, LeavesNoScratchBehindTheNextReplace) {
  dir_.WriteFile("VORNARJ.CFG", Lines(kOld));
  // The kill follows the creation of a scratch file, so that it falls
  // between the creation and the rename as often as the host allows.
  const int events = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(events, 0);
  ASSERT_GE(inotify_add_watch(events, dir_.path().c_str(), IN_CREATE), 0);
  std::size_t leftovers = 0;
  for (int round = 0; round < 100; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      terminal::signals::Install();
      for (int i = 0;; ++i) {
        if (WriteFields(i % 2 == 0 ? kNew : kOld) != 0) _exit(1);
      }
    }
    // A failed check below must not leave the writer running.
    pid_t running = child;
    const std::unique_ptr<pid_t, void (*)(pid_t*)> reaper(&running, [](pid_t* pid) {
      if (*pid > 0 && kill(*pid, SIGKILL) == 0) waitpid(*pid, nullptr, 0);
    });
    alignas(inotify_event) char buffer[4096];
    ASSERT_GT(read(events, buffer, sizeof buffer), 0) << "round " << round;
    kill(child, GetParam().signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    running = 0;
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
    const std::string content = ReadConfigFile();
    ASSERT_TRUE(content == Lines(kOld) || content == Lines(kNew)) << "round " << round;
    // What the killed writer left; its successor's first replace takes it.
    const std::size_t left = ScratchesIn(Entries()).size();
    EXPECT_LE(left, GetParam().signal == SIGKILL ? 1u : 0u) << "round " << round;
    leftovers += left;
  }
  close(events);
  std::cout << "[          ] " << leftovers << " scratch files left by 100 killed writers\n";
  EXPECT_EQ(WriteFields(kNew), 0);
  EXPECT_EQ(Entries(), std::set<std::string>{"VORNARJ.CFG"});
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledWriterTest,
                         testing::Values(KillCase{"Sigkill", SIGKILL}, KillCase{"Sigterm", SIGTERM},
                                         KillCase{"Sighup", SIGHUP}),
                         [](const auto& test) { return std::string(test.param.name); });

// A scratch file as a writer makes it, left by a writer that ends (or is
// killed) before its rename; `hold` keeps the writer alive until the pipe
// closes (`hold` its two ends). Answers the scratch's name.
std::string ScratchOfAnotherWriter(const fs::path& file, const int* hold = nullptr) {
  int name[2];
  if (pipe(name) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(name[0]);
    dos::ScratchFile scratch(file.string(), 0600, {});
    const std::string base = fs::path(scratch.path()).filename().string();
    if (write(name[1], base.data(), base.size()) != static_cast<ssize_t>(base.size())) _exit(1);
    close(name[1]);
    if (hold != nullptr) {
      close(hold[1]);
      char byte;
      [[maybe_unused]] const ssize_t n = read(hold[0], &byte, 1);
    }
    _exit(0);  // as a killed writer: the scratch stays
  }
  close(name[1]);
  char bytes[256];
  const ssize_t n = child > 0 ? read(name[0], bytes, sizeof bytes) : -1;
  close(name[0]);
  if (hold == nullptr && child > 0) waitpid(child, nullptr, 0);
  return n > 0 ? std::string(bytes, static_cast<std::size_t>(n)) : std::string();
}

TEST_F(ReplaceTest, AScratchOfALiveWriterIsKeptAndOfAGoneOneRemoved) {
  const fs::path file = dir_.WriteFile("VORNARJ.CFG", Lines(kOld));
  int hold[2];
  ASSERT_EQ(pipe(hold), 0);
  const std::string live = ScratchOfAnotherWriter(file, hold);
  const std::string gone = ScratchOfAnotherWriter(file);
  ASSERT_FALSE(live.empty());
  ASSERT_FALSE(gone.empty());
  EXPECT_EQ(ScratchesIn(Entries()), (std::set<std::string>{live, gone}));
  EXPECT_EQ(WriteFields(kNew), 0);
  EXPECT_EQ(ScratchesIn(Entries()), std::set<std::string>{live}) << "a live writer's scratch stays";
  close(hold[1]);
  close(hold[0]);
  while (wait(nullptr) > 0) {
  }
  EXPECT_EQ(WriteFields(kNew), 0);
  EXPECT_EQ(Entries(), std::set<std::string>{"VORNARJ.CFG"});
}

// A gone writer's scratch name that now holds a symbolic link, or a file
// of another owner: neither removed nor followed.
struct ForeignScratchCase {
  const char* name;
  bool link;
  friend void PrintTo(const ForeignScratchCase& c, std::ostream* os) { *os << c.name; }
};

class ForeignScratchTest : public ReplaceTest, public testing::WithParamInterface<ForeignScratchCase> {};

TEST_P(ForeignScratchTest, IsLeftAlone) {
  if (!GetParam().link && geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const fs::path file = dir_.WriteFile("VORNARJ.CFG", Lines(kOld));
  const fs::path victim = dir_.WriteFile("victim", "KEEP\r\n");
  const std::string gone = ScratchOfAnotherWriter(file);
  ASSERT_FALSE(gone.empty());
  if (GetParam().link) {
    fs::remove(dir_ / gone);
    fs::create_symlink(victim, dir_ / gone);
  } else {
    ASSERT_EQ(chown((dir_ / gone).c_str(), test_support::kNobody, test_support::kNobody), 0);
  }
  EXPECT_EQ(WriteFields(kNew), 0);
  EXPECT_EQ(ScratchesIn(Entries()), (std::set<std::string>{gone, "victim"}));
  EXPECT_EQ(fs::is_symlink(dir_ / gone), GetParam().link);
  EXPECT_EQ(dir_.ReadFile("victim"), "KEEP\r\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ForeignScratchTest,
                         testing::Values(ForeignScratchCase{"SymbolicLink", true},
                                         ForeignScratchCase{"OtherOwner", false}),
                         [](const auto& test) { return std::string(test.param.name); });

struct InPlaceCase {
  const char* what;
  mode_t directoryMode;  // as the ordinary user sees the directory
  friend void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.what; }
};

class InPlaceTest : public ReplaceTest, public testing::WithParamInterface<InPlaceCase> {
 public:
  void TearDown() override {
    chmod(dir_.path().c_str(), 0700);
    ReplaceTest::TearDown();
  }
};

// As an ordinary user: a directory that takes no new entry, or a file of
// another owner in an open directory; the file may be written, so it is
// rewritten in place and keeps its owner.
TEST_P(InPlaceTest, AWritableFileIsRewrittenInPlace) {
  if (const std::string why = test_support::WhyOrdinaryUserCannotReach(dir_.path()); !why.empty()) GTEST_SKIP() << why;
  const InPlaceCase& c = GetParam();
  const fs::path file = dir_.WriteFile("VORNARJ.CFG", Lines(kOld) + "A LONGER OLD TAIL\r\n");
  ASSERT_EQ(chmod(file.c_str(), 0666), 0);
  const uid_t owner = geteuid();
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(dir_.path().c_str(), c.directoryMode), 0);
  } else if (c.directoryMode == 0777) {
    GTEST_SKIP() << "needs a file of another owner";
  } else {
    ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
  }
  EXPECT_EQ(InChild(true, [] { return WriteFields(kNew); }), 0) << c.what;
  EXPECT_EQ(ReadConfigFile(), Lines(kNew)) << c.what;
  EXPECT_EQ(StatOf(file).st_uid, owner) << c.what;
  EXPECT_EQ(Entries(), std::set<std::string>{"VORNARJ.CFG"}) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, InPlaceTest,
                         testing::Values(InPlaceCase{"a directory that takes no new entry", 0755},
                                         InPlaceCase{"a file of another owner", 0777}),
                         [](const auto& param) { return param.index == 0 ? "ClosedDirectory" : "OtherOwner"; });

TEST_F(ReplaceTest, ADeviceThatIsFullFailsWithDiskFull) {
  fs::create_symlink("/dev/full", dir_ / "VORNARJ.CFG");
  EXPECT_EQ(WriteFields(kNew), 61);
  EXPECT_EQ(fs::read_symlink(dir_ / "VORNARJ.CFG"), "/dev/full");
  EXPECT_EQ(Entries(), std::set<std::string>{"VORNARJ.CFG"});
}

// The start directory is held open: renamed while the program runs, with
// a link or another directory put in its place, VORNARJ.CFG still goes
// where the program started; removed, the write fails and nothing is
// written anywhere else.
TEST_F(ReplaceTest, TheStartDirectoryIsHeldWhateverTakesItsName) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& start, const fs::path& other)> replace;  // after the move
  };
  const Case cases[] = {
      {"a link to another directory",
       [](const fs::path& start, const fs::path& other) { fs::create_directory_symlink(other, start); }},
      {"another directory", [](const fs::path& start, const fs::path&) { fs::create_directory(start); }},
      {"nothing", [](const fs::path&, const fs::path&) {}},
  };
  for (const Case& c : cases) {
    const fs::path start = dir_.MakeDir("Start Here");
    const fs::path moved = dir_ / "Moved Away";
    const fs::path other = dir_.MakeDir("other");
    ASSERT_EQ(dos::ChangeDirectory(DosPath(start)), dos::ErrorNumber::None);
    menu::TheProgram().StartDirectory = console::HoldCurrentDirectory();
    fs::rename(start, moved);
    c.replace(start, other);
    EXPECT_EQ(WriteFields(kNew), 0) << c.what;
    EXPECT_EQ(dir_.ReadFile("Moved Away/VORNARJ.CFG"), Lines(kNew)) << c.what;
    EXPECT_TRUE(fs::is_empty(other)) << c.what;
    if (fs::is_directory(fs::symlink_status(start))) {
      EXPECT_TRUE(fs::is_empty(start)) << c.what;
    }
    ASSERT_EQ(dos::ChangeDirectory(DosPath(dir_.path())), dos::ErrorNumber::None);
    fs::remove_all(moved);
    fs::remove_all(other);
    fs::remove(start);
  }
  // Removed: nowhere to write.
  const fs::path start = dir_.MakeDir("gone");
  ASSERT_EQ(dos::ChangeDirectory(DosPath(start)), dos::ErrorNumber::None);
  menu::TheProgram().StartDirectory = console::HoldCurrentDirectory();
  ASSERT_EQ(dos::ChangeDirectory(DosPath(dir_.path())), dos::ErrorNumber::None);
  fs::remove(start);
  fs::create_directory(start);
  EXPECT_EQ(WriteFields(kNew), 76);  // path not found
  EXPECT_TRUE(fs::is_empty(start));
}

struct RaceCase {
  const char* what;
  bool hardLinked;  // rewritten in place rather than renamed over
  friend void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.what; }
};

class TwoRunsTest : public ReplaceTest, public testing::WithParamInterface<RaceCase> {};

// Two runs confirming at the same moment, 40 times over: the file holds one
// of the two answer sets whole, never a mixture or nothing.
TEST_P(TwoRunsTest, LeaveOneAnswerSetWhole) {
  const std::vector<std::string> first = {"FIRST", "RUN", "C:\\A\\LONG\\EXTRACT\\DIRECTORY",
                                          "C:\\A\\LONG\\ARCHIVE\\DIRECTORY", "C:\\USR\\BIN"};
  const std::vector<std::string> second = {"2", "R", "C:\\X", "C:\\Y", "C:\\Z"};
  std::set<std::string> expected{"VORNARJ.CFG"};
  if (GetParam().hardLinked) {
    const fs::path file = dir_.WriteFile("VORNARJ.CFG", Lines(kOld));
    ASSERT_EQ(link(file.c_str(), (dir_ / "other.cfg").c_str()), 0);
    expected.insert("other.cfg");
  }
  for (int round = 0; round < 40; ++round) {
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    // Both writers wait at the gate until the parent closes it.
    std::vector<pid_t> children;
    for (const auto* answers : {&first, &second}) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(gate[1]);
        char byte;
        if (read(gate[0], &byte, 1) != 0) _exit(101);
        _exit(WriteFields(*answers));
      }
      children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
    }
    const std::string content = ReadConfigFile();
    ASSERT_TRUE(content == Lines(first) || content == Lines(second))
        << "round " << round << ": " << testing::PrintToString(content);
    ASSERT_EQ(Entries(), expected) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoRunsTest,
                         testing::Values(RaceCase{"renamed over", false}, RaceCase{"in place", true}),
                         [](const auto& param) { return param.param.hardLinked ? "HardLinked" : "Plain"; });

}  // namespace
}  // namespace menu_test
