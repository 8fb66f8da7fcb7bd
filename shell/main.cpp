// vorncmd: the command interpreter that the programs start through
// COMSPEC. "vorncmd /C command" runs the command and ends with its exit
// status; without /C it reads command lines from standard input.
#include <iostream>
#include <string>
#include <vector>

#include "shell/interpreter.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return shell::RunInterpreter(arguments, std::cin);
}
