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
  // With keep_extension the temporary file ends in the target's extension
  // (.NAME.partial-XXXXXX.wav), for a writer that picks its format by the name.
  bool open(const std::string& target, std::string* why, bool keep_extension = false);
  // The file being written: the temporary file, or the target written directly.
  const std::string& path() const { return temporary_.empty() ? target_ : temporary_; }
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
  int slot_ = -1;  // in the list of temporary files remove_temporary_files() removes
};

// Removes every temporary file not yet committed or discarded. Safe in a signal handler (it
// only unlinks names kept in fixed storage): a program ended by a signal leaves no
// .NAME.partial-XXXXXX file behind.
void remove_temporary_files();

}  // namespace dp::files
