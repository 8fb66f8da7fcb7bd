// A walk in order through a long range whose parts are worked out ahead by
// a few other threads: the parts [0, part), [part, 2 part), ... of
// [0, count) are each worked out by `work(from, to, into)` and taken in
// order. Where the range holds a few parts and the host has the cores, up
// to three are worked out at once by other threads; a part no thread works
// out is worked out by the taker when its turn comes. What is held is a
// few parts, in the same few buffers all the way, however long the range
// (`Part` a vector).
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <future>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace dos {

template <typename Part, typename Work>
class PartsAhead {
 public:
  PartsAhead(std::size_t count, std::size_t part, Work work)
      : count_(count), part_(std::max<std::size_t>(1, part)), mostAhead_(HelpersFor(count_, part_)),
        work_(std::move(work)), buffers_(mostAhead_ + 1) {
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
      // Room made here, by the taker's allocator, not by the threads'.
      buffers_[i].reserve(std::min(count_, part_));
      free_.push_back(i);
    }
  }

  // Whether a part is left to take.
  bool More() const { return takenTo_ < count_; }
  // Where the next part taken begins.
  std::size_t From() const { return takenTo_; }
  // The next part, in order; it stays as it is until the next is taken.
  const Part& Next() {
    if (current_ != kNone) free_.push_back(std::exchange(current_, kNone));
    Queue();
    const std::size_t from = takenTo_, to = std::min(count_, from + part_);
    takenTo_ = to;
    if (ahead_.empty()) {
      queuedTo_ = to;
      current_ = TakeFree();
      work_(from, to, buffers_[current_]);
      return buffers_[current_];
    }
    auto [done, buffer] = std::move(ahead_.front());
    ahead_.pop_front();
    done.get();
    current_ = buffer;
    Queue();
    return buffers_[current_];
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  static std::size_t HelpersFor(std::size_t count, std::size_t part) {
    constexpr std::size_t kFewParts = 4;
    if (count / part < kFewParts) return 0;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? std::min(3u, cores - 1) : 0;
  }

  std::size_t TakeFree() {
    const std::size_t buffer = free_.back();
    free_.pop_back();
    return buffer;
  }

  // Parts handed to other threads while there are buffers for them (the
  // taker works out a part itself only when none is ahead, and then one is
  // free).
  void Queue() {
    while (queuedTo_ < count_ && ahead_.size() < mostAhead_ && !free_.empty()) {
      const std::size_t from = queuedTo_, to = std::min(count_, from + part_);
      const std::size_t buffer = TakeFree();
      try {
        Part* const into = &buffers_[buffer];
        ahead_.emplace_back(std::async(std::launch::async, [this, from, to, into] { work_(from, to, *into); }), buffer);
      } catch (const std::system_error&) {
        free_.push_back(buffer);
        return;  // no thread to be had: the taker works it out
      }
      queuedTo_ = to;
    }
  }

  std::size_t count_, part_, mostAhead_;
  Work work_;
  std::vector<Part> buffers_;
  std::vector<std::size_t> free_;
  std::size_t current_ = kNone;
  std::size_t takenTo_ = 0, queuedTo_ = 0;
  std::deque<std::pair<std::future<void>, std::size_t>> ahead_;  // last: waited for first when done
};

}  // namespace dos
