// The home drive: H: is the user's home, as "~" reads it (HOME where it
// is an absolute path, else the user database's entry), where that is a
// directory other than the root; a host path is written on the drive whose
// root holds it most closely, and VORN_DRIVES maps over both defaults.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/home_directory.h"
#include "dos/resolver.h"
#include "tests/support/machine_test.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Drive H:'s root where HOME does not say: the user database's home,
// through its links, where it is a directory other than the root.
std::optional<std::string> HomeDriveFromTheUserDatabase() {
  const passwd* entry = getpwuid(getuid());
  if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') return std::nullopt;
  std::error_code error;
  if (!fs::is_directory(entry->pw_dir, error)) return std::nullopt;
  const std::string root = fs::canonical(entry->pw_dir, error).string();
  if (error || root == "/") return std::nullopt;
  return root;
}

class HomeDriveTest : public test_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    dir_.MakeDir("home/abcdefgh/Work/Deep");
    dir_.MakeDir("elsewhere");
    home_ = fs::canonical(dir_ / "home/abcdefgh").string();
    ASSERT_EQ(symlink(home_.c_str(), (dir_ / "homelink").c_str()), 0);
  }

  // The drive table as HOME and VORN_DRIVES give it; none: unset.
  void Load(const std::optional<std::string>& home, const std::optional<std::string>& drives = std::nullopt) {
    if (home) env_.Set("HOME", *home); else env_.Unset("HOME");
    if (drives) env_.Set("VORN_DRIVES", *drives); else env_.Unset("VORN_DRIVES");
    dos::ResetDosView();
  }

  test_support::TempDir dir_;
  std::string home_;
};

TEST_F(HomeDriveTest, HomeIsDriveHWhereItNamesADirectory) {
  const std::string tmp = fs::canonical(dir_.path()).string();
  dir_.WriteFile("afile", "");
  struct Case {
    std::optional<std::string> home;
    std::optional<std::string> drives;
    std::optional<std::string> rootOfH;
  };
  // Where HOME does not say (unset, empty, relative), the user database
  // does, for "~" and H: alike; a HOME that says, says it alone.
  const std::optional<std::string> fromDatabase = HomeDriveFromTheUserDatabase();
  const Case cases[] = {
      {home_, std::nullopt, home_},
      {home_ + "/", std::nullopt, home_},
      {tmp + "/homelink", std::nullopt, home_},  // a link: where it leads
      {std::nullopt, std::nullopt, fromDatabase},
      {"", std::nullopt, fromDatabase},
      {"home/abcdefgh", std::nullopt, fromDatabase},  // relative
      {"/", std::nullopt, std::nullopt},
      {tmp + "/nosuch", std::nullopt, std::nullopt},
      {tmp + "/afile", std::nullopt, std::nullopt},
      {home_, "H=" + tmp + "/elsewhere", tmp + "/elsewhere"},  // VORN_DRIVES names H: itself
      {home_, "h=", std::nullopt},                                 // and drops it
      {home_, "D=" + tmp, home_},
  };
  for (const Case& c : cases) {
    Load(c.home, c.drives);
    EXPECT_EQ(dos::DriveRoot('H'), c.rootOfH) << c.home.value_or("(unset)") << " " << c.drives.value_or("");
    EXPECT_EQ(dos::DriveRoot('C'), std::optional<std::string>("/"));
    // "~" is the same home: H:'s root wherever H: is the home.
    if (c.rootOfH && !c.drives) {
      EXPECT_EQ(dos::HomeExpanded("~"), std::optional<std::string>("H:\\")) << c.home.value_or("(unset)");
    }
  }
  // A setting that drops every drive still leaves the host root.
  Load("/", "C=");
  EXPECT_EQ(dos::DriveRoot('C'), std::optional<std::string>("/"));
}

TEST_F(HomeDriveTest, AHostPathIsWrittenOnTheDriveWhoseRootHoldsItMostClosely) {
  const std::string tmp = fs::canonical(dir_.path()).string();
  Load(home_);
  EXPECT_EQ(dos::DosPathOfHost(home_ + "/Work"), std::optional<std::string>("H:\\WORK"));
  EXPECT_EQ(dos::DosPathOfHost(home_), std::optional<std::string>("H:\\"));
  EXPECT_EQ(dos::DosPathOfHost("/usr/bin"), std::optional<std::string>("C:\\USR\\BIN"));
  EXPECT_EQ(dos::DosPathOfHost(home_ + "x")->substr(0, 2), "C:");  // a sibling is no part of it
  // A home reached through a link is still H:.
  Load(tmp + "/homelink");
  EXPECT_EQ(dos::DosPathOfHost(tmp + "/homelink/Work"), std::optional<std::string>("H:\\WORK"));
  // A drive inside the home is closer still.
  Load(home_, "W=" + home_ + "/Work");
  EXPECT_EQ(dos::DosPathOfHost(home_ + "/Work/Deep"), std::optional<std::string>("W:\\DEEP"));
  // A home inside another drive's root.
  Load(home_, "D=" + tmp);
  EXPECT_EQ(dos::DosPathOfHost(home_ + "/Work"), std::optional<std::string>("H:\\WORK"));
  EXPECT_EQ(dos::DosPathOfHost(tmp + "/elsewhere"), std::optional<std::string>("D:\\ELSEWH~1"));
}

TEST_F(HomeDriveTest, EitherFormNamesTheSameDirectoryAndTheStartIsOnTheHomeDrive) {
  Load(home_);
  const std::string longForm = "C:" + home_ + "\\work\\deep";
  for (const std::string& typed : {std::string("H:\\WORK\\DEEP"), std::string("h:/work/Deep"), longForm}) {
    EXPECT_EQ(dos::HostPathAsTyped(typed), std::optional<std::string>(home_ + "/Work/Deep")) << typed;
  }
  ASSERT_EQ(chdir((home_ + "/Work").c_str()), 0);
  dos::ResetDosView();
  EXPECT_EQ(dos::CurrentDrive(), 'H');
  EXPECT_EQ(dos::CurrentDirectory('H'), std::optional<std::string>("WORK"));
  // On H: a leading slash is still the host's root, a backslash H:'s.
  EXPECT_EQ(dos::HostPathAsTyped("/usr/bin"), std::optional<std::string>("/usr/bin"));
  EXPECT_EQ(dos::HostPathAsTyped("\\work"), std::optional<std::string>(home_ + "/Work"));
  EXPECT_EQ(dos::HostPathAsTyped(home_ + "/WORK/deep"), std::optional<std::string>(home_ + "/Work/Deep"));
  const dos::Resolution viaC = dos::ResolvePath(home_ + "/Work", {});
  ASSERT_TRUE(viaC.ok());
  EXPECT_EQ(viaC.location.drive, 'C');
  const dos::HostLocation closest = dos::OnClosestDrive(viaC.location);
  EXPECT_EQ(closest.drive, 'H');
  EXPECT_EQ(closest.components, std::vector<std::string>{"Work"});
  // Another drive's directory changes without the current drive.
  ASSERT_EQ(dos::ChangeDirectory("C:\\USR"), dos::ErrorNumber::None);
  EXPECT_EQ(dos::CurrentDrive(), 'H');
  EXPECT_EQ(dos::CurrentDirectory('C'), std::optional<std::string>("USR"));
  EXPECT_EQ(fs::current_path().string(), home_ + "/Work");
}

}  // namespace
