// The CSV of recorded outlets: a header "frame,BOX:OUTLET,...", then one line per sample frame.
// Every value is written so that it reads back to the same float32.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "failure.h"
#include "replacing_file.h"

namespace standin::cli {

// The shortest text that reads back to the same float32 (at most 9 significant digits): "nan"
// for every NaN, "inf", "-inf", and "-0" for a negative zero.
std::string float_text(float value);
// Appends it, without building a string.
void append_float(std::string* line, float value);

class CsvWriter {
 public:
  CsvWriter() = default;
  ~CsvWriter();
  CsvWriter(const CsvWriter&) = delete;
  CsvWriter& operator=(const CsvWriter&) = delete;

  // Begins the file as named ("-" is standard output) with the header line. A named file is
  // written to a temporary file beside it, which replaces it at close().
  bool open(const std::string& file, const std::vector<std::string>& columns, Failure* failure);
  // Frames [0, frames) of one vector: columns[c][i] is column c's sample i.
  void write(const std::vector<const float*>& columns, int frames);
  // Whether a write has failed already (a full disk, a pipe whose reader has gone).
  bool failed() const { return failed_; }
  // Flushes and closes the file; false when anything could not be written, in which case the
  // named file is left as it was.
  bool finish(Failure* failure);
  // Puts the finished file in place of the named one.
  bool commit(Failure* failure);

 private:
  void flush_buffer();
  std::string file_;
  std::FILE* stream_ = nullptr;
  bool owned_ = false;
  dp::files::ReplacingFile output_;
  bool failed_ = false;
  int error_ = 0;  // errno of the failed write
  int64_t frame_ = 0;
  std::string buffer_;
};

}  // namespace standin::cli
