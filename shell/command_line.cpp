// Splitting a command line into the command word and its words.
#include "shell/command_line.h"

#include <array>

#include "dos/names.h"

namespace shell {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Internal commands whose name may run straight into their argument.
constexpr std::array<std::string_view, 6> kInternalNames = {"CD", "CHDIR", "CLS", "ECHO", "EXIT", "REM"};

bool EndsInternalName(char c) {
  return std::string_view("\\/.;,=+").find(c) != std::string_view::npos;
}

}  // namespace

std::string ParameterText(const std::vector<std::string>& arguments) {
  std::string text;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ' ';
    text += arguments[i];
  }
  return text;
}

std::optional<std::string> CommandOfParameterText(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  text.remove_prefix(start);
  if (text.size() < 2 || text[0] != '/' || (text[1] != 'C' && text[1] != 'c')) return std::nullopt;
  // A third character must be a blank, so "/CDIR" is no /C, while a bare "/C" gives an empty
  // command and not nullopt.
  if (text.size() > 2 && !IsBlank(text[2])) return std::nullopt;
  text.remove_prefix(2);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return std::string(text);
}

CommandLine SplitCommandLine(std::string_view line) {
  CommandLine result;
  // The line end of a batch file line or a typed line is not part of it.
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  std::size_t i = 0;
  while (i < line.size() && (IsBlank(line[i]) || line[i] == '@')) {
    if (line[i] == '@') result.silent = true;
    ++i;
  }
  std::size_t end = i;
  bool inQuotes = false;
  // Blanks inside quotes do not end the word; a quote left open takes in the rest of the line.
  while (end < line.size() && (inQuotes || !IsBlank(line[end]))) {
    if (line[end] == '"') inQuotes = !inQuotes;
    ++end;
  }
  std::string_view word = line.substr(i, end - i);
  const std::string upper = dos::UpperAscii(word);
  for (std::string_view name : kInternalNames) {
    // The size test keeps the look at the next character in range; a plain "CD" needs no cut. For
    // "CD\MENU" the cut falls after two characters and leaves "\MENU" as the tail, while "CDX"
    // stays one word.
    if (upper.size() > name.size() && upper.compare(0, name.size(), name) == 0 &&
        EndsInternalName(upper[name.size()])) {
      end = i + name.size();
      word = line.substr(i, name.size());
      break;
    }
  }
  // Quotes are dropped from the name only; the tail keeps them, because SplitWords needs them to
  // group blanks.
  for (char c : word) {
    if (c != '"') result.name += c;
  }
  result.tail = std::string(line.substr(end));
  return result;
}

std::vector<std::string> SplitWords(std::string_view tail) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool inQuotes = false;
  for (char c : tail) {
    // A quote may open or close in the middle of a word: a" "b gives the single word "a b".
    if (c == '"') {
      inQuotes = !inQuotes;
      inWord = true;  // "" is an empty word
    } else if (IsBlank(c) && !inQuotes) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  // The last word may have no blank after it to push it; a word whose quote was left open ends
  // here too.
  if (inWord) words.push_back(word);
  return words;
}

}  // namespace shell
