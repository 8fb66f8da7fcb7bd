// Parsing a program's options: --help, --version and the options with a value.
#include "options/program_options.h"

namespace options {

namespace {

// The argument as the message shows it: a control byte as "?", so that
// no argument sends the terminal a sequence of its own.
std::string Shown(std::string_view argument) {
  std::string shown(argument);
  // The cast matters where char is signed: bytes from 128 up, such as those of UTF-8 letters,
  // would otherwise count as below 32 and turn into "?".
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return shown;
}

// Writes the line and sets the status but stops nothing: the caller has to end the parse itself
// right after it.
void UsageError(const ProgramOptions& program, std::string_view problem, std::string_view argument,
                std::ostream& err, ParsedOptions& parsed) {
  err << program.program << ": " << problem << " '" << Shown(argument) << "'; see '" << program.program
      << " --help'\n";
  parsed.exitStatus = kUsageStatus;
}

// Only a to z are folded, by hand, so the result does not depend on the locale, and bytes from 128
// up have to be equal.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// The DOS switch ("/X") that a command line's first word is, if it is one:
// a slash and no other slash or backslash ("/tmp/x.bat" is a path).
std::optional<std::string_view> DosSwitch(std::string_view argument) {
  const std::string_view word = argument.substr(0, argument.find_first_of(" \t"));
  // "/C dir" gives "/C". A lone "/" is too short, and the search from position 1 skips the leading
  // slash, so "/c/d" is turned down by its second one.
  if (word.size() < 2 || word[0] != '/' || word.find_first_of("/\\", 1) != std::string_view::npos)
    return std::nullopt;
  // The answer is a view into the argument and lasts only as long as that text does.
  return word;
}

bool KnownDosSwitch(const ProgramOptions& program, std::string_view word) {
  // Reached for a first argument such as "/? more"; a bare "/?" has already been answered as help
  // in TakeOption.
  if (word == "/?") return true;
  for (std::string_view known : program.dosSwitches)
    if (SameIgnoringCase(word.substr(1), known)) return true;
  return false;
}

// "-" alone names standard input or a file in most tools: no option.
bool LooksLikeOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

const ValueOption* FindLong(const ProgramOptions& program, std::string_view name) {
  for (const ValueOption& option : program.valueOptions)
    if (option.longName == name) return &option;
  return nullptr;
}

const ValueOption* FindShort(const ProgramOptions& program, char name) {
  for (const ValueOption& option : program.valueOptions)
    if (option.shortName != 0 && option.shortName == name) return &option;
  return nullptr;
}

// One option at arguments[index]; moves index past its value. False when
// the parse has ended (help, version, error).
bool TakeOption(const ProgramOptions& program, const std::vector<std::string>& arguments,
                std::size_t& index, std::ostream& out, std::ostream& err, ParsedOptions& parsed) {
  const std::string& argument = arguments[index];
  if (argument == "--help" || (program.firstArgumentOnly && argument == "/?")) {
    out << program.usage;
    parsed.exitStatus = 0;
    return false;
  }
  if (argument == "--version") {
    out << program.program << ' ' << Version() << '\n';
    parsed.exitStatus = 0;
    return false;
  }

  const ValueOption* option = nullptr;
  std::optional<std::string> value;
  if (argument.starts_with("--")) {
    const std::string_view body = std::string_view(argument).substr(2);
    // Only the first "=" splits: "--printwd=a=b" gives the value "a=b", and "--printwd=" gives an
    // empty value, which still counts as given.
    const std::size_t equals = body.find('=');
    option = FindLong(program, body.substr(0, equals));
    if (option && equals != std::string_view::npos) value = std::string(body.substr(equals + 1));
  } else {
    // Position 1 exists, since no argument shorter than two characters gets here. "-PFILE" gives P
    // and "FILE"; "-P=FILE" keeps the sign and gives "=FILE".
    option = FindShort(program, argument[1]);
    if (option && argument.size() > 2) value = argument.substr(2);
  }
  if (!option) {
    UsageError(program, "unknown option", argument, err, parsed);
    return false;
  }
  if (!value) {
    if (index + 1 >= arguments.size()) {
      UsageError(program, "missing value for option", argument, err, parsed);
      return false;
    }
    // The next argument is the value whatever it looks like, so "-P --help" stores "--help".
    // Moving index here keeps ParseOptions from reading it a second time.
    value = arguments[++index];
  }
  // Stored under the long name whichever spelling was typed, so that Value needs one key only.
  parsed.values.emplace_back(option->longName, *value);
  return true;
}

}  // namespace

std::string_view Version() { return VORN_VERSION; }

std::optional<std::string> ParsedOptions::Value(std::string_view longName) const {
  std::optional<std::string> found;
  for (const auto& [name, value] : values)
    if (name == longName) found = value;
  return found;
}

// An argument is tried as "--", as an option, as a DOS switch and at last as an operand. Help,
// version or the first error returns at once, and the arguments after it are not looked at.
ParsedOptions ParseOptions(const ProgramOptions& program, const std::vector<std::string>& arguments,
                           std::ostream& out, std::ostream& err) {
  ParsedOptions parsed;
  bool optionsEnded = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    const bool mayBeOption = !optionsEnded && (index == 0 || !program.firstArgumentOnly);
    // Only the first "--" is dropped; once optionsEnded is set, a second one is an operand.
    if (mayBeOption && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (mayBeOption && (LooksLikeOption(argument) || (program.firstArgumentOnly && argument == "/?"))) {
      if (!TakeOption(program, arguments, index, out, err, parsed)) return parsed;
      continue;
    }
    if (mayBeOption && program.firstArgumentOnly) {
      const std::optional<std::string_view> dosSwitch = DosSwitch(argument);
      // A known switch is not consumed: it falls through to the operand check, so "/C dir" is kept
      // as one whole operand where operands are taken.
      if (dosSwitch && !KnownDosSwitch(program, *dosSwitch)) {
        UsageError(program, "unknown option", *dosSwitch, err, parsed);
        return parsed;
      }
    }
    if (!program.takesOperands) {
      UsageError(program, "unexpected argument", argument, err, parsed);
      return parsed;
    }
    parsed.operands.push_back(argument);
  }
  return parsed;
}

}  // namespace options
