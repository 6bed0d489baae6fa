#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hires.h"
#include "runtime.h"

namespace standin {
namespace {

bool read_int(const std::string& word, int32_t* value) {
  size_t i = (word[0] == '-' || word[0] == '+') ? 1 : 0;
  if (i == word.size()) return false;
  for (size_t k = i; k < word.size(); ++k)
    if (word[k] < '0' || word[k] > '9') return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(word.c_str(), &end, 10);
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

// Decimal numbers only: "nan", "inf" and hexadecimal forms stay symbols, as a patcher expects.
bool read_float(const std::string& word, float* value) {
  bool digit = false;
  for (char c : word) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (!std::strchr("+-.eE", c)) {
      return false;
    }
  }
  if (!digit) return false;
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  if (end != word.c_str() + word.size()) return false;
  *value = static_cast<float>(v);  // beyond the float32 range this is an infinity
  return true;
}

// A word that, written plainly, a message box would take as a separator or an argument.
bool reads_as_special(const std::string& word) {
  return word == "," || word == ";" ||
         (word.size() == 2 && word[0] == '$' && word[1] >= '1' && word[1] <= '9');
}

}  // namespace

t_atom make_int(int32_t v) {
  t_atom a;
  a.a_type = A_LONG;
  a.a_w.w_long = v;
  return a;
}
t_atom make_float(float v) {
  t_atom a;
  a.a_type = A_FLOAT;
  a.a_w.w_float = v;
  return a;
}
t_atom make_symbol(const char* text) {
  t_atom a;
  a.a_type = A_SYM;
  a.a_w.w_sym = gensym(text);
  return a;
}

// As the host reads box text: a double-quoted stretch is part of one word however many spaces,
// commas or semicolons it holds, and a backslash makes the next character plain ("\\," is a
// comma inside a word, not a separator). A word with a quoted or escaped part is a symbol even
// if it reads as a number; "" alone is the empty symbol. A quoted or escaped word that plainly
// would be a separator or a message box's $1 to $9 keeps a backslash in front ("\\,", "\\$1"),
// which the message box takes off when it sends the word.
std::vector<t_atom> parse_atoms(std::string_view text) {
  std::vector<t_atom> atoms;
  std::string word;
  bool literal = false;  // the word has a quoted or escaped part
  auto flush = [&] {
    if (word.empty() && !literal) return;
    int32_t i;
    float f;
    if (literal && reads_as_special(word))
      atoms.push_back(make_symbol(("\\" + word).c_str()));
    else if (literal)
      atoms.push_back(make_symbol(word.c_str()));
    else if (read_int(word, &i))
      atoms.push_back(make_int(i));
    else if (read_float(word, &f))  // also integers beyond the int32 range
      atoms.push_back(make_float(f));
    else
      atoms.push_back(make_symbol(word.c_str()));
    word.clear();
    literal = false;
  };
  bool quoted = false;
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '\\' && k + 1 < text.size()) {
      word += text[++k];
      literal = true;
    } else if (c == '"') {
      quoted = !quoted;
      literal = true;
    } else if (quoted) {
      word += c;
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      flush();
    } else if (c == ',' || c == ';') {
      flush();
      word = c;
      atoms.push_back(make_symbol(word.c_str()));
      word.clear();
    } else {
      word += c;
    }
  }
  flush();
  return atoms;
}

}  // namespace standin
