// VORNARJ.CFG: the read of the first five lines byte for byte, the write
// that makes the five confirmed fields the file's content, the delete.
#include "console/channels.h"
#include "menu/config_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/error.h"
#include "dos/file_handles.h"
#include "menu/program_state.h"
#include "tests/menu/menu_fixture.h"

namespace menu_test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Fields() {
  const menu::ConfigRecordFields& config = menu::TheProgram().ConfigRecord;
  return {config.FirstName, config.LastName, config.ExtractDir, config.ArchiveDir, config.ArjDir};
}

void SetFields(const std::vector<std::string>& values) {
  menu::TheProgram().ConfigRecord = {values[0], values[1], values[2], values[3], values[4]};
}

std::optional<int> ErrorOf(void (*operation)()) {
  try {
    operation();
  } catch (const console::DosError& error) {
    return static_cast<int>(error.number());
  }
  return std::nullopt;
}

struct ReadCase {
  const char* what;
  std::string bytes;
  std::optional<int> error;            // the failure, if any
  std::vector<std::string> fields;     // the fields afterwards
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }
};

const std::vector<std::string> kBefore = {"old1", "old2", "old3", "old4", "old5"};

std::vector<ReadCase> ReadCases() {
  const std::string longLine(10000, 'L');
  return {
      {"five lines", "A\r\nB\r\nC\r\nD\r\nE\r\n", std::nullopt, {"A", "B", "C", "D", "E"}},
      {"comma, quotes and case are kept", "smith, \"jo\"\r\n  b \r\nc:\\x\r\nD\r\nE\r\n", std::nullopt,
       {"smith, \"jo\"", "  b ", "c:\\x", "D", "E"}},
      {"a last line without its line end", "A\r\nB\r\nC\r\nD\r\nE", std::nullopt, {"A", "B", "C", "D", "E"}},
      {"lines after the fifth are ignored", Lines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}),
       std::nullopt, {"1", "2", "3", "4", "5"}},
      {"lines of 10,000 bytes", Lines({longLine, "B", longLine, "D", longLine}), std::nullopt,
       {longLine, "B", longLine, "D", longLine}},
      {"byte 0 is dropped", std::string("A\0a\r\nB\r\nC\r\nD\r\nE\r\n", 17), std::nullopt,
       {"Aa", "B", "C", "D", "E"}},
      {"a lone CR ends a line too", "A\rB\rC\rD\rE\r", std::nullopt, {"A", "B", "C", "D", "E"}},
      {"fewer than five lines keep the rest", "new1\r\nnew2\r\n", 62, {"new1", "new2", "old3", "old4", "old5"}},
      {"an empty file", "", 62, kBefore},
      {"line feeds alone make one line", "A\nB\nC\nD\nE\n", 62, {"A\nB\nC\nD\nE\n", "old2", "old3", "old4", "old5"}},
      {"byte 26 ends the file", "A\r\nB\r\n\x1A" "C\r\nD\r\nE\r\n", 62, {"A", "B", "old3", "old4", "old5"}},
      {"no line ends at all", "just one line", 62, {"just one line", "old2", "old3", "old4", "old5"}},
      {"a line of the longest text", Lines({std::string(32767, 'L'), "B", "C", "D", "E"}), std::nullopt,
       {std::string(32767, 'L'), "B", "C", "D", "E"}},
      {"dropped NULs count toward the longest text", std::string(32767, 'L') + '\0' + "\r\nB\r\nC\r\nD\r\nE\r\n",
       14, kBefore},
  };
}

class ConfigReadTest : public MenuTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ConfigReadTest, ReadsTheFirstFiveLinesAndClosesTheChannel) {
  const ReadCase& c = GetParam();
  dir_.WriteFile("VORNARJ.CFG", c.bytes);
  SetFields(kBefore);
  EXPECT_EQ(ErrorOf(menu::ReadConfig), c.error) << c.what;
  EXPECT_EQ(Fields(), c.fields) << c.what;
  // Channel 1 is free again, whatever happened: the questionnaire's write
  // after a short file must not meet it.
  EXPECT_NO_THROW(console::OpenFile("VORNARJ.CFG", 1, console::FileMode::Read)) << c.what;
  console::CloseFile(1);
  EXPECT_EQ(ReadConfigFile(), c.bytes) << "the read changed the file: " << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigReadTest, testing::ValuesIn(ReadCases()));

TEST_F(MenuTest, BinaryGarbageIsReadWithoutHarm) {
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 7919 + 13) % 256));
  dir_.WriteFile("VORNARJ.CFG", garbage);
  const std::optional<int> error = ErrorOf(menu::ReadConfig);
  if (error) {
    EXPECT_EQ(*error, 62);
  }
  EXPECT_EQ(ReadConfigFile(), garbage);
  EXPECT_NO_THROW(console::OpenFile("VORNARJ.CFG", 1, console::FileMode::Read));
}

TEST_F(MenuTest, AMissingFileFailsWithFileNotFound) {
  SetFields(kBefore);
  EXPECT_EQ(ErrorOf(menu::ReadConfig), 53);
  EXPECT_EQ(Fields(), kBefore);
}

struct WriteCase {
  const char* what;
  std::optional<std::string> before;  // the file's old content, if any
  friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }
};

class ConfigWriteTest : public MenuTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(ConfigWriteTest, TheFiveFieldsBecomeTheWholeFile) {
  if (GetParam().before) dir_.WriteFile("VORNARJ.CFG", *GetParam().before);
  const std::vector<std::string> answers = {"  alice", "smith jr ", " c:\\Work", "   ", "c:\\usr\\bin"};
  SetFields(answers);
  EXPECT_EQ(ErrorOf(menu::WriteConfig), std::nullopt);
  EXPECT_EQ(ReadConfigFile(), Lines({"ALICE", "SMITH JR ", "C:\\WORK", "", "C:\\USR\\BIN"})) << GetParam().what;
  EXPECT_EQ(Fields(), answers) << "the write leaves the fields as typed";
  EXPECT_FALSE(dir_.Exists("VORNARJ.$$$"));
  // Read back, the file gives the stored forms.
  EXPECT_EQ(ErrorOf(menu::ReadConfig), std::nullopt);
  EXPECT_EQ(Fields(), (std::vector<std::string>{"ALICE", "SMITH JR ", "C:\\WORK", "", "C:\\USR\\BIN"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigWriteTest,
    testing::Values(WriteCase{"no file", std::nullopt}, WriteCase{"an empty file", std::string()},
                    WriteCase{"five old lines", Lines({"A", "B", "C", "D", "E"})},
                    WriteCase{"two old lines", Lines({"A", "B"})},
                    WriteCase{"an end-of-file mark", Lines({"A", "B", "C", "D", "E"}) + "\x1A"},
                    WriteCase{"garbage without line ends", std::string(3000, '\x07')}));

TEST_F(MenuTest, AWriteThatFailsLeavesTheOldFileWhole) {
  // A name the new file cannot take: the old entry stays as it was and the
  // failure goes on to the caller with a DOS error.
  std::filesystem::create_directory(dir_ / "VORNARJ.CFG");
  dir_.WriteFile("VORNARJ.CFG/KEEP", "kept");
  SetFields({"a", "b", "c", "d", "e"});
  const std::optional<int> error = ErrorOf(menu::WriteConfig);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(dir_.ReadFile("VORNARJ.CFG/KEEP"), "kept");
  EXPECT_FALSE(dir_.Exists("VORNARJ.$$$"));
}

TEST_F(MenuTest, AReadOnlyFileIsNotReplaced) {
  if (const std::string why = test_support::WhyOrdinaryUserCannotReach(dir_.path()); !why.empty()) GTEST_SKIP() << why;
  const std::string old = Lines({"A", "B", "C", "D", "E"});
  const auto path = dir_.WriteFile("VORNARJ.CFG", old);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  // Root may write any file: the write is made as an ordinary user.
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
  SetFields({"a", "b", "c", "d", "e"});
  EXPECT_EQ(InChild(true, [] { return ErrorOf(menu::WriteConfig).value_or(0); }), 75);
  EXPECT_EQ(ReadConfigFile(), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator()), 1)
      << "nothing beside the file";
}

// A FIFO at `file` fed by a child process through `feed`. The FIFO stays
// open for writing in this process too, so that a read never sees its end
// however the writer is scheduled; the writer is ended with the FIFO.
class FedFifo {
 public:
  FedFifo(const fs::path& file, const std::function<void(int)>& feed) {
    EXPECT_EQ(mkfifo(file.c_str(), 0600), 0);
    holder_ = open(file.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(holder_, 0);
    writer_ = fork();
    EXPECT_GE(writer_, 0);
    if (writer_ == 0) {
      close(holder_);  // else the writer would keep a reader itself
      signal(SIGPIPE, SIG_IGN);
      const int fd = open(file.c_str(), O_WRONLY);
      if (fd >= 0) feed(fd);
      _exit(0);
    }
  }
  ~FedFifo() {
    if (writer_ > 0) {
      kill(writer_, SIGKILL);
      EXPECT_EQ(waitpid(writer_, nullptr, 0), writer_);
    }
    if (holder_ >= 0) close(holder_);
  }
  FedFifo(const FedFifo&) = delete;
  FedFifo& operator=(const FedFifo&) = delete;

 private:
  int holder_ = -1;
  pid_t writer_ = -1;
};

struct EndlessCase {
  const char* what;
  const char* device;  // linked as VORNARJ.CFG; none: a FIFO fed without end
  friend void PrintTo(const EndlessCase& c, std::ostream* os) { *os << c.what; }
};

class EndlessFileTest : public MenuTest, public testing::WithParamInterface<EndlessCase> {};

// A file that never ends a line ends the read at the longest text, with no
// key or signal needed to get out.
TEST_P(EndlessFileTest, EndsInOutOfStringSpace) {
  const fs::path file = dir_ / "VORNARJ.CFG";
  if (GetParam().device) {
    fs::create_symlink(GetParam().device, file);
    SetFields(kBefore);
    EXPECT_EQ(ErrorOf(menu::ReadConfig), 14);
    EXPECT_EQ(Fields(), kBefore);
    return;
  }
  const FedFifo fifo(file, [](int fd) {
    const std::string zeros(4096, '\0');
    while (write(fd, zeros.data(), zeros.size()) > 0) {
    }
  });
  SetFields(kBefore);
  EXPECT_EQ(ErrorOf(menu::ReadConfig), 14);
  EXPECT_EQ(Fields(), kBefore);
}

// A FIFO that a writer holds open and never writes to has ended once it
// stays silent: the read ends as a file with nothing in it does.
TEST_F(MenuTest, ASilentFifoEndsLikeAnEmptyFile) {
  const fs::path file = dir_ / "VORNARJ.CFG";
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  const int holder = open(file.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  SetFields(kBefore);
  EXPECT_EQ(ErrorOf(menu::ReadConfig), 62);
  EXPECT_EQ(Fields(), kBefore);
  close(holder);
}

// A FIFO that trickles, a byte every 300 ms for half a minute: the whole
// read ends at the same deadline as a silent one (each byte does not buy
// the writer more time), with what came by then.
TEST_F(MenuTest, ATricklingFifoEndsAtTheSameDeadline) {
  const fs::path file = dir_ / "VORNARJ.CFG";
  const FedFifo fifo(file, [](int fd) {
    const std::string lines = "FIRST\r\nLAST\r\nC:\\OUT\r\nC:\\ARC\r\nC:\\ARJ\r\n";
    for (int i = 0; i < 100; ++i) {
      if (write(fd, &lines[static_cast<std::size_t>(i) % lines.size()], 1) != 1) break;
      usleep(300'000);
    }
  });
  SetFields(kBefore);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ErrorOf(menu::ReadConfig), 62);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, dos::kPipeReadLimit + std::chrono::seconds(5)) << "the read outlasted its deadline";
  EXPECT_NE(Fields(), kBefore) << "what came before the deadline was read";
}

INSTANTIATE_TEST_SUITE_P(Cases, EndlessFileTest,
                         testing::Values(EndlessCase{"a link to /dev/zero", "/dev/zero"},
                                         EndlessCase{"a link to /dev/full", "/dev/full"},
                                         EndlessCase{"a FIFO fed without end", nullptr}));

// Wherever the commands have moved the current directory, the file is the
// one in the directory that was current at the start; the current
// directory is back where it was afterwards, after a failure too.
TEST_F(MenuTest, TheFileIsTheOneInTheStartDirectory) {
  const fs::path elsewhere = dir_.MakeDir("elsewhere");
  ASSERT_EQ(dos::ChangeDirectory(DosPath(elsewhere)), dos::ErrorNumber::None);
  SetFields({"a", "b", "c", "d", "e"});
  EXPECT_EQ(ErrorOf(menu::WriteConfig), std::nullopt);
  EXPECT_EQ(ReadConfigFile(), Lines({"A", "B", "C", "D", "E"}));
  EXPECT_FALSE(fs::exists(elsewhere / "VORNARJ.CFG"));
  SetFields(kBefore);
  EXPECT_EQ(ErrorOf(menu::ReadConfig), std::nullopt);
  EXPECT_EQ(Fields(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(ErrorOf(menu::DeleteConfig), std::nullopt);
  EXPECT_FALSE(dir_.Exists("VORNARJ.CFG"));
  EXPECT_EQ(ErrorOf(menu::DeleteConfig), 53);
  EXPECT_EQ(ErrorOf(menu::ReadConfig), 53);
  EXPECT_EQ(dos::HostWorkingDirectory(), elsewhere.string());
}

// The start directory is held by its host names: a sibling that takes
// over its alias does not move the file.
TEST_F(MenuTest, TheStartDirectoryKeepsItsPlaceWhenItsAliasMoves) {
  const fs::path start = dir_.MakeDir("longdirectory1");
  ASSERT_EQ(dos::ChangeDirectory(DosPath(start)), dos::ErrorNumber::None);
  menu::TheProgram().StartDirectory = console::HoldCurrentDirectory();
  const std::string alias = *dos::CurrentDirectory(dos::CurrentDrive());
  dir_.MakeDir("longdirectory0");  // sorted first: it takes the first alias
  dos::InvalidateCache();
  ASSERT_EQ(dos::ChangeDirectory(DosPath(dir_.path())), dos::ErrorNumber::None);
  SetFields({"a", "b", "c", "d", "e"});
  EXPECT_EQ(ErrorOf(menu::WriteConfig), std::nullopt) << "start directory once known as " << alias;
  EXPECT_EQ(dir_.ReadFile("longdirectory1/VORNARJ.CFG"), Lines({"A", "B", "C", "D", "E"}));
  EXPECT_FALSE(dir_.Exists("longdirectory0/VORNARJ.CFG"));
}

TEST_F(MenuTest, TheDeleteRemovesTheFileAndFailsWithoutOne) {
  dir_.WriteFile("VORNARJ.CFG", Lines({"A", "B", "C", "D", "E"}));
  EXPECT_EQ(ErrorOf(menu::DeleteConfig), std::nullopt);
  EXPECT_FALSE(dir_.Exists("VORNARJ.CFG"));
  EXPECT_EQ(ErrorOf(menu::DeleteConfig), 53);
}

// The settings' and the command line's one form.
struct StoredFormCase {
  const char* typed;
  const char* expected;
  friend void PrintTo(const StoredFormCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }
};

class StoredFormTest : public testing::TestWithParam<StoredFormCase> {};

TEST_P(StoredFormTest, UpperCasesThenTrimsLeadingBlanks) {
  EXPECT_EQ(menu::StoredForm(GetParam().typed), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredFormTest,
                         testing::Values(StoredFormCase{"", ""}, StoredFormCase{"   ", ""},
                                         StoredFormCase{"  c:\\arj\\arj e x -i2 ", "C:\\ARJ\\ARJ E X -I2 "},
                                         StoredFormCase{"\tab", "\tAB"},  // only blanks are trimmed
                                         StoredFormCase{"\x84\xE1z", "\x84\xE1Z"}));  // only a to z change

}  // namespace
}  // namespace menu_test
