// Text files on numbered channels: open for reading (shared) or appending,
// line reads and writes through a 512-byte buffer, close, close all.
#include "console/channels.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "console/error.h"
#include "console/file_names.h"
#include "console/key_classes.h"
#include "console/program.h"
#include "console/text.h"
#include "dos/appending.h"
#include "dos/dos.h"
#include "dos/file_handles.h"
#include "terminal/keyboard.h"

namespace console {

namespace {

namespace keyboard = terminal::keyboard;

constexpr std::size_t kBufferSize = 512;
constexpr unsigned char kEndOfFileMark = 26;

struct Channel {
  FileMode mode = FileMode::Read;
  int handle = -1;
  char drive = 'C';
  std::string hostPath;  // with the drive, which file it is
  std::array<char, kBufferSize> buffer{};
  std::size_t length = 0;    // bytes in the buffer
  std::size_t position = 0;  // next byte to read from it
  bool atEnd = false;
  bool written = false;      // something went to the file since it was opened
  dos::AppendStart append;   // where this run's block began, when appending
  std::uint64_t appended = 0;  // bytes of the block written so far
  // A file that is a pipe has ended by then, however its bytes trickle.
  std::chrono::steady_clock::time_point readUntil;
};

std::map<int, Channel>& Channels() {
  static std::map<int, Channel> channels;
  return channels;
}

// A failed read or write closes the channel; what reached the disk stays.
[[noreturn]] void FailAndClose(int number, ErrorNumber error, std::source_location where) {
  auto& channels = Channels();
  if (const auto found = channels.find(number); found != channels.end()) {
    dos::CloseHandle(found->second.handle);
    channels.erase(found);
  }
  Fail(error, where);
}

Channel& Selected(int number, std::source_location where) {
  auto& channels = Channels();
  const auto found = channels.find(number);
  if (number <= 0 || found == channels.end()) Fail(ErrorNumber::BadFileNameOrNumber, where);
  return found->second;
}

// Writes out what the buffer holds. A write that fails takes the whole
// block this channel appended back out: the file is as before the open.
ErrorNumber Flush(Channel& channel) {
  if (channel.mode != FileMode::Append || channel.length == 0) return ErrorNumber::None;
  const ErrorNumber error = dos::WriteHandle(channel.handle, channel.buffer.data(), channel.length);
  channel.appended += channel.length;
  channel.length = 0;
  channel.written = true;
  if (error != ErrorNumber::None) dos::TakeBackAppend(channel.hostPath, channel.append);
  return error;
}

// Writes out the rest of a channel's block before its close.
ErrorNumber FinishBlock(Channel& channel) {
  const ErrorNumber error = Flush(channel);
  if (error != ErrorNumber::None || channel.mode != FileMode::Append) return error;
  const ErrorNumber finished = dos::FinishAppend(channel.append, channel.appended);
  if (finished != ErrorNumber::None) dos::TakeBackAppend(channel.hostPath, channel.append);
  return finished;
}

// Wakes in a row that took in nothing new after which the keyboard is no
// longer watched during a read (its buffer is full, or it has nothing to
// give): the read must not spin until its deadline.
constexpr int kIdleWakes = 3;

// While a read waits for a slow file: the break (Ctrl-C or Ctrl-Break
// typed next, or from outside) ends the program as it does at a prompt.
void BreakIfAsked() {
  if (keyboard::BreakPending()) {
    keyboard::TakeBreak();
    BreakProgram();
  }
  if (const std::optional<terminal::KeyCode> next = keyboard::PeekKey()) {
    const key_classes::ConsoleKey key = key_classes::Classify(*next);
    if (key_classes::IsBreak(*next) || (!key.extended && key.code == 3)) {
      keyboard::TakeKey();
      BreakProgram();
    }
  }
}

// Fills the channel's buffer; `got` 0 at the end of the file. The keyboard
// is watched meanwhile, so that a break ends a wait for a slow pipe.
ErrorNumber Fill(Channel& channel, std::size_t& got) {
  dos::PipeWait wait{.deadline = channel.readUntil, .alsoWatch = keyboard::WakeDescriptors()};
  std::size_t buffered = keyboard::Buffered();
  int idle = 0;
  for (;;) {
    const ErrorNumber error = dos::ReadHandle(channel.handle, channel.buffer.data(), kBufferSize, got, &wait);
    if (error != ErrorNumber::None || !wait.woken) return error;
    wait.woken = false;
    BreakIfAsked();
    idle = keyboard::Buffered() != buffered ? 0 : idle + 1;
    buffered = keyboard::Buffered();
    if (idle >= kIdleWakes || keyboard::InputEnded()) wait.alsoWatch = {-1, -1};
  }
}

// The next byte without taking it; none at the end of the file or at an
// end-of-file mark, after which the channel stays at its end.
std::optional<unsigned char> Peek(int number, Channel& channel, std::source_location where) {
  if (channel.atEnd) return std::nullopt;
  if (channel.position == channel.length) {
    std::size_t got = 0;
    const ErrorNumber error = Fill(channel, got);
    if (error != ErrorNumber::None) FailAndClose(number, error, where);
    channel.position = 0;
    channel.length = got;
    if (got == 0) {
      channel.atEnd = true;
      return std::nullopt;
    }
  }
  const auto byte = static_cast<unsigned char>(channel.buffer[channel.position]);
  if (byte == kEndOfFileMark) {
    channel.atEnd = true;
    return std::nullopt;
  }
  return byte;
}

std::optional<unsigned char> Take(int number, Channel& channel, std::source_location where) {
  const std::optional<unsigned char> byte = Peek(number, channel, where);
  if (byte) ++channel.position;
  return byte;
}

}  // namespace

bool IsOpenOnChannel(char drive, std::string_view hostPath) {
  for (const auto& [number, channel] : Channels()) {
    if (channel.drive == drive && channel.hostPath == hostPath) return true;
  }
  return false;
}

void OpenFile(std::string_view name, int channel, FileMode mode, std::source_location where) {
  const HostFileName fileName = LocateHostFile(name, where);
  const std::optional<std::string>& hostPath = fileName.host;
  auto& channels = Channels();
  if (channel <= 0) Fail(ErrorNumber::BadFileNameOrNumber, where);
  if (channels.count(channel) != 0) Fail(ErrorNumber::FileAlreadyOpen, where);
  if (mode == FileMode::Append && hostPath && IsOpenOnChannel(fileName.drive, *hostPath)) {
    Fail(ErrorNumber::FileAlreadyOpen, where);
  }

  const dos::Operation op =
      mode == FileMode::Read ? dos::Operation::OpenRead : dos::Operation::OpenAppend;
  if (!hostPath) Fail(dos::MissingDirectoryError(op), where);

  int handle = -1;
  dos::AppendStart append;
  if (mode == FileMode::Read) {
    FailOnError(dos::OpenHandle(*hostPath, dos::Access::Read, op, handle), where);
  } else {
    FailOnError(dos::OpenAppendHandle(*hostPath, append), where);
    handle = append.handle;
  }

  Channel& opened = channels[channel];
  opened.append = std::move(append);
  opened.readUntil = std::chrono::steady_clock::now() + dos::kPipeReadLimit;
  opened.mode = mode;
  opened.handle = handle;
  opened.drive = fileName.drive;
  opened.hostPath = *hostPath;
}

Text ReadFileLine(int number, std::source_location where) {
  Channel& channel = Selected(number, where);
  if (channel.mode != FileMode::Read) Fail(ErrorNumber::InputPastEndOfFile, where);

  Text line;
  bool taken = false;
  // The line's bytes with the dropped NULs: they count toward the longest
  // text, so that a file that never ends a line (a device, a FIFO) ends in
  // a failure.
  std::size_t length = 0;
  bool afterLoneLineFeed = false;
  while (const std::optional<unsigned char> byte = Take(number, channel, where)) {
    taken = true;
    switch (*byte) {
      case 0:  // NUL: dropped
        break;
      case '\r':
        // CR after a lone LF stays in the line; any other ends it, and takes
        // a LF that follows.
        if (afterLoneLineFeed) {
          line += '\r';
          afterLoneLineFeed = false;
          break;
        }
        if (Peek(number, channel, where) == '\n') ++channel.position;
        return line;
      case '\n':  // LF without CR: part of the line
        line += '\n';
        afterLoneLineFeed = true;
        break;
      default:
        line += static_cast<char>(*byte);
        afterLoneLineFeed = false;
        break;
    }
    if (++length > kMaxText) CheckTextLength(length, where);
  }
  if (!taken) Fail(ErrorNumber::InputPastEndOfFile, where);
  return line;
}

void WriteFileLine(int number, std::string_view text, std::source_location where) {
  Channel& channel = Selected(number, where);
  if (channel.mode != FileMode::Append) Fail(ErrorNumber::BadFileMode, where);
  const auto put = [&](std::string_view bytes) {
    while (!bytes.empty()) {
      if (channel.length == kBufferSize) {
        const ErrorNumber error = Flush(channel);
        if (error != ErrorNumber::None) FailAndClose(number, error, where);
      }
      const std::size_t room = std::min(bytes.size(), kBufferSize - channel.length);
      std::copy_n(bytes.data(), room, channel.buffer.data() + channel.length);
      channel.length += room;
      bytes.remove_prefix(room);
    }
  };
  put(text);
  put("\r\n");
}

void CloseFile(int number, std::source_location where) {
  auto& channels = Channels();
  const auto found = channels.find(number);
  if (found == channels.end()) return;
  const ErrorNumber error = FinishBlock(found->second);
  const bool written = found->second.written;
  dos::CloseHandle(found->second.handle);
  channels.erase(found);
  if (written) dos::InvalidateCache();
  FailOnError(error, where);
}

void CloseAllFiles(std::source_location where) {
  // Every channel is closed even when one fails; the first failure counts.
  ErrorNumber firstError = ErrorNumber::None;
  bool written = false;
  for (auto& [number, channel] : Channels()) {
    ErrorNumber error = FinishBlock(channel);
    // The disk reset: what was written goes to the disk.
    if (channel.written) {
      const ErrorNumber committed = dos::CommitHandle(channel.handle);
      if (error == ErrorNumber::None) error = committed;
      written = true;
    }
    dos::CloseHandle(channel.handle);
    if (firstError == ErrorNumber::None) firstError = error;
  }
  Channels().clear();
  if (written) dos::InvalidateCache();
  FailOnError(firstError, where);
}

void CloseAllChannelsQuietly() {
  for (auto& [number, channel] : Channels()) {
    FinishBlock(channel);
    dos::CloseHandle(channel.handle);
  }
  Channels().clear();
}

}  // namespace console
