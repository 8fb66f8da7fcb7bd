// The input sources of a real run: the terminal's bytes through the key
// decoder, or a redirected standard input whose every byte is a key. Both
// also take the signal notes (Ctrl-Break, resize) and block in poll() only.
#pragma once

#include <functional>
#include <utility>

#include "terminal/input.h"
#include "terminal/key_decoder.h"

namespace terminal {

// What the sources ask of the terminal layer above them, and tell it.
struct InputHooks {
  // Before the program waits: what the user should see goes out first.
  std::function<void()> beforeWait;
  // The terminal changed size or came back from a stop (`continued`), so
  // it must be drawn again.
  std::function<void(bool continued)> repaint;
  // The terminal has answered the keyboard protocol query.
  std::function<void()> keyboardProtocol;
};

// Milliseconds for poll() until `until` (none: -1, for ever), rounded up
// so the wait never ends early and spins.
int PollTimeout(std::optional<TimePoint> until, TimePoint now);

// Output for the user went out (the terminal layer says so with each
// write): what the user typed after seeing it may be there now.
void NoteOutputSent();

// Shared by both sources: the frame goes out before any wait, signal notes
// come in, and the end of input stays ended. One key costs one poll() that
// waits and one read(); a look without waiting straight after a read that
// emptied the terminal, with no output sent since, asks the kernel nothing
// (the next look or wait does). A failing poll() other than EINTR ends the
// input.
class PolledInput : public InputSource {
 public:
  PolledInput(int fd, InputHooks hooks);
  void Read(bool wait, std::optional<TimePoint> deadline, std::vector<InputEvent>& out) final;
  TimePoint Now() override { return Clock::now(); }
  int Descriptor() const final { return fd_; }

 protected:
  // Bytes that arrived at `now`.
  virtual void Take(std::string_view bytes, TimePoint now, std::vector<InputEvent>& out) = 0;
  // A time at which the source wants to be asked again, however long the
  // caller waits (the key decoder's Esc timeout).
  virtual std::optional<TimePoint> OwnDeadline() const { return std::nullopt; }
  virtual void Expire(TimePoint, std::vector<InputEvent>&) {}

  const InputHooks& Hooks() const { return hooks_; }

 private:
  void TakeSignalNotes(std::vector<InputEvent>& out);
  void ExpireTraced(TimePoint now, std::vector<InputEvent>& out);
  void End(std::vector<InputEvent>& out);

  int fd_;
  InputHooks hooks_;
  bool ended_ = false;
  bool wakeUsable_ = true;   // the signal pipe can be polled
  bool justEmptied_ = false; // the last read took all there was
  unsigned long outputAtRead_ = 0;  // NoteOutputSent's count then
};

// The terminal: bytes through the key decoder.
class TerminalInput final : public PolledInput {
 public:
  TerminalInput(int fd, InputHooks hooks) : PolledInput(fd, std::move(hooks)) {}
  KeyDecoder& Decoder() { return decoder_; }

 private:
  void Take(std::string_view bytes, TimePoint now, std::vector<InputEvent>& out) override;
  std::optional<TimePoint> OwnDeadline() const override { return decoder_.Deadline(); }
  void Expire(TimePoint now, std::vector<InputEvent>& out) override { decoder_.Expire(now, out); }

  KeyDecoder decoder_;
};

// Redirected standard input: every byte is the key of that character, but
// for line ends: CR, LF and CR LF are each one Enter, so that text made on
// this system (LF) answers a line just as DOS text (CR LF) does.
class StdinBytes final : public PolledInput {
 public:
  StdinBytes(int fd, InputHooks hooks) : PolledInput(fd, std::move(hooks)) {}

 private:
  void Take(std::string_view bytes, TimePoint now, std::vector<InputEvent>& out) override;
  bool afterCarriageReturn_ = false;
};

}  // namespace terminal
