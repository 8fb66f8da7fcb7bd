// Text files on channels: where a line ends, the end-of-file mark, the
// append position, the 512-byte buffer, and each error of the channel
// rules, in a temporary directory.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "console/channels.h"
#include "console/file_replace.h"
#include "console/file_commands.h"
#include "tests/support/dos_fixture.h"

namespace {

using console::FileMode;
using dos_test::DosTest;
using dos_test::FailureOf;

// Every line of a file, read to the first failure.
struct ReadResult {
  std::vector<std::string> lines;
  int failure = 0;
};

class ChannelTest : public DosTest {
 protected:
  ReadResult ReadAll(std::string_view bytes) {
    Write("IN.TXT", bytes);
    console::OpenFile("IN.TXT", 1, FileMode::Read);
    ReadResult result;
    for (int i = 0; i < 20 && result.failure == 0; ++i) {
      result.failure = FailureOf([&] { result.lines.push_back(console::ReadFileLine(1)); });
    }
    console::CloseFile(1);
    return result;
  }
};

using Lines = std::vector<std::string>;

TEST_F(ChannelTest, WhereLinesEnd) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},                    // CR alone ends a line
      {"one\r\rtwo", {"one", "", "two"}},
      {"one\ntwo\n", {"one\ntwo\n"}},                    // lone LF stays in the line
      {"one\n\rtwo\r\n", {"one\n\rtwo"}},                // LF CR does not end it
      {"a\n\r\nb", {"a\n\r\nb"}},
      {"last line", {"last line"}},                      // the physical end after a character
      {std::string("a\0b\r\n\0\r\n", 8), {"ab", ""}},    // NUL dropped
      {"a, \"b\" c\r\n", {"a, \"b\" c"}},                // commas and quotes are ordinary
      {"one\r\ntwo\x1a\r\nthree\r\n", {"one", "two"}},   // byte 26 ends the file
      {"\x1a" "after", {}},
      {"", {}},
      {"\r\n", {""}},
      {"\r\n\r\n", {"", ""}},
  };
  for (const Case& c : cases) {
    const ReadResult result = ReadAll(c.bytes);
    EXPECT_EQ(result.lines, c.lines) << "file \"" << c.bytes << "\"";
    EXPECT_EQ(result.failure, 62) << "file \"" << c.bytes << "\"";
  }
}

TEST_F(ChannelTest, LinesAcrossTheBufferBoundary) {
  const std::string first(511, 'x');
  const ReadResult result = ReadAll(first + "\r\n" + std::string(600, 'y') + "\r\nz");
  EXPECT_EQ(result.lines, (Lines{first, std::string(600, 'y'), "z"}));
}

TEST_F(ChannelTest, TheEndStaysTheEnd) {
  Write("IN.TXT", "a\x1a" "b\r\n");
  console::OpenFile("in.txt", 1, FileMode::Read);
  EXPECT_EQ(console::ReadFileLine(1), "a");
  EXPECT_EQ(FailureOf([] { console::ReadFileLine(1); }), 62);
  EXPECT_EQ(FailureOf([] { console::ReadFileLine(1); }), 62);
}

TEST_F(ChannelTest, LineLongerThanTheLongestText) {
  const ReadResult result = ReadAll(std::string(40000, 'x'));
  EXPECT_EQ(result.failure, 14);
}

TEST_F(ChannelTest, AppendCreatesTheFileWithItsDosName) {
  console::OpenFile("vornarj.cfg", 2, FileMode::Append);
  console::WriteFileLine(2, "JOHN");
  console::WriteFileLine(2, "");
  console::CloseFile(2);
  EXPECT_EQ(Read("VORNARJ.CFG"), "JOHN\r\n\r\n");
}

TEST_F(ChannelTest, AppendGoesAfterTheContentOrOverTheFirstMark) {
  struct Case {
    std::string before;
    std::string after;
  };
  const std::string far(200, 'x');
  const Case cases[] = {
      {"OLD\r\n", "OLD\r\nNEW\r\n"},
      {"OLD\r\n\x1a", "OLD\r\nNEW\r\n"},
      {"OLD\r\n\x1a\x1a\x1a\x1a\x1a\x1a", "OLD\r\nNEW\r\n\x1a"},     // written over from the first mark
      {"OLD\x1aREST\x1a", "OLDNEW\r\n\x1a"},
      {"\x1a" + far, "\x1a" + far + "NEW\r\n"},                      // a mark before the last 128 bytes
      {far + "\x1a" + std::string(127, 'y'), far + "NEW\r\n" + std::string(123, 'y')},
      {"", "NEW\r\n"},
  };
  for (const Case& c : cases) {
    Write("OUT.TXT", c.before);
    console::OpenFile("OUT.TXT", 2, FileMode::Append);
    console::WriteFileLine(2, "NEW");
    console::CloseFile(2);
    EXPECT_EQ(Read("OUT.TXT"), c.after) << "file \"" << c.before << "\"";
  }
}

TEST_F(ChannelTest, TheBufferGoesOutWhenFullAndAtClose) {
  console::OpenFile("OUT.TXT", 2, FileMode::Append);
  console::WriteFileLine(2, std::string(300, 'a'));
  EXPECT_EQ(Read("OUT.TXT").size(), 0u);  // 302 bytes wait in the buffer
  console::WriteFileLine(2, std::string(300, 'b'));
  EXPECT_EQ(Read("OUT.TXT").size(), 512u);
  console::CloseFile(2);
  EXPECT_EQ(Read("OUT.TXT"), std::string(300, 'a') + "\r\n" + std::string(300, 'b') + "\r\n");
}

TEST_F(ChannelTest, CloseAllClosesEveryChannelAndWritesThemOut) {
  Write("IN.TXT", "x\r\n");
  console::OpenFile("IN.TXT", 1, FileMode::Read);
  console::OpenFile("OUT.TXT", 2, FileMode::Append);
  console::OpenFile("D:\\OTHER.TXT", 3, FileMode::Append);
  console::WriteFileLine(2, "two");
  console::WriteFileLine(3, "three");
  console::CloseAllFiles();
  EXPECT_EQ(Read("OUT.TXT"), "two\r\n");
  EXPECT_EQ(dir_.ReadFile("D/OTHER.TXT"), "three\r\n");
  for (int channel : {1, 2, 3}) EXPECT_EQ(FailureOf([&] { console::WriteFileLine(channel, "x"); }), 52);
  EXPECT_EQ(dos::CurrentDrive(), 'C');
}

TEST_F(ChannelTest, ChannelErrors) {
  Write("IN.TXT", "x\r\n");
  console::OpenFile("IN.TXT", 1, FileMode::Read);
  console::OpenFile("OUT.TXT", 2, FileMode::Append);
  EXPECT_EQ(FailureOf([] { console::ReadFileLine(3); }), 52);       // not open
  EXPECT_EQ(FailureOf([] { console::ReadFileLine(0); }), 52);
  EXPECT_EQ(FailureOf([] { console::WriteFileLine(0, "x"); }), 52);
  EXPECT_EQ(FailureOf([] { console::WriteFileLine(1, "x"); }), 54);  // open for reading
  EXPECT_EQ(FailureOf([] { console::ReadFileLine(2); }), 62);        // open for appending
  EXPECT_EQ(FailureOf([] { console::OpenFile("X.TXT", 1, FileMode::Read); }), 55);  // channel in use
  EXPECT_EQ(FailureOf([] { console::OpenFile("X.TXT", 0, FileMode::Append); }), 52);
  // Appending to a file open on any channel, under any spelling of its name.
  EXPECT_EQ(FailureOf([] { console::OpenFile("c:in.txt", 3, FileMode::Append); }), 55);
  EXPECT_EQ(FailureOf([] { console::OpenFile("\\out.txt", 3, FileMode::Append); }), 55);
  // Reading a file open for appending is allowed (shared mode).
  EXPECT_EQ(FailureOf([] { console::OpenFile("OUT.TXT", 3, FileMode::Read); }), 0);
  console::CloseFile(3);
  console::CloseFile(9);  // not open: passed over
  EXPECT_EQ(FailureOf([] { console::OpenFile("BAD|NAME", 4, FileMode::Read); }), 64);
}

// The 129-character limit where the path goes through long names: their
// aliases count, not the host names.
TEST_F(ChannelTest, LengthLimitThroughLongNames) {
  std::string hostDeep;
  std::string typedDeep;
  std::string aliasDeep;
  for (int i = 0; i < 13; ++i) {
    hostDeep += (i == 0 ? "" : "/") + std::string("long dir");
    typedDeep += "\\long dir";
    aliasDeep += "\\LONGDI~1";
  }
  MakeDir(hostDeep);  // "C:" + 117 characters as DOS names
  const auto openAppend = [](const std::string& name, int channel) {
    return FailureOf([&] { console::OpenFile(name, channel, FileMode::Append); });
  };
  EXPECT_EQ(openAppend(typedDeep + "\\ABCDEFG.HI", 1), 64);  // 130
  EXPECT_EQ(FailureOf([&] { console::ReplaceFileLines(typedDeep + "\\ABCDEFG.HI", {}); }), 64);
  EXPECT_FALSE(Exists(hostDeep + "/ABCDEFG.HI"));
  EXPECT_EQ(openAppend(typedDeep + "\\ABCDEF.GH", 1), 0);  // 129
  EXPECT_TRUE(Exists(hostDeep + "/ABCDEF.GH"));
  // The same file by its aliases is the file open already.
  EXPECT_EQ(openAppend(aliasDeep + "\\abcdef.gh", 2), 55);
  console::CloseFile(1);
  // From the deep directory as the current one.
  console::ChangeDir(aliasDeep);
  EXPECT_EQ(openAppend("ABCDEFG.HI", 1), 64);
  EXPECT_EQ(FailureOf([] { console::OpenFile("ABCDEF.GH", 1, FileMode::Read); }), 0);
  console::CloseFile(1);
}

TEST_F(ChannelTest, OpenErrors) {
  MakeDir("dir");
  Write("ro.txt", "old\r\n");
  ASSERT_EQ(chmod(OnC("ro.txt").c_str(), 0444), 0);
  EXPECT_EQ(FailureOf([] { console::OpenFile("MISSING.TXT", 1, FileMode::Read); }), 53);
  EXPECT_EQ(FailureOf([] { console::OpenFile("NODIR\\X.TXT", 1, FileMode::Read); }), 76);
  EXPECT_EQ(FailureOf([] { console::OpenFile("NODIR\\X.TXT", 1, FileMode::Append); }), 76);
  EXPECT_EQ(FailureOf([] { console::OpenFile("DIR", 1, FileMode::Read); }), 75);
  EXPECT_EQ(FailureOf([] { console::OpenFile("DIR", 1, FileMode::Append); }), 75);
  EXPECT_EQ(FailureOf([] { console::OpenFile("RO.TXT", 1, FileMode::Append); }), 75);
  EXPECT_EQ(Read("ro.txt"), "old\r\n");
  EXPECT_EQ(FailureOf([] { console::OpenFile("RO.TXT", 1, FileMode::Read); }), 0);
  console::CloseFile(1);
  // A broken symbolic link is listed as a file, but holds nothing to read
  // and cannot be made anew.
  ASSERT_EQ(symlink(OnC("missing").c_str(), OnC("dangling").c_str()), 0);
  EXPECT_EQ(FailureOf([] { console::OpenFile("DANGLING", 1, FileMode::Read); }), 53);
  EXPECT_EQ(FailureOf([] { console::OpenFile("DANGLING", 1, FileMode::Append); }), 75);
  EXPECT_FALSE(Exists("missing"));
}

TEST_F(ChannelTest, FullDiskIs61WithTheChannelClosed) {
  MapDrives("E=/dev");
  console::OpenFile("E:\\FULL", 2, FileMode::Append);
  console::WriteFileLine(2, "x");
  EXPECT_EQ(FailureOf([] { console::CloseFile(2); }), 61);
  EXPECT_EQ(FailureOf([] { console::WriteFileLine(2, "x"); }), 52);
}

// A limit on the file size makes the host write only part of a block, as
// a disk that runs full does: the block is taken back out, so the file is
// as before (an end-of-file mark included), and a file the block made is
// gone, never left empty or torn.
TEST_F(ChannelTest, APartWrittenBlockIsTakenBackOut) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto savedSignal = signal(SIGXFSZ, SIG_IGN);
  for (const std::optional<std::string>& before :
       {std::optional<std::string>{}, std::optional<std::string>{"OLD\r\n\x1a\x1a"}}) {
    if (before) Write("OUT.TXT", *before);
    console::OpenFile("OUT.TXT", 2, FileMode::Append);
    rlimit limited = saved;
    limited.rlim_cur = 700;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    int failure = 0;
    for (int i = 0; i < 20 && failure == 0; ++i) {
      failure = FailureOf([&] { console::WriteFileLine(2, std::string(98, static_cast<char>('a' + i))); });
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(failure, 61);
    EXPECT_EQ(FailureOf([] { console::WriteFileLine(2, "x"); }), 52);  // closed
    if (before) {
      EXPECT_EQ(Read("OUT.TXT"), *before);
    } else {
      EXPECT_FALSE(Exists("OUT.TXT"));
    }
  }
  signal(SIGXFSZ, savedSignal);
}

TEST_F(ChannelTest, QuietCloseWritesOutAndFreesEveryChannel) {
  console::OpenFile("OUT.TXT", 2, FileMode::Append);
  console::WriteFileLine(2, "kept");
  console::CloseAllChannelsQuietly();
  EXPECT_EQ(Read("OUT.TXT"), "kept\r\n");
  EXPECT_EQ(FailureOf([] { console::OpenFile("OUT.TXT", 2, FileMode::Append); }), 0);
}

}  // namespace
