#include "cli/file_identity.h"

#include <sys/stat.h>

namespace velor::platform::headless {

namespace fs = std::filesystem;

namespace {

FilePlace PlaceOfStatus(const struct stat& status) {
  FilePlace place;
  place.kind = S_ISREG(status.st_mode) ? FilePlace::Kind::kRegular : FilePlace::Kind::kOther;
  place.device = status.st_dev;
  place.inode = status.st_ino;
  place.mode = status.st_mode;
  place.special = status.st_rdev;
  return place;
}

}  // namespace

fs::path SystemAbsolutePath(const fs::path& path, std::error_code& ec) {
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return {};
  fs::path result = absolute.root_path();
  for (const fs::path& part : absolute.relative_path()) {
    if (part.empty() || part == ".") continue;
    result /= part;
  }
  // "dir/" and "dir/." name the folder: keep a trailing separator so the
  // path is not taken for a file name.
  if ((!absolute.has_filename() || absolute.filename() == ".") && result.has_filename()) {
    result += "/";
  }
  return result;
}

FilePlace PlaceOfPath(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return PlaceOfStatus(status);
  FilePlace place;
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) return place;  // nowhere: the same as nothing
  // A link to a file not made yet leads where writing it would create it.
  for (int links = 0; links < 40 && fs::is_symlink(fs::symlink_status(absolute, ec)); ++links) {
    const fs::path target = fs::read_symlink(absolute, ec);
    if (ec) return place;
    absolute = target.is_absolute() ? target : absolute.parent_path() / target;
  }
  place.resolved = fs::weakly_canonical(absolute, ec);
  if (ec) return place;
  place.kind = FilePlace::Kind::kMissing;
  return place;
}

FilePlace PlaceOfDescriptor(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return {};
  return PlaceOfStatus(status);
}

}  // namespace velor::platform::headless
