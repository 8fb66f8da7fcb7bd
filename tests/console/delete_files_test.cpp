// DeleteFiles: every match in order, the first failure stops, what was
// deleted stays deleted.
#include <sys/stat.h>

#include <cstdio>

#include "console/channels.h"
#include "console/file_commands.h"
#include "dos/file_handles.h"
#include "tests/support/dos_fixture.h"
#include "tests/support/dos_view.h"
#include "tests/support/error_number_printer.h"

namespace {

using dos_test::DosTest;
using dos_test::FailureOf;

TEST_F(DosTest, DeletesEveryMatchingFile) {
  Write("a.doc", "1");
  Write("B.DOC", "2");
  Write("c.doc", "3");
  Write("keep.txt", "4");
  console::DeleteFiles("*.DOC");
  EXPECT_FALSE(Exists("a.doc"));
  EXPECT_FALSE(Exists("B.DOC"));
  EXPECT_FALSE(Exists("c.doc"));
  EXPECT_TRUE(Exists("keep.txt"));
}

TEST_F(DosTest, StopsAtAReadOnlyFile) {
  // Mode bits decide, so that this holds for root too.
  Write("a.doc", "1");
  Write("b.doc", "2");
  Write("c.doc", "3");
  ASSERT_EQ(chmod(OnC("b.doc").c_str(), 0444), 0);
  EXPECT_EQ(FailureOf([] { console::DeleteFiles("*.doc"); }), 75);
  EXPECT_FALSE(Exists("a.doc"));
  EXPECT_TRUE(Exists("b.doc"));
  EXPECT_TRUE(Exists("c.doc"));
}

TEST_F(DosTest, StopsAtAFileOpenOnAChannel) {
  Write("a.doc", "1");
  Write("b.doc", "2");
  console::OpenFile("B.DOC", 1, console::FileMode::Read);
  EXPECT_EQ(FailureOf([] { console::DeleteFiles("?.DOC"); }), 55);
  EXPECT_FALSE(Exists("a.doc"));
  EXPECT_TRUE(Exists("b.doc"));
}

TEST_F(DosTest, NothingToDelete) {
  MakeDir("sub.doc");
  Write(".hidden.doc", "h");
  EXPECT_EQ(FailureOf([] { console::DeleteFiles("*.DOC"); }), 53);     // directories and hidden files stay
  EXPECT_EQ(FailureOf([] { console::DeleteFiles("VORNARJ.CFG"); }), 53);
  EXPECT_EQ(FailureOf([] { console::DeleteFiles("NODIR\\*.*"); }), 53);
  EXPECT_EQ(FailureOf([] { console::DeleteFiles("A;B"); }), 64);
  EXPECT_TRUE(Exists("sub.doc"));
  EXPECT_TRUE(Exists(".hidden.doc"));
}

TEST_F(DosTest, AFileThatVanishesBetweenSearchAndDelete) {
  Write("a.doc", "1");
  // The listing is read, then the file goes behind the DOS view's back
  // within the same moment (the directory's time may not move).
  std::vector<dos::DirEntry> found;
  ASSERT_EQ(test_support::FindFiles("C:\\*.DOC", 0, found), dos::ErrorNumber::None);
  ASSERT_EQ(found.size(), 1u);
  ASSERT_EQ(std::remove(found[0].hostPath.c_str()), 0);
  EXPECT_EQ(dos::DeleteFile(found[0].hostPath), dos::ErrorNumber::FileNotFound);
}

TEST_F(DosTest, DeletesByAliasAndKeepsOtherFolds) {
  Write("A.DOC", "upper");
  Write("a.doc", "lower");  // listed as A~1.DOC
  console::DeleteFiles("A~1.DOC");
  EXPECT_TRUE(Exists("A.DOC"));
  EXPECT_FALSE(Exists("a.doc"));
  console::DeleteFiles("a.doc");
  EXPECT_FALSE(Exists("A.DOC"));
}

}  // namespace
