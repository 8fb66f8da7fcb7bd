// A walk in order through a long range whose parts are worked out ahead by
// a few other threads: the parts [0, part), [part, 2 part), ... of
// [0, count) are each worked out by `work(from, to)` and taken in order.
// Where the range holds a few parts and the host has the cores, up to
// three are worked out at once by other threads; a part no thread works
// out is worked out by the taker when its turn comes. What is held is a
// few parts, however long the range.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <future>
#include <system_error>
#include <thread>
#include <utility>

namespace dos {

template <typename Work>
class PartsAhead {
 public:
  using Part = decltype(std::declval<Work&>()(std::size_t{}, std::size_t{}));

  PartsAhead(std::size_t count, std::size_t part, Work work)
      : count_(count), part_(std::max<std::size_t>(1, part)), mostAhead_(HelpersFor(count_, part_)),
        work_(std::move(work)) {}

  // Whether a part is left to take.
  bool More() const { return takenTo_ < count_; }
  // Where the next part taken begins.
  std::size_t From() const { return takenTo_; }
  // The next part, in order.
  Part Next() {
    Queue();
    const std::size_t from = takenTo_, to = std::min(count_, from + part_);
    takenTo_ = to;
    if (ahead_.empty()) {
      queuedTo_ = to;
      return work_(from, to);
    }
    Part part = ahead_.front().get();
    ahead_.pop_front();
    Queue();
    return part;
  }

 private:
  void Queue() {
    while (queuedTo_ < count_ && ahead_.size() < mostAhead_) {
      const std::size_t from = queuedTo_, to = std::min(count_, from + part_);
      try {
        ahead_.push_back(std::async(std::launch::async, [this, from, to] { return work_(from, to); }));
      } catch (const std::system_error&) {
        return;  // no thread to be had: the taker works it out
      }
      queuedTo_ = to;
    }
  }

  static std::size_t HelpersFor(std::size_t count, std::size_t part) {
    constexpr std::size_t kFewParts = 4;
    if (count / part < kFewParts) return 0;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? std::min(3u, cores - 1) : 0;
  }

  std::size_t count_, part_, mostAhead_;
  Work work_;
  std::size_t takenTo_ = 0, queuedTo_ = 0;
  std::deque<std::future<Part>> ahead_;
};

}  // namespace dos
