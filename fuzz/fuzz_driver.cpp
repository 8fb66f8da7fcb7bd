// A stand-in for libFuzzer where the compiler has none: runs the target over
// each file named on the command line, or, with none, over random inputs
// (`--runs N`, `--seed S`).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Returns 1 only when the file cannot be opened; a failed check in the target aborts the whole
// process, so later files are not run.
int RunFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 1;
  }
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 10000;
  unsigned long seed = 1;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    // An option needs a value after it: "--runs" as the last argument falls through and is taken
    // for a file name.
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::strtol(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = std::strtoul(argv[++i], nullptr, 10);
    } else {
      files.push_back(argv[i]);
    }
  }
  // Named files replace the random runs, so the run count and seed then have no effect.
  if (!files.empty()) {
    int failures = 0;
    for (const char* file : files) failures += RunFile(file);
    return failures ? 1 : 0;
  }
  // The same seed and run count give the same inputs again, so a failing random run can be
  // repeated.
  std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
  std::vector<std::uint8_t> input;
  for (long run = 0; run < runs; ++run) {
    // Lengths run from 0 to 4095, the empty input included. The buffer is reused, but every byte
    // is overwritten below.
    input.resize(random() % 4096);
    for (std::uint8_t& byte : input) byte = static_cast<std::uint8_t>(random());
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("%ld random inputs, seed %lu: no fault\n", runs, seed);
  return 0;
}
