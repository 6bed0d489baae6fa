/*
 * Turns recorded vectors into CSV text for a named file or standard output. Rows gather in buffer_
 * and go to the stream in large pieces. The calls run open, write once per vector, finish, then
 * commit: finish pushes out the last rows and reports the first write error met on the way, and
 * only commit puts the new file in place of the named one.
 */
#include "csv_writer.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace standin::cli {
namespace {

constexpr size_t flush_size = 1 << 16;

// A header field, quoted when a box name holds a comma, a quote or a line break.
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // A quote inside is doubled: a "b" comes out as "a ""b""".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

void append_float(std::string* line, float value) {
  if (std::isnan(value)) {
    line->append("nan");
    return;
  }
  // std::to_chars without a format gives the shortest text that reads back exactly; it writes
  // "inf", "-inf" and "-0" as such.
  char text[32];
  // to_chars adds no terminating zero, so result.ptr is what marks the end of the text.
  const auto result = std::to_chars(text, text + sizeof text, value);
  line->append(text, result.ptr);
}

std::string float_text(float value) {
  std::string text;
  append_float(&text, value);
  return text;
}

CsvWriter::~CsvWriter() {
  // Reached with an open stream only when finish() was not called; rows still in buffer_ are then
  // dropped.
  if (stream_ && owned_) std::fclose(stream_);
}

bool CsvWriter::open(const std::string& file, const std::vector<std::string>& columns,
                     Failure* failure) {
  file_ = file;
  if (file == "-") {
    stream_ = stdout;
  } else {
    std::string why;
    if (!output_.open(file, &why)) {
      *failure = unusable(file + ": cannot write the CSV file: " + why);
      return false;
    }
    // The stream gets a descriptor of its own; output_ closes its one at commit.
    stream_ = ::fdopen(::dup(output_.descriptor()), "wb");
    if (!stream_) {
      *failure = unusable(file + ": cannot write the CSV file: " + std::strerror(errno));
      output_.discard();
      return false;
    }
    owned_ = true;
  }
  buffer_ = "frame";
  for (const std::string& column : columns) {
    buffer_ += ',';
    buffer_ += csv_field(column);
  }
  buffer_ += '\n';
  return true;
}

void CsvWriter::write(const std::vector<const float*>& columns, int frames) {
  char number[24];
  for (int i = 0; i < frames; ++i) {
    // frame_ lives across calls, so after a first vector of 64 frames the next one starts at 64.
    const auto result = std::to_chars(number, number + sizeof number, frame_++);
    buffer_.append(number, result.ptr);
    for (const float* column : columns) {
      buffer_ += ',';
      append_float(&buffer_, column[i]);
    }
    buffer_ += '\n';
  }
  if (buffer_.size() >= flush_size) flush_buffer();
}

// After a failure nothing more is written, but the buffer is still emptied, so a long render does
// not make it grow.
void CsvWriter::flush_buffer() {
  if (!buffer_.empty() && !failed_ &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size()) {
    failed_ = true;
    error_ = errno;
  }
  buffer_.clear();
}

bool CsvWriter::finish(Failure* failure) {
  if (!stream_) return true;
  flush_buffer();
  if (std::fflush(stream_) != 0 && !failed_) {
    failed_ = true;
    error_ = errno;
  }
  // fclose comes before the test of failed_, so the stream is closed even after an earlier error,
  // whose errno is kept.
  if (owned_ && std::fclose(stream_) != 0 && !failed_) {
    failed_ = true;
    error_ = errno;
  }
  stream_ = nullptr;
  if (!failed_) return true;
  output_.discard();
  if (error_ == EPIPE)
    *failure = unusable(file_ + ": the CSV could not be written completely: the reader of the " +
                        "pipe closed it (broken pipe)");
  else
    *failure = unusable(file_ + ": the CSV could not be written completely");
  return false;
}

bool CsvWriter::commit(Failure* failure) {
  std::string why;
  if (!owned_ || output_.commit(&why)) return true;
  *failure = unusable(file_ + ": the CSV could not be written completely: " + why);
  return false;
}

}  // namespace standin::cli
