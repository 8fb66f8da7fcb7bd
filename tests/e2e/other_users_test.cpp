// Two real users sharing a machine: what one of them plants in a shared
// directory (mode 1777, as /tmp) never makes the other's run write the
// wrong file, run the wrong program, or lose the answers just typed. The
// test creates both users (as root) and removes them after; elsewhere it
// is skipped.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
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

// A user of the host, made for the test: a home of /home/ and eight
// letters, removed with the user.
class HostUser {
 public:
  HostUser() {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 20 && uid_ == 0; ++attempt) {
      name_ = "vo";
      for (int i = 0; i < 6; ++i) name_ += static_cast<char>('a' + random() % 26);
      // useradd may find the user files locked by another test's useradd.
      const PipedResult made = RunPiped({"useradd", "-m", "-d", "/home/" + name_, "-s", "/bin/sh", name_});
      if (made.exited && made.exitStatus == 0) {
        if (const passwd* entry = getpwnam(name_.c_str())) {
          uid_ = entry->pw_uid;
          gid_ = entry->pw_gid;
        }
      } else {
        why_ = made.stderrBytes;
        usleep(100000);
      }
    }
  }
  ~HostUser() {
    if (uid_ == 0) return;
    for (int attempt = 0; attempt < 20; ++attempt) {
      const PipedResult removed = RunPiped({"userdel", "-r", "-f", name_});
      if (removed.exited && (removed.exitStatus == 0 || removed.exitStatus == 12)) break;
      usleep(100000);
    }
  }
  HostUser(const HostUser&) = delete;
  HostUser& operator=(const HostUser&) = delete;

  bool made() const { return uid_ != 0; }
  const std::string& why() const { return why_; }
  std::string home() const { return "/home/" + name_; }
  uid_t uid() const { return uid_; }

  // `argv` run as this user.
  std::vector<std::string> As(std::vector<std::string> argv) const {
    argv.insert(argv.begin(), {"setpriv", "--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
                               "--init-groups", "--"});
    return argv;
  }
  std::vector<std::string> Env() const { return {"HOME=" + home(), "USER=" + name_, "LOGNAME=" + name_}; }

  // A shell command run as this user; true when it succeeded.
  bool Shell(const std::string& command, const std::string& cwd = {}) const {
    const PipedResult result = RunPiped(As({"/bin/sh", "-c", command}), Env(), cwd.empty() ? home() : cwd);
    EXPECT_TRUE(result.exited && result.exitStatus == 0) << command << ": " << result.stderrBytes;
    return result.exited && result.exitStatus == 0;
  }

 private:
  std::string name_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  std::string why_ = "useradd did not answer";
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class OtherUsersTest : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "making two users for the test needs root";
    user_ = std::make_unique<HostUser>();
    planter_ = std::make_unique<HostUser>();
    if (!user_->made() || !planter_->made()) GTEST_SKIP() << "no user could be made: " << user_->why() << planter_->why();
    // The directory both may write, as /tmp is.
    shared_ = std::make_unique<TempDir>(TempDir::Reach::EveryUser);
    fs::permissions(shared_->path(), fs::perms::all | fs::perms::sticky_bit);
    // The programs where both users may run them.
    programs_ = std::make_unique<TempDir>(TempDir::Reach::EveryUser);
    fs::permissions(programs_->path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
    for (const char* name : {"vornarj", "vorncmd"}) fs::copy_file(BinaryPath(name), programs_->path() / name);
    // The user's own file, which nobody else may change.
    ASSERT_TRUE(user_->Shell("printf 'MY OWN\\r\\nSETTINGS\\r\\n' > private.cfg && chmod 600 private.cfg"));
    private_ = ReadBytes(fs::path(user_->home()) / "private.cfg");
  }

  std::string Program(const char* name) const { return (programs_->path() / name).string(); }
  fs::path Private() const { return fs::path(user_->home()) / "private.cfg"; }

  // vornarj started by the user in `cwd`, in a terminal.
  std::unique_ptr<PtyTerminal> StartMenu(const std::string& cwd) {
    PtyTerminal::Options options;
    options.argv = user_->As({Program("vornarj")});
    options.env = user_->Env();
    options.env.insert(options.env.end(), {"VORN_DRIVES=C=/", "COMSPEC", "VORN_MOUSE=0"});
    options.cwd = cwd;
    return std::make_unique<PtyTerminal>(options);
  }

  // The questionnaire answered up to its last question; the confirmation
  // is the caller's.
  static void AnswerUpToConfirmation(PtyTerminal& term) {
    ASSERT_TRUE(term.WaitForText(12, 25, "<< Press Any Key To Continue >>")) << term.Dump();
    term.Text("j");
    for (const auto& [row, prompt, answer] :
         std::vector<std::tuple<int, const char*, const char*>>{{5, "Please Enter Your First Name: ", "ane"},
                                                                  {7, "Please Enter Your Last Name: ", "doe"},
                                                                  {9, "Where Do You Want Arj To Put Extracted Files? ", "c:\\"},
                                                                  {11, "Where Do You Want To Put Your Compressed ARJ Files? ", "c:\\"},
                                                                  {13, "Please Enter Path To Your Copy Of Arj.Exe: ", "c:\\usr\\bin"}}) {
      ASSERT_TRUE(term.WaitForText(row, 2, prompt)) << term.Dump();
      term.Text(answer);
      term.Enter();
    }
    ASSERT_TRUE(term.WaitForTextAnywhere("<< Enter (Y) Or (N) >>")) << term.Dump();
  }

  static std::string Answers() { return "JANE\r\nDOE\r\nC:\\\r\nC:\\\r\nC:\\USR\\BIN\r\n"; }

  std::unique_ptr<HostUser> user_, planter_;
  std::unique_ptr<TempDir> shared_, programs_;
  std::string private_;
};

// Another user makes VORNARJ.CFG in the shared directory something that
// leads elsewhere; the user answers the questionnaire there. The save is
// refused (Path/File access error) and the user's file stays byte for
// byte; only where the directory's owner planted the link is it followed,
// as the kernel follows it.
TEST_F(OtherUsersTest, APlantedSettingsFileIsNeverWrittenThrough) {
  struct Case {
    const char* what;
    std::string plant;  // run by the planter in the shared directory
  };
  const std::string target = Private().string();
  const Case cases[] = {
      {"a link to the user's file", "ln -s " + target + " VORNARJ.CFG"},
      {"a link to a link", "ln -s " + target + " $HOME/hop && ln -s $HOME/hop VORNARJ.CFG"},
      {"a dangling link", "ln -s " + fs::path(user_->home()).string() + "/new.cfg VORNARJ.CFG"},
      {"a FIFO", "mkfifo VORNARJ.CFG"},
      {"a directory", "mkdir VORNARJ.CFG"},
      {"a file of the other user's that anyone may write",
       "printf 'THEIRS\\r\\n' > VORNARJ.CFG && chmod 666 VORNARJ.CFG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir round(TempDir::Reach::EveryUser);
    fs::permissions(round.path(), fs::perms::all | fs::perms::sticky_bit);
    ASSERT_TRUE(planter_->Shell(c.plant, round.str()));
    const auto before = fs::symlink_status(round / "VORNARJ.CFG").type();
    const std::string bytesBefore = before == fs::file_type::regular ? ReadBytes(round / "VORNARJ.CFG") : "";
    auto term = StartMenu(round.str());
    AnswerUpToConfirmation(*term);
    term->Text("y");
    term->Enter();
    ASSERT_TRUE(term->WaitForTextAnywhere("Path/File access error")) << term->Dump();
    term->SendUntilExit("x");
    EXPECT_EQ(term->ExitStatus(), 75);
    EXPECT_EQ(ReadBytes(Private()), private_);
    EXPECT_FALSE(fs::exists(fs::path(user_->home()) / "new.cfg"));
    EXPECT_EQ(fs::symlink_status(round / "VORNARJ.CFG").type(), before);
    if (before == fs::file_type::regular) {
      EXPECT_EQ(ReadBytes(round / "VORNARJ.CFG"), bytesBefore);
    }
    // Nothing of the user's was left in the shared directory.
    std::vector<std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(round.path()))
      entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"VORNARJ.CFG"});
  }
}

// The directory's owner may point its entries anywhere: the kernel follows
// such a link, and so does the save.
TEST_F(OtherUsersTest, ALinkOfTheDirectorysOwnerIsFollowed) {
  ASSERT_TRUE(planter_->Shell("mkdir -m 1777 open && ln -s " + Private().string() + " open/VORNARJ.CFG"));
  const std::string open = planter_->home() + "/open";
  auto term = StartMenu(open);
  AnswerUpToConfirmation(*term);
  term->Text("y");
  term->Enter();
  ASSERT_TRUE(term->WaitForText(14, 20, "Creating Vorn Arj Configuration File")) << term->Dump();
  ASSERT_TRUE(term->WaitFor([&] { return ReadBytes(Private()) == Answers(); })) << ReadBytes(Private());
  EXPECT_TRUE(fs::is_symlink(fs::path(open) / "VORNARJ.CFG"));
}

// Another user leaves ARJ.BAT, ARJ.COM, ARJ.EXE or arj in the shared
// directory; the user types an arj command there. arj from PATH runs, the
// planted program never does (it would have changed the user's file); in
// the user's own directory the user's own ARJ.BAT still comes first, as
// on DOS.
TEST_F(OtherUsersTest, APlantedProgramNeverRunsInPlaceOfArj) {
  const std::string clobber = "#!/bin/sh\necho planted; echo planted > \"$HOME/private.cfg\"\n";
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {{"ARJ.BAT", "@ECHO planted\r\n"}, {"ARJ.COM", clobber}, {"ARJ.EXE", clobber}, {"arj", clobber}};
  const std::vector<std::string> env = [&] {
    std::vector<std::string> all = user_->Env();
    all.insert(all.end(), {"PATH=/usr/bin:/bin", "VORN_DRIVES=C=/", "COMSPEC"});
    return all;
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir round(TempDir::Reach::EveryUser);
    fs::permissions(round.path(), fs::perms::all | fs::perms::sticky_bit);
    std::ofstream(fs::path(planter_->home()) / c.name, std::ios::binary) << c.content;
    ASSERT_TRUE(planter_->Shell(std::string("cp $HOME/") + c.name + " . && chmod 755 " + c.name, round.str()));
    const PipedResult result = RunPiped(user_->As({Program("vorncmd"), "/C", "ARJ L X.ARJ"}), env, round.str());
    EXPECT_EQ(result.stdoutBytes.find("planted"), std::string::npos) << result.stdoutBytes;
    EXPECT_NE(result.stdoutBytes.find("ARJ"), std::string::npos) << result.stdoutBytes;
    EXPECT_EQ(ReadBytes(Private()), private_);
  }
  ASSERT_TRUE(user_->Shell("mkdir -m 700 mine && printf '@ECHO mine\\r\\n' > mine/ARJ.BAT"));
  const PipedResult own = RunPiped(user_->As({Program("vorncmd"), "/C", "ARJ L X.ARJ"}), env, user_->home() + "/mine");
  EXPECT_EQ(own.stdoutBytes, "mine\n");
}

// Field 22 of /proc/PID/stat: the process's start.
std::string StartOf(pid_t pid) {
  const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) fields >> field;
  return field;
}

// While the user answers, another user takes every scratch name it could
// work out from what any user may read of the running program (its
// process, its start, the boot, its process name space) with counts 0 to
// 99. The save still succeeds, and the planted files stay as they were.
TEST_F(OtherUsersTest, ScratchNamesTakenFirstDoNotStopTheSave) {
  auto term = StartMenu(shared_->str());
  AnswerUpToConfirmation(*term);
  const pid_t pid = term->Pid();
  const std::string boot = ReadBytes("/proc/sys/kernel/random/boot_id").substr(0, 8);
  struct stat ns {};
  ASSERT_EQ(stat(("/proc/" + std::to_string(pid) + "/ns/pid").c_str(), &ns), 0);
  const std::string stem = ".VORNARJ.CFG." + std::to_string(pid) + "-" + StartOf(pid) + "-" + boot + "-" +
                           std::to_string(ns.st_ino) + "-";
  ASSERT_TRUE(planter_->Shell("for n in $(seq 0 99); do echo taken > \"" + stem + "$n\"; done", shared_->str()));
  term->Text("y");
  term->Enter();
  ASSERT_TRUE(term->WaitForText(14, 20, "Creating Vorn Arj Configuration File")) << term->Dump();
  ASSERT_TRUE(term->WaitFor([&] { return ReadBytes(shared_->path() / "VORNARJ.CFG") == Answers(); })) << term->Dump();
  int taken = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(shared_->path())) {
    const std::string name = entry.path().filename().string();
    if (name == "VORNARJ.CFG") continue;
    EXPECT_EQ(name.rfind(stem, 0), 0u) << "left behind: " << name;
    EXPECT_EQ(ReadBytes(entry.path()), "taken\n") << name;
    ++taken;
  }
  EXPECT_EQ(taken, 100);
}

}  // namespace
