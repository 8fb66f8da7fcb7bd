// The command-line options of a program: --help and --version for every
// program, and the options that take a value ("-P FILE"). Help and version
// go to standard output with status 0; an unknown option, a missing value
// or an argument the program does not take is one line on standard error
// and status 2.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace options {

// The version of the programs, as the build sets it.
std::string_view Version();

// An option with a value: "-P FILE", "-PFILE", "--printwd FILE" and
// "--printwd=FILE".
struct ValueOption {
  char shortName = 0;         // 'P'; 0 for none
  std::string_view longName;  // "printwd"
};

struct ProgramOptions {
  std::string_view program;                // "vornarj", in messages and --version
  std::string_view usage;                  // the text --help prints
  std::vector<ValueOption> valueOptions{};
  // Only the first argument can be an option; the others are left as they
  // stand (a command line whose words may start with "-"). "/?" as the first
  // argument asks for help too, and a DOS switch ("/X") as its first word
  // must be one of `dosSwitches` ("C", either case).
  bool firstArgumentOnly = false;
  std::vector<std::string_view> dosSwitches{};
  // Whether arguments that are no options are taken (as operands); without,
  // each is a usage error.
  bool takesOperands = false;
};

struct ParsedOptions {
  // Set when the program is to end now with this status (help, version, a
  // usage error); the messages are written already.
  std::optional<int> exitStatus;
  // The value of each value option given, by long name; the last one wins.
  std::vector<std::pair<std::string, std::string>> values;
  // The arguments that are not options, in order ("--" removed).
  std::vector<std::string> operands;

  // The value given for `longName`, if any.
  std::optional<std::string> Value(std::string_view longName) const;
};

inline constexpr int kUsageStatus = 2;

ParsedOptions ParseOptions(const ProgramOptions& program, const std::vector<std::string>& arguments,
                           std::ostream& out, std::ostream& err);

}  // namespace options
