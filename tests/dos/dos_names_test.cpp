// DOS names for host entries: own names, aliases (BASE~N.EXT) and their
// numbering, CP437 forms, and that every alias passes the file name rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dos/names.h"
#include "tests/support/dos_view.h"
#include "tests/support/error_number_printer.h"

namespace {

using test_support::MakeDosNames;

struct Directory {
  std::vector<std::string> hostNames;  // sorted bytewise
  std::vector<std::string> dosNames;
};

std::vector<std::string> NamesOf(const std::vector<std::string>& hostNames) {
  const std::vector<std::string_view> views(hostNames.begin(), hostNames.end());
  return MakeDosNames(views);
}

TEST(DosNames, Table) {
  const std::vector<Directory> directories = {
      {{"README.TXT", "arj", "vornarj.cfg"}, {"README.TXT", "ARJ", "VORNARJ.CFG"}},
      {{"Makefile", "a.b"}, {"MAKEFILE", "A.B"}},
      // Too long, too long an extension, two dots, a blank.
      {{"archive.tar.gz", "longfilename.txt", "my file.txt", "notes.text"},
       {"ARCHIV~1.GZ", "LONGFI~1.TXT", "MYFILE~1.TXT", "NOTES~1.TEX"}},
      // Dot files: leading dots go.
      {{".bashrc", ".config.json", ".profile"}, {"BASHRC~1", "CONFIG~1.JSO", "PROFIL~1"}},
      // Case folds: the name goes to the spelling a typed name finds first,
      // upper case, then lower case, then the first in order.
      {{"A.DOC", "B.DOC", "a.doc", "b.doc"}, {"A.DOC", "B.DOC", "A~1.DOC", "B~1.DOC"}},
      {{"Dup", "dup"}, {"DUP~1", "DUP"}},
      {{"DUP", "Dup", "dup"}, {"DUP", "DUP~1", "DUP~2"}},
      {{"Dup", "dUp"}, {"DUP", "DUP~1"}},
      // Numbering in order, per base and extension.
      {{"longname1.txt", "longname2.txt", "longname3.doc"}, {"LONGNA~1.TXT", "LONGNA~2.TXT", "LONGNA~1.DOC"}},
      // An alias never takes a name that is already someone's own.
      {{"LONGNA~1.TXT", "longname1.txt"}, {"LONGNA~1.TXT", "LONGNA~2.TXT"}},
      {{"longname1.txt", "longna~1.txt"}, {"LONGNA~2.TXT", "LONGNA~1.TXT"}},  // nor one that comes later
      // Forbidden characters dropped from the alias.
      {{"a+b=c[1].txt", "x;y"}, {"ABC1~1.TXT", "XY~1"}},
      // Nothing usable left of the name.
      {{"+++", "..."}, {"~1", "~2"}},
      // Bytes that are not UTF-8, control bytes: always an alias.
      {{"bad\xff.txt", "tab\there"}, {"BAD~1.TXT", "TABHER~1"}},
      // CP437 has e-acute (0x82) but no CJK: the first keeps its own name.
      {{"caf\xc3\xa9.txt", "\xe6\x97\xa5\xe6\x9c\xac.txt"}, {"CAF\x82.TXT", "~1.TXT"}},
      // No trailing dot, no empty name or extension.
      {{"dot.", "x.y"}, {"DOT~1", "X.Y"}},
  };
  for (const Directory& directory : directories) {
    ASSERT_TRUE(std::is_sorted(directory.hostNames.begin(), directory.hostNames.end()));
    EXPECT_EQ(NamesOf(directory.hostNames), directory.dosNames) << "directory of " << directory.hostNames.front();
  }
}

TEST(DosNames, NumbersGoPastNineWithAShorterBase) {
  std::vector<std::string> hostNames;
  for (int i = 0; i < 12; ++i) hostNames.push_back("longname" + std::string(1, static_cast<char>('a' + i)) + ".txt");
  const std::vector<std::string> names = NamesOf(hostNames);
  EXPECT_EQ(names[0], "LONGNA~1.TXT");
  EXPECT_EQ(names[8], "LONGNA~9.TXT");
  EXPECT_EQ(names[9], "LONGN~10.TXT");
  EXPECT_EQ(names[11], "LONGN~12.TXT");
}

// A listing holds an alias as its number where it can (up to 65533) and
// the name itself otherwise; names handed out before are kept whatever
// they are.
TEST(DosNames, ManyAliasesOfOneBaseAndNamesKeptAsGiven) {
  std::vector<std::string> hostNames;
  for (int i = 0; i < 70000; ++i) hostNames.push_back("longname " + std::to_string(1000000 + i) + ".txt");
  const std::vector<std::string_view> views(hostNames.begin(), hostNames.end());
  std::vector<dos::ShortName> names(views.size());
  names[0] = dos::ShortName::Of("KEPT.TXT");      // neither its own name nor its alias
  names[1] = dos::ShortName::Of("LONGNA~7.TXT");  // an alias of its own, out of turn
  dos::AssignDosNames(views, names);
  EXPECT_EQ(names[0].view(), "KEPT.TXT");
  EXPECT_EQ(names[1].view(), "LONGNA~7.TXT");
  EXPECT_EQ(names[2].view(), "LONGNA~1.TXT");
  EXPECT_EQ(names[8].view(), "LONGNA~8.TXT");  // 7 is taken
  EXPECT_EQ(names.back().view(), "LO~69999.TXT");
  std::vector<std::string> sorted;
  for (const dos::ShortName& name : names) sorted.emplace_back(name.view());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "every name once";
}

// A large directory is named in parts, the likely names worked out
// ahead: the names are those of the rule, entry by entry, wherever a guess
// is wrong (an alias number taken by an own name with a tilde, a case
// twin's own name taken by the upper-case one).
TEST(DosNames, ALargeDirectoryIsNamedByTheRuleThroughout) {
  const auto alias = [](const std::string& base, unsigned number, const std::string& ext) {
    const std::string tail = "~" + std::to_string(number);
    return base.substr(0, 8 - tail.size()) + tail + "." + ext;
  };
  const auto fiveDigits = [](int i) { return std::to_string(100000 + i).substr(1); };
  std::vector<std::pair<std::string, std::string>> expected;  // host name, DOS name
  for (int i = 0; i < 30000; ++i) {
    if (i % 3 == 0) expected.emplace_back("F" + fiveDigits(i) + ".TXT", "F" + fiveDigits(i) + ".TXT");
    expected.emplace_back("f" + fiveDigits(i) + ".txt",
                          i % 3 == 0 ? alias("F" + fiveDigits(i), 1, "TXT") : "F" + fiveDigits(i) + ".TXT");
  }
  expected.emplace_back("LONGFI~3.TEX", "LONGFI~3.TEX");
  std::vector<std::string> longNames;
  for (int i = 0; i < 20000; ++i) longNames.push_back("long file name " + fiveDigits(i) + ".text");
  for (std::size_t k = 0; k < longNames.size(); ++k) {
    const auto number = static_cast<unsigned>(k + 1 < 3 ? k + 1 : k + 2);  // 3 is an own name
    expected.emplace_back(longNames[k], alias("LONGFI", number, "TEX"));
  }
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> hostNames;
  for (const auto& [hostName, dosName] : expected) hostNames.push_back(hostName);
  const std::vector<std::string> names = NamesOf(hostNames);
  ASSERT_EQ(names.size(), expected.size());
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] != expected[i].second && ++wrong <= 5) {
      ADD_FAILURE() << expected[i].first << ": " << names[i] << ", not " << expected[i].second;
    }
  }
  EXPECT_EQ(wrong, 0U);
}

// Entries with codes the test sets, as a listing holds them.
struct CodedDirectory final : dos::CodedNames {
  std::vector<std::string> hostNames;
  std::vector<dos::NameCode> codes;
  std::size_t Count() const override { return hostNames.size(); }
  std::string_view HostNameAt(std::size_t i) const override { return hostNames[i]; }
  dos::NameCode CodeAt(std::size_t i) const override { return codes[i]; }
  void SetCode(std::size_t i, dos::NameCode code) override { codes[i] = code; }
};

TEST(DosNames, GivenNamesKeepTheirFormWhateverTheAliasNumber) {
  struct Case {
    const char* given;
    dos::NameCode code;       // how the entry holds it
    unsigned numberAside = 0;  // the alias number held aside, where one is
  };
  const std::vector<Case> cases = {
      {"LO~65532.TXT", 65532},                            // the most a code holds
      {"LO~65533.TXT", dos::kAliasNumberAside, 65533},    // past it: a number aside
      {"LO~65536.TXT", dos::kAliasNumberAside, 65536},
      {"~1234567.TXT", dos::kAliasNumberAside, 1234567},   // seven digits, the most there are
      {"LO~06553.TXT", dos::kNameAside},                     // not how the alias is written
      {"KEPT.TXT", dos::kNameAside},
      {"LONGNA~1.TXT", 1},
  };
  for (const Case& c : cases) {
    CodedDirectory directory;
    directory.hostNames = {"longname 1.txt", "longname 2.txt"};
    directory.codes.assign(2, dos::kNoName);
    const dos::ShortName given = dos::ShortName::Of(c.given);
    // Given twice over another kind of name: nothing stale is left held.
    directory.Give(0, dos::ShortName::Of("LO~99999.TXT"));
    directory.Give(0, dos::ShortName::Of("OTHER.TXT"));
    directory.Give(0, given);
    EXPECT_EQ(directory.CodeAt(0), c.code) << c.given;
    EXPECT_EQ(directory.NameAt(0).view(), given.view()) << c.given;
    EXPECT_EQ(directory.asideNumbers.size(), c.numberAside != 0 ? 1U : 0U) << c.given;
    if (c.numberAside != 0 && !directory.asideNumbers.empty()) {
      EXPECT_EQ(directory.asideNumbers[0].second, c.numberAside) << c.given;
    }
    EXPECT_EQ(directory.aside.size(), c.code == dos::kNameAside ? 1U : 0U) << c.given;
    dos::AssignDosNames(directory);
    EXPECT_EQ(directory.NameAt(0).view(), given.view()) << c.given;
    EXPECT_NE(directory.NameAt(1).view(), given.view()) << c.given;
  }
}

TEST(DosNames, DoNotDependOnOtherDirectoriesOrOnCalls) {
  const std::vector<std::string> hostNames = {"Alpha Beta.txt", "alpha beta.txt", "alphabeta.txt"};
  EXPECT_EQ(NamesOf(hostNames), NamesOf(hostNames));
  EXPECT_EQ(NamesOf(hostNames), (std::vector<std::string>{"ALPHAB~1.TXT", "ALPHAB~2.TXT", "ALPHAB~3.TXT"}));
}

TEST(DosNames, EveryNameIsUniqueAndPassesTheFileNameRules) {
  std::vector<std::string> hostNames = {".hidden", "A.DOC", "a.doc", "a b", "x\x01y", "\xe2\x98\xba", "\xc0\xaf",
                                        "name.with.many.dots", "UPPER.TXT", "upper.txt", "~1", "CON"};
  for (int c = 0x21; c < 0x7f; ++c) hostNames.push_back("z" + std::string(1, static_cast<char>(c)) + "z.txt");
  std::sort(hostNames.begin(), hostNames.end());
  hostNames.erase(std::unique(hostNames.begin(), hostNames.end()), hostNames.end());
  const std::vector<std::string> names = NamesOf(hostNames);

  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "two entries share a DOS name";
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_TRUE(dos::IsValidShortName(names[i])) << names[i];
    // The file name rules give the same name back, so a listed name opens.
    std::string cut;
    ASSERT_TRUE(dos::CutToShortName(names[i], cut)) << names[i] << " from " << hostNames[i];
    EXPECT_EQ(cut, names[i]);
  }
}

TEST(DosNames, ValidShortNames) {
  for (const char* valid : {"A", "ABCDEFGH", "A.B", "ABCDEFGH.ABC", "~1", "\x82T\x82", "A-B_C.$$$"}) {
    EXPECT_TRUE(dos::IsValidShortName(valid)) << valid;
  }
  for (const char* invalid : {"", ".", "..", ".A", "A.", "ABCDEFGHI", "A.ABCD", "A.B.C", "A B", "a*", "A?",
                              "A+B", "A\\B", "A/B", "A\x7f", "A\xff", "A\x01"}) {
    EXPECT_FALSE(dos::IsValidShortName(invalid)) << invalid;
  }
}

TEST(DosNames, Cp437FormOfHostNames) {
  bool complete = false;
  EXPECT_EQ(dos::HostNameToCp437("caf\xc3\xa9", complete), "caf\x82");
  EXPECT_TRUE(complete);
  EXPECT_EQ(dos::HostNameToCp437("a\xe6\x97\xa5" "b", complete), "ab");
  EXPECT_FALSE(complete);
  EXPECT_EQ(dos::HostNameToCp437("a\xc3(b", complete), "a(b");  // a broken sequence
  EXPECT_FALSE(complete);
  EXPECT_EQ(dos::HostNameToCp437("\xc0\xaf", complete), "");  // an overlong slash
  EXPECT_FALSE(complete);
  EXPECT_EQ(dos::Cp437ToHostName("CAF\x82.TXT"), "CAF\xc3\xa9.TXT");
}

}  // namespace
