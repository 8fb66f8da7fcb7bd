// Failures of the console and DOS operations: a C++ exception that carries
// the DOS error number and the place in the program that called the failing
// operation. Callers put no checks after calls.
#pragma once

#include <cstdint>
#include <exception>
#include <source_location>
#include <string>
#include <string_view>

#include "dos/errors.h"

namespace console {

using dos::ErrorNumber;

// A call site as the fatal error report prints it after " at address ":
// four and four upper-case hex digits, stable from build to build (a hash
// of the source file name, and the line).
struct CallSite {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  static CallSite Of(const std::source_location& where);
  std::string ToString() const;  // "1A2B:0042"
};

class DosError : public std::exception {
 public:
  DosError(ErrorNumber number, std::source_location where);
  ErrorNumber number() const { return number_; }
  CallSite site() const { return site_; }
  const char* what() const noexcept override;

 private:
  ErrorNumber number_;
  CallSite site_;
};

[[noreturn]] void Fail(ErrorNumber number, std::source_location where);
// Fails with `number` unless it is ErrorNumber::None: for the answers of
// the DOS view.
void FailOnError(ErrorNumber number, std::source_location where);

// The error number of a C++ failure that is no DosError (thrown by the
// library, not by an operation): memory or texts used up is
// OutOfStringSpace, a host that has no resources left for a thread or a
// random source is OutOfMemory, anything else IllegalFunctionCall.
ErrorNumber ErrorNumberOf(std::exception_ptr failure);

// The message of an error number; "Unprintable error" where there is none.
std::string_view ErrorMessage(ErrorNumber number);

}  // namespace console
