// An output file that replaces its target only once it is complete. The data goes to a
// temporary file in the target's folder; commit() renames it over the target, and a file that
// is never committed (a failed render, a full disk, an exception) is removed, so the file that
// was there before stays as it was.
#pragma once

#include <string>

namespace dp::files {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file for `target`. A target that exists and is not a regular file
  // (a terminal, a pipe, /dev/null) is written directly, as it cannot be replaced. False, with
  // the reason in *why, when the file cannot be created.
  bool open(const std::string& target, std::string* why);
  // The descriptor to write to (open for writing, and for reading back, as libsndfile needs).
  int descriptor() const { return descriptor_; }
  // Closes the descriptor and renames the temporary file over the target. False, with the
  // reason in *why, when either fails; the target is then left as it was.
  bool commit(std::string* why);
  // Closes and removes the temporary file without touching the target.
  void discard();

 private:
  std::string target_;
  std::string temporary_;  // empty when writing the target directly
  int descriptor_ = -1;
};

}  // namespace dp::files
