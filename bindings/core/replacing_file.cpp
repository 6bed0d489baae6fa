#include "replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace dp::files {
namespace fs = std::filesystem;

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::open(const std::string& target, std::string* why) {
  discard();
  target_ = target;
  std::error_code ec;
  fs::path path(target);
  // A link is followed, so that the file it names is replaced and the link kept.
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (!ec) path = resolved;
  }
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    descriptor_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor_ < 0) {
      *why = std::strerror(errno);
      return false;
    }
    return true;
  }
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string leaf = ".";
  leaf.append(path.filename().string()).append(".partial-XXXXXX");
  const std::string pattern = (folder / leaf).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  descriptor_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (descriptor_ < 0) {
    *why = std::strerror(errno);
    return false;
  }
  temporary_ = name.data();
  target_ = path.string();
  // mkostemp makes the file private; the finished file gets the mode a newly created file
  // would have, or the mode of the file it replaces.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  mode_t mode = 0666 & ~mask;
  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0) mode = old.st_mode & 07777;
  ::fchmod(descriptor_, mode);
  return true;
}

bool ReplacingFile::commit(std::string* why) {
  if (descriptor_ < 0) {
    *why = "the file is not open";
    return false;
  }
  const int closed = ::close(descriptor_);
  descriptor_ = -1;
  if (closed != 0) {
    *why = std::strerror(errno);
    discard();
    return false;
  }
  if (temporary_.empty()) return true;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    *why = std::strerror(errno);
    discard();
    return false;
  }
  temporary_.clear();
  return true;
}

void ReplacingFile::discard() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace dp::files
