// The plain write loop on real descriptors: everything out through short
// writes and interruptions, and where the host takes no more, how much it
// took and why, with errno as it was.
#include "terminal/plain_write.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

namespace terminal {
namespace {

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0); }
  ~Pipe() {
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
  int Capacity() const { return fcntl(fds[1], F_GETPIPE_SZ); }
};

std::string Drain(int fd, std::size_t size) {
  std::string got;
  char bytes[65536];
  while (got.size() < size) {
    const ssize_t n = read(fd, bytes, sizeof bytes);
    if (n <= 0) break;
    got.append(bytes, static_cast<std::size_t>(n));
  }
  return got;
}

std::atomic<int> g_interruptions{0};
void CountInterruption(int) { ++g_interruptions; }

// A write blocked on a full pipe is interrupted by a signal without
// SA_RESTART again and again; the loop goes on until the reader has taken
// everything.
TEST(PlainWrite, GoesOnAfterInterruptionsUntilEverythingIsOut) {
  Pipe pipe;
  struct sigaction action {}, before {};
  action.sa_handler = CountInterruption;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: write(2) fails with EINTR
  ASSERT_EQ(sigaction(SIGALRM, &action, &before), 0);
  g_interruptions = 0;
  const itimerval every5ms{{0, 5000}, {0, 5000}};
  ASSERT_EQ(setitimer(ITIMER_REAL, &every5ms, nullptr), 0);

  const std::string text(static_cast<std::size_t>(pipe.Capacity()) * 4, 'x');
  std::string got;
  std::thread reader([&] {
    // The signals go to the writer; the reader starts once it has been
    // interrupted a few times.
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
    while (g_interruptions < 3) std::this_thread::yield();
    got = Drain(pipe.fds[0], text.size());
  });
  errno = ENOTTY;
  const PlainWritten sent = PlainWrite(pipe.fds[1], text.data(), text.size());
  const int errnoAfter = errno;
  close(pipe.fds[1]);  // the reader sees the end, however much went
  pipe.fds[1] = -1;
  reader.join();
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &before, nullptr);

  EXPECT_GE(g_interruptions, 3);
  EXPECT_EQ(sent.written, text.size());
  EXPECT_EQ(sent.error, 0);
  EXPECT_EQ(got, text);
  EXPECT_EQ(errnoAfter, ENOTTY);
}

// Where the host takes no more: what it took, and its reason.
TEST(PlainWrite, SaysHowMuchWentAndWhyNoMore) {
  {
    SCOPED_TRACE("a full non-blocking pipe");
    Pipe pipe;
    fcntl(pipe.fds[1], F_SETFL, O_NONBLOCK);
    const std::string text(static_cast<std::size_t>(pipe.Capacity()) + 100, 'y');
    const PlainWritten sent = PlainWrite(pipe.fds[1], text.data(), text.size());
    EXPECT_EQ(sent.written, static_cast<std::size_t>(pipe.Capacity()));
    EXPECT_EQ(sent.error, EAGAIN);
  }
  {
    SCOPED_TRACE("a pipe nobody reads");
    Pipe pipe;
    close(pipe.fds[0]);
    pipe.fds[0] = -1;
    const auto before = std::signal(SIGPIPE, SIG_IGN);
    const PlainWritten sent = PlainWrite(pipe.fds[1], "abc", 3);
    std::signal(SIGPIPE, before);
    EXPECT_EQ(sent.written, 0u);
    EXPECT_EQ(sent.error, EPIPE);
  }
  {
    SCOPED_TRACE("a full disk");
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const PlainWritten sent = PlainWrite(full, "abc", 3);
    close(full);
    EXPECT_EQ(sent.written, 0u);
    EXPECT_EQ(sent.error, ENOSPC);
  }
  {
    SCOPED_TRACE("nothing to write");
    const PlainWritten sent = PlainWrite(-1, "", 0);
    EXPECT_EQ(sent.written, 0u);
    EXPECT_EQ(sent.error, 0);
  }
}

}  // namespace
}  // namespace terminal
