// DosError and the failure calls: the error number and the caller's place, raised.
#include "console/error.h"

#include <array>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace console {

namespace {

// The messages of the error numbers that the programs can meet.
constexpr std::array<std::pair<ErrorNumber, std::string_view>, 17> kMessages{{
    {ErrorNumber::IllegalFunctionCall, "Illegal function call"},
    {ErrorNumber::OutOfMemory, "Out of memory"},
    {ErrorNumber::OutOfStringSpace, "Out of string space"},
    {ErrorNumber::StringFormulaTooComplex, "String formula too complex"},
    {ErrorNumber::BadFileNameOrNumber, "Bad file name or number"},
    {ErrorNumber::FileNotFound, "File not found"},
    {ErrorNumber::BadFileMode, "Bad file mode"},
    {ErrorNumber::FileAlreadyOpen, "File already open"},
    {ErrorNumber::DiskFull, "Disk full"},
    {ErrorNumber::InputPastEndOfFile, "Input past end of file"},
    {ErrorNumber::BadFileName, "Bad file name"},
    {ErrorNumber::TooManyFiles, "Too many files"},
    {ErrorNumber::DeviceUnavailable, "Device unavailable"},
    {ErrorNumber::PermissionDenied, "Permission denied"},
    {ErrorNumber::AdvancedFeatureUnavailable, "Advanced feature unavailable"},
    {ErrorNumber::PathFileAccessError, "Path/File access error"},
    {ErrorNumber::PathNotFound, "Path not found"},
}};

// Must stay a literal like the table's texts: what() hands out its data() as a C string.
constexpr std::string_view kUnprintable = "Unprintable error";

// The file name without its directories, so that the numbering does not
// depend on where the sources were checked out.
std::string_view BaseName(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// FNV-1a, folded to 16 bits: a stable number for a source file.
std::uint16_t FileNumber(std::string_view name) {
  // The starting value and the multiplier decide every printed segment, so changing either
  // renumbers all source files.
  std::uint32_t hash = 2166136261u;
  // Taken as unsigned, a byte above 127 is not sign-extended into the upper bits of the hash.
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 16777619u;
  }
  // Both halves count: 0x12345678 gives 0x1234 ^ 0x5678 = 0x444C.
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

}  // namespace

CallSite CallSite::Of(const std::source_location& where) {
  CallSite site;
  site.segment = FileNumber(BaseName(where.file_name()));
  site.offset = static_cast<std::uint16_t>(where.line() & 0xFFFFu);
  return site;
}

std::string CallSite::ToString() const {
  // Four digits, a colon, four digits and the NUL fill it exactly; the 16-bit fields can't print
  // wider.
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(segment),
                static_cast<unsigned>(offset));
  return text;
}

DosError::DosError(ErrorNumber number, std::source_location where)
    : number_(number), site_(CallSite::Of(where)) {}

// The messages are literals, so their bytes end in a NUL.
const char* DosError::what() const noexcept { return ErrorMessage(number_).data(); }

void Fail(ErrorNumber number, std::source_location where) { throw DosError(number, where); }

void FailOnError(ErrorNumber number, std::source_location where) {
  if (number != ErrorNumber::None) Fail(number, where);
}

// Rethrows the exception to sort it by type, so `failure` must not be null. A DosError keeps its
// own number, but its call site is not passed on.
ErrorNumber ErrorNumberOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const DosError& error) {
    return error.number();
  } catch (const std::bad_alloc&) {
    return ErrorNumber::OutOfStringSpace;
  } catch (const std::length_error&) {
    return ErrorNumber::OutOfStringSpace;  // a text longer than the library can hold
  } catch (const std::system_error& error) {
    // The portable condition lets the host's own code, such as EAGAIN, be compared with std::errc
    // values.
    const std::error_condition condition = error.code().default_error_condition();
    const bool noResources = condition == std::errc::not_enough_memory ||
                             condition == std::errc::resource_unavailable_try_again;
    return noResources ? ErrorNumber::OutOfMemory : ErrorNumber::IllegalFunctionCall;
  } catch (...) {
    return ErrorNumber::IllegalFunctionCall;
  }
}

std::string_view ErrorMessage(ErrorNumber number) {
  for (const auto& [code, message] : kMessages) {
    if (code == number) return message;
  }
  // ErrorNumber::None has no entry either, so it ends here too.
  return kUnprintable;
}

}  // namespace console
