/*
 * Makes a uniquely named directory, offers file helpers that resolve names below it, and deletes
 * the whole tree on destruction. The constructor settles the base first, walking its parent
 * directories when other users must get in, and only then creates the directory. Creating and
 * writing report failure by throwing, while the destructor passes an error_code to its filesystem
 * calls and lets cleanup fail quietly.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace test_support {

namespace fs = std::filesystem;

std::optional<fs::path> ClosedToOtherUsersAbove(const fs::path& path) {
  const fs::path absolute = fs::absolute(path).lexically_normal();
  const fs::path parts = absolute.relative_path();
  fs::path dir = absolute.root_path();
  for (const fs::path& part : parts) {
    std::error_code ec;
    // Tests dir before adding the next part, so the last part is never tested: for /a/b/x these
    // are /, /a and /a/b.
    if ((fs::status(dir, ec).permissions() & fs::perms::others_exec) == fs::perms::none) return dir;
    dir /= part;
  }
  return std::nullopt;
}

TempDir::TempDir(Reach reach) {
  const char* tmpdir = std::getenv("TMPDIR");
  fs::path base = tmpdir && *tmpdir ? tmpdir : "/tmp";
  // The base itself must let others through, as must every directory above it.
  if (reach == Reach::EveryUser && ClosedToOtherUsersAbove(base / "x")) base = "/tmp";
  std::string pattern = base.string() + "/vorn-test-XXXXXX";
  // mkdtemp fills in the X's in place, so pattern holds the real name only afterwards.
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may leave read-only directories behind; make them writable so
  // that everything can go.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it); it.increment(ec)) {
    // Setting permissions follows links, so a link to a directory outside the tree must be left
    // out. The change comes before the iterator steps into the directory.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

fs::path TempDir::WriteFile(std::string_view relative, std::string_view bytes) const {
  const fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

std::string TempDir::ReadFile(std::string_view relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempDir::Exists(std::string_view relative) const {
  std::error_code ec;
  return fs::exists(path_ / relative, ec);
}

fs::path TempDir::MakeDir(std::string_view relative) const {
  const fs::path dir = path_ / relative;
  fs::create_directories(dir);
  return dir;
}

}  // namespace test_support
