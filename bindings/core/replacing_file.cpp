#include "replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace dp::files {
namespace fs = std::filesystem;
namespace {

// The temporary files alive, in storage a signal handler may read: a slot is claimed (1), its
// name written, then published (2); freed (0) when the file is committed or discarded.
constexpr int temporary_slots = 64;
constexpr size_t longest_name = 4096;
struct TemporarySlot {
  std::atomic<int> state{0};
  char name[longest_name];
};
TemporarySlot slots[temporary_slots];

int keep_temporary(const std::string& name) {
  if (name.size() >= longest_name) return -1;
  for (int k = 0; k < temporary_slots; ++k) {
    int free = 0;
    if (!slots[k].state.compare_exchange_strong(free, 1)) continue;
    std::memcpy(slots[k].name, name.c_str(), name.size() + 1);
    slots[k].state.store(2);
    return k;
  }
  return -1;  // more than the slots hold: only a signal leaves this one behind
}

void forget_temporary(int slot) {
  if (slot >= 0) slots[slot].state.store(0);
}

}  // namespace

void remove_temporary_files() {
  for (TemporarySlot& slot : slots)
    if (slot.state.load() == 2) ::unlink(slot.name);
}

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::open(const std::string& target, std::string* why, bool keep_extension) {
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
  const std::string extension = keep_extension ? path.extension().string() : "";
  std::string leaf = ".";
  leaf.append(keep_extension ? path.stem().string() : path.filename().string())
      .append(".partial-XXXXXX")
      .append(extension);
  const std::string pattern = (folder / leaf).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  descriptor_ = ::mkostemps(name.data(), static_cast<int>(extension.size()), O_CLOEXEC);
  if (descriptor_ < 0) {
    *why = std::strerror(errno);
    return false;
  }
  temporary_ = name.data();
  slot_ = keep_temporary(temporary_);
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
  forget_temporary(slot_);
  slot_ = -1;
  temporary_.clear();
  return true;
}

void ReplacingFile::discard() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  forget_temporary(slot_);
  slot_ = -1;
  temporary_.clear();
}

}  // namespace dp::files
