// DOS error numbers, each named after its message, and the one table from
// host errors (errno) to the number that each kind of operation reports.
// Host errors stay plain ints; a DOS error number is always an ErrorNumber.
#pragma once

namespace dos {

enum class ErrorNumber : int {
  None = 0,  // success: no error
  IllegalFunctionCall = 5,
  OutOfMemory = 7,
  OutOfStringSpace = 14,
  StringFormulaTooComplex = 16,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  AdvancedFeatureUnavailable = 73,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

// The DOS error for an errno of each kind of operation.
enum class Operation { OpenRead, OpenAppend, Create, Read, Write, Delete, ChangeDir, Find, Exec };
ErrorNumber ErrorFromErrno(Operation op, int error);
// The DOS error of each kind of operation on a path whose directory does
// not exist.
ErrorNumber MissingDirectoryError(Operation op);

}  // namespace dos
