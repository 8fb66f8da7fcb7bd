// A unique temporary directory for one test, removed with all it holds
// when the test ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace test_support {

// The first directory above `path` (from the root down) that users other
// than its owner may not pass through; nothing where every user may.
std::optional<std::filesystem::path> ClosedToOtherUsersAbove(const std::filesystem::path& path);

class TempDir {
 public:
  // Who must be able to reach the directory: its owner, or every user, for
  // a test that acts as an ordinary user (root's $TMPDIR may lie in a home
  // directory no one else may enter).
  enum class Reach { Owner, EveryUser };

  // A fresh directory under $TMPDIR (default /tmp); for every user, under
  // /tmp where $TMPDIR is closed to others.
  explicit TempDir(Reach reach = Reach::Owner);
  ~TempDir();  // removes it recursively
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // `relative` under the directory.
  std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

  // Writes `bytes` to `relative` (parent directories made as needed) and
  // returns its full path.
  std::filesystem::path WriteFile(std::string_view relative, std::string_view bytes) const;
  // The bytes of `relative`; empty when it does not exist.
  std::string ReadFile(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  std::filesystem::path MakeDir(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
