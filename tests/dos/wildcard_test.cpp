// DOS wildcards as find first/next matches them, and the errno table.
#include <gtest/gtest.h>

#include <cerrno>

#include "dos/dos.h"
#include "tests/support/error_number_printer.h"

namespace {

// Two independent tables drive these tests: a row holds the inputs and the expected result, and a
// loop passes each row to the function under test. A new case needs only a new row. The loops use
// EXPECT, so one failing row does not hide the rows after it.
struct MatchCase {
  // Pattern comes first, then name: both are plain strings, so a swapped row would still compile.
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(Wildcards, Table) {
  // Name and extension match as separate fields. "*" refuses README.TXT because it gives no
  // extension, while "*.*" accepts MAKEFILE, which has none. A question mark may also stand for no
  // character at a field's end, so "A?.DOC" takes A.DOC but not ABC.DOC.
  const MatchCase cases[] = {
      {"*.*", "README.TXT", true},   {"*.*", "MAKEFILE", true},      {"*.*", ".", true},
      {"*.*", "..", true},           {"*", "MAKEFILE", true},        {"*", "README.TXT", false},
      {"*", ".", true},              {"*.DOC", "A.DOC", true},       {"*.DOC", "A.DOCX", false},
      {"*.DOC", "A.TXT", false},     {"*.DOC", "ADOC", false},       {"A?.DOC", "AB.DOC", true},
      {"A?.DOC", "A.DOC", true},     {"A?.DOC", "ABC.DOC", false},   {"A?.DOC", "B.DOC", false},
      {"?", ".", true},              {"?", "..", false},             {"??", "A", true},
      {"A*B.TXT", "AXYZ.TXT", true},  // the star fills its field; what follows it counts for nothing
      {"*.?", "A.B", true},          {"*.?", "A", true},             {"*.?", "A.BC", false},
      {"README.TXT", "README.TXT", true}, {"README.TXT", "README.TX", false},
      {"readme.txt", "README.TXT", true},  // letters a to z compare in either case
      {"*.T*", "A.TXT", true},       {"*.T*", "A.DOC", false},       {"\x82*.*", "\x82T\x82.TXT", true},
      {"*.*", "\x82T\x82.TXT", true}, {"?????????", "ABCDEFGH", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(dos::WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
  }
}

struct ErrnoCase {
  dos::Operation op;
  int error;
  int dos;
};

TEST(ErrnoTable, EachOperationItsNumbers) {
  using Op = dos::Operation;
  // The operation matters as much as the errno: ENOENT gives 53 for OpenRead, 76 for OpenAppend
  // and 5 for Exec.
  const ErrnoCase cases[] = {
      {Op::OpenRead, ENOENT, 53},    {Op::OpenRead, ENOTDIR, 76},   {Op::OpenRead, EACCES, 75},
      {Op::OpenRead, EROFS, 75},     {Op::OpenRead, EISDIR, 75},    {Op::OpenRead, ETXTBSY, 70},
      {Op::OpenRead, ELOOP, 53},     {Op::OpenAppend, ENOENT, 76},  {Op::OpenAppend, EACCES, 75},
      {Op::OpenAppend, EAGAIN, 70},  {Op::OpenAppend, EISDIR, 75},  {Op::Create, ENOSPC, 67},
      {Op::Create, EMFILE, 67},      {Op::Create, EACCES, 75},      {Op::Create, EEXIST, 75},
      {Op::Read, EIO, 75},           {Op::Read, EAGAIN, 70},        {Op::Write, ENOSPC, 61},
      {Op::Write, EFBIG, 61},        {Op::Write, EDQUOT, 61},       {Op::Write, EIO, 75},
      {Op::Delete, EACCES, 75},      {Op::Delete, EPERM, 75},       {Op::Delete, ENOENT, 53},
      {Op::ChangeDir, EACCES, 75},   {Op::ChangeDir, ENOENT, 76},   {Op::ChangeDir, ENOTDIR, 76},
      {Op::Find, ENOENT, 53},        {Op::Find, EACCES, 75},        {Op::Exec, ENOENT, 5},
      {Op::Exec, ENOMEM, 7},         {Op::Exec, E2BIG, 7},          {Op::Exec, EACCES, 5},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(static_cast<int>(dos::ErrorFromErrno(c.op, c.error)), c.dos)
        << "operation " << static_cast<int>(c.op) << ", errno " << c.error;
  }
  // Errno 0 means no failure, so it must map to None even for an operation that has error rows
  // above.
  EXPECT_EQ(dos::ErrorFromErrno(Op::Write, 0), dos::ErrorNumber::None);
}

}  // namespace
