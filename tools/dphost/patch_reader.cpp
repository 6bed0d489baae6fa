/*
 * Turns the JSON text of a patch into a flat list of patchers, each with its boxes, its lines and
 * its maps from id and varname to a box's position. The text is checked for size and bracket depth
 * and has its numbers repaired before the JSON library parses it. A reader then walks the patchers
 * recursively; subpatchers, whether held in a box or read from another file, join the same list
 * and count towards the same limits. Once the walk has succeeded, the patchers are put in load
 * order and their boxes numbered along it. The first failure ends the reading with one message.
 */
#include "patch_reader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <unordered_map>
#include <nlohmann/json.hpp>

#include "runtime.h"

namespace standin::cli {
namespace {

using nlohmann::json;

// A box id: text, or a whole number, which names the box as its decimal text ("id": 5 is
// the box "5").
bool read_id(const json& value, std::string* id) {
  if (value.is_string()) {
    *id = value.get<std::string>();
    return true;
  }
  // Unsigned is tested before integer because the library counts an unsigned number as an integer
  // too; an id above the int64 range would come out negative if read the other way.
  if (value.is_number_unsigned()) {
    *id = std::to_string(value.get<uint64_t>());
    return true;
  }
  if (value.is_number_integer()) {
    *id = std::to_string(value.get<int64_t>());
    return true;
  }
  return false;
}

// [box id, number] as a patchline's "source" or "destination" holds it.
bool read_end(const json& end, std::string* id, int* number) {
  if (!end.is_array() || end.size() != 2 || !end[1].is_number_integer()) return false;
  // An unsigned number above the int64 range turns negative here, so the range check refuses it as
  // well.
  const auto n = end[1].get<int64_t>();
  // The upper bound also keeps the cast to int below exact. Both outputs stay untouched when the
  // pair is refused.
  if (n < 0 || n > 100000) return false;
  if (!read_id(end[0], id)) return false;
  *number = static_cast<int>(n);
  return true;
}

// Takes a plain number or the first element of a list, so 64 and [64, 0] both give 64. A boolean
// gives no value, which is why is_on looks for one itself.
std::optional<double> number_in(const json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  const json& value = *found;
  if (value.is_number()) return value.get<double>();
  if (value.is_array() && !value.empty() && value[0].is_number()) return value[0].get<double>();
  return std::nullopt;
}

// A number decides first (0 is off, 1 or [1] is on), then a boolean. A missing key or a value of
// another kind is off.
bool is_on(const json& object, const char* key) {
  const std::optional<double> value = number_in(object, key);
  if (value) return *value != 0;
  const auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

// The value a number box or toggle has at load: its parameter's initial value, where that is
// enabled, kept in the box itself or in its saved attribute attributes.
std::optional<double> initial_value(const json& b) {
  // The box's own flag comes first: once it is on, the answer is the box's own value, even if that
  // is missing, and the saved attributes are not consulted.
  if (is_on(b, "parameter_initial_enable")) return number_in(b, "parameter_initial");
  const auto saved = b.find("saved_attribute_attributes");
  if (saved == b.end() || !saved->is_object()) return std::nullopt;
  const auto valueof = saved->find("valueof");
  if (valueof == saved->end() || !valueof->is_object()) return std::nullopt;
  if (is_on(*valueof, "parameter_initial_enable")) return number_in(*valueof, "parameter_initial");
  return std::nullopt;
}


// The deepest nesting of brackets, outside strings, up to the first place it passes `limit`.
int json_depth(const std::string& content, int limit) {
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : content) {
    // Brackets inside a string are text and do not count. An escaped character is skipped, so the
    // quote in "a\"[" does not end the string and its bracket is not counted.
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
      // Stops at the first bracket too deep, so the result is at most limit + 1: with a limit of
      // 2, "[[[[" returns 3 after three characters.
      if (deepest > limit) return deepest;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

// Files written by the host's version 5.0 write some numbers with nothing after the point
// ("81."), which JSON does not allow: a 0 is put after each such point outside strings.
std::string with_whole_numbers(const std::string& content) {
  // False beyond the end of the text, so a point that is the last character also gets its 0.
  auto digit = [&](size_t k) { return k < content.size() && content[k] >= '0' && content[k] <= '9'; };
  std::string fixed;
  fixed.reserve(content.size());
  bool in_string = false, escaped = false;
  for (size_t k = 0; k < content.size(); ++k) {
    const char c = content[k];
    fixed += c;
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '.' && k > 0 && digit(k - 1) && !digit(k + 1)) {
      // "81.," becomes "81.0," and "1.e5" becomes "1.0e5", while "1.5" stays as it is.
      fixed += '0';
    }
  }
  return fixed;
}

// A file's content, read in pieces so that a file without an end (/dev/zero, a pipe) stops at
// the limit; false with the reason.
bool read_content(const std::string& file, std::string* content, std::string* why) {
  // The error_code form reports trouble through ec instead of throwing. A path that does not exist
  // is simply not a directory, and opening it then gives the reason.
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return *why = "a folder, not a patch file", false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return *why = "cannot open the file", false;
  char piece[1 << 16];
  while (in) {
    in.read(piece, sizeof piece);
    // The last read is usually short and sets the fail state, so the bytes it did deliver are
    // appended before the loop tests the stream. The text is added to what content holds, so
    // callers pass an empty string.
    content->append(piece, static_cast<size_t>(in.gcount()));
    // Tested after each piece, so an endless file costs at most one piece more than the limit.
    if (content->size() > PatchLimits::file_bytes)
      return *why = "larger than " + std::to_string(PatchLimits::file_bytes >> 20) +
                    " MB, the most dphost reads",
             false;
  }
  // Reaching the end of the file also ends the loop and is normal; only bad() marks a real read
  // error.
  if (in.bad()) return *why = "cannot read the file", false;
  return true;
}

// A patch's JSON document, checked for its depth first; false with the reason.
bool parse_document(const std::string& content, json* document, std::string* why) {
  // Tested here too because parse_patch accepts content that did not come through read_content.
  if (content.size() > PatchLimits::file_bytes)
    return *why = "larger than " + std::to_string(PatchLimits::file_bytes >> 20) +
                  " MB, the most dphost reads",
           false;
  if (json_depth(content, PatchLimits::json_depth) > PatchLimits::json_depth)
    return *why = "brackets nested more than " + std::to_string(PatchLimits::json_depth) +
                  " deep, the most dphost reads",
           false;
  try {
    *document = json::parse(with_whole_numbers(content));
  } catch (const json::exception& e) {
    // Not only syntax errors: a number beyond the double range (1e400) is refused too, with
    // an out_of_range error. The library's message starts with its own error code; the rest
    // says where and why.
    std::string what = e.what();
    const size_t code_end = what.find("] ");
    if (code_end != std::string::npos) what.erase(0, code_end + 2);
    return *why = "not a JSON patch: " + what, false;
  }
  // The order of the tests matters: operator[] on a document that is not const would add a missing
  // "patcher" as null, and would throw on a document that is not an object.
  if (!document->is_object() || !document->contains("patcher") ||
      !(*document)["patcher"].is_object())
    return *why = "not a patch: no top-level \"patcher\" object", false;
  return true;
}

// The words of a box's text with #1 to #9 replaced by an abstraction's arguments (0 for one
// the box does not give).
std::string with_arguments(const std::string& text, const std::vector<std::string>& arguments) {
  std::string out;
  for (size_t k = 0; k < text.size(); ++k) {
    // Only # followed by 1 to 9 is replaced; "#0" and a lone # stay. With the arguments 440 and 2,
    // "osc~ #1 #3" becomes "osc~ 440 0".
    if (text[k] == '#' && k + 1 < text.size() && text[k + 1] >= '1' && text[k + 1] <= '9') {
      const size_t n = static_cast<size_t>(text[k + 1] - '1');
      out += n < arguments.size() ? arguments[n] : "0";
      // Skips the digit. The inserted argument is not scanned again, so a "#2" inside an argument
      // stays as text.
      ++k;
    } else {
      out += text[k];
    }
  }
  return out;
}

// A JSON value as box text: a string as it is, a number as the host writes it, a list as its
// elements joined by spaces.
std::string as_text(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  // Integers come before the general number case, which would match them too and print large ones
  // with an exponent.
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  if (value.is_number()) {
    char text[64];
    // Nine significant digits are enough to tell any two 32-bit floats apart, and trailing zeros
    // are dropped: 0.50 gives "0.5" and 2.0 gives "2".
    std::snprintf(text, sizeof text, "%.9g", value.get<double>());
    return text;
  }
  if (value.is_array()) {
    std::string joined;
    // Nested lists are flattened: [1, [2, "a"]] gives "1 2 a". The recursion is bounded by the
    // depth check made before parsing.
    for (const json& element : value) joined += (joined.empty() ? "" : " ") + as_text(element);
    return joined;
  }
  // Booleans, null and objects have no text form here.
  return "";
}

// Walks one patch from its top patcher down. A single reader must serve the whole walk, because
// the line count, the stack of files and the parsed documents are shared by all the nested
// patchers. The patch's box_count must be zero when the walk starts.
class Reader {
 public:
  Reader(Patch* patch, Failure* failure, bool read_files)
      : patch_(patch), failure_(failure), read_files_(read_files) {
    // The patch itself is the bottom entry and stays there, so files_.back() is valid throughout
    // the walk.
    files_.push_back({patch->file, {}});
  }

  // Returns false so that a caller can report and leave in one statement. Inside an abstraction
  // the message names both files, as in "voice.maxpat (in main.maxpat)".
  bool fail(const std::string& message) {
    std::string where = patch_->file;
    if (files_.size() > 1) where = files_.back().file + " (in " + patch_->file + ")";
    *failure_ = unusable(where + ": " + message);
    return false;
  }

  // Reads one patcher's boxes, then its lines, and recurses through read_box for the patchers
  // inside. A missing "boxes" or "lines" counts as an empty list; one of another type is a
  // failure.
  bool read_patcher(const json& patcher, Patcher* into) {
    // A named const value, so that both arms of the choices below are const lvalues and the
    // references bind to the lists without copying them.
    const json empty = json::array();
    const json& boxes = patcher.contains("boxes") ? patcher["boxes"] : empty;
    const json& lines = patcher.contains("lines") ? patcher["lines"] : empty;
    const std::string whose =
        into->path.empty() ? "the patcher's" : "subpatcher " + into->path + "'s";
    if (!boxes.is_array()) return fail(whose + " \"boxes\" is not a list");
    if (!lines.is_array()) return fail(whose + " \"lines\" is not a list");
    // Compared by subtraction, which cannot wrap below zero because box_count grows only after
    // this test has passed. With a limit of 100 and 90 boxes counted, a list of 11 fails.
    if (boxes.size() > PatchLimits::boxes - patch_->box_count)
      return fail("more than " + std::to_string(PatchLimits::boxes) +
                  " boxes, the most dphost reads");
    if (lines.size() > PatchLimits::lines - line_count_)
      return fail("more than " + std::to_string(PatchLimits::lines) +
                  " patchlines, the most dphost reads");
    // The whole list is counted before its boxes are read, so a patcher nested in one of them is
    // measured against what remains after its holder's full list.
    patch_->box_count += boxes.size();
    line_count_ += lines.size();

    into->boxes.reserve(boxes.size());
    for (size_t k = 0; k < boxes.size(); ++k) {
      // A successful read_box appends exactly one box to this patcher, which keeps the positions
      // stored in by_id and by_varname right.
      if (!read_box(boxes[k], k, into)) return false;
    }
    into->lines.reserve(lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
      const std::string where = "patchline " + std::to_string(k + 1) +
                                (into->path.empty() ? "" : " of subpatcher " + into->path);
      const json& entry = lines[k];
      if (!entry.is_object() || !entry.contains("patchline") || !entry["patchline"].is_object())
        return fail(where + " is not a {\"patchline\": {...}} entry");
      const json& l = entry["patchline"];
      PatchLine line;
      // Only the form of the two ends is checked here; their ids are not looked up among the
      // boxes.
      if (!l.contains("source") || !read_end(l["source"], &line.source, &line.outlet))
        return fail(where + ": its \"source\" is not a [box id, outlet] pair");
      if (!l.contains("destination") || !read_end(l["destination"], &line.destination, &line.inlet))
        return fail(where + ": its \"destination\" is not a [box id, inlet] pair");
      // The order is optional: a missing, negative or too large value is passed over without a
      // failure and the line keeps its default.
      if (const auto order = l.find("order"); order != l.end() && order->is_number_integer() &&
                                              order->get<int64_t>() >= 0 &&
                                              order->get<int64_t>() <= 100000)
        line.order = static_cast<int>(order->get<int64_t>());
      into->lines.push_back(std::move(line));
    }
    return true;
  }

 private:
  // A missing key succeeds and leaves the value as it was; only text of the wrong type or too long
  // fails.
  bool text_field(const json& b, const char* key, const std::string& id, std::string* value) {
    const auto found = b.find(key);
    if (found == b.end()) return true;
    if (!found->is_string()) return fail("box " + id + ": its \"" + key + "\" is not text");
    // Measured through a reference, so an overlong text is refused before it is copied.
    if (found->get_ref<const std::string&>().size() > PatchLimits::text_bytes)
      return fail("box " + id + ": its \"" + key + "\" is longer than " +
                  std::to_string(PatchLimits::text_bytes) + " bytes, the most dphost reads");
    *value = found->get<std::string>();
    return true;
  }

  // Reads one entry into a PatchBox, registers its names, then chooses among three ends: an
  // embedded subpatcher, a patcher from a file, or a plain box. The checks on names come before
  // the recursion, so a duplicate is reported before anything inside the box is read.
  bool read_box(const json& entry, size_t k, Patcher* into) {
    const std::string where = "box " + std::to_string(k + 1) + " of the list" +
                              (into->path.empty() ? "" : " of subpatcher " + into->path);
    if (!entry.is_object() || !entry.contains("box") || !entry["box"].is_object())
      return fail(where + " is not a {\"box\": {...}} entry");
    const json& b = entry["box"];
    PatchBox box;
    box.path = into->path;
    box.owner = into;
    if (!b.contains("id") || !(b["id"].is_string() || b["id"].is_number_integer()))
      return fail(where + " has no \"id\" text or whole number");
    if (b["id"].is_string()) {
      // The id is not known yet, so a message about it shows "?" in its place.
      if (!text_field(b, "id", into->path + "?", &box.id)) return false;
    } else {
      read_id(b["id"], &box.id);
    }
    const std::string named = into->path + box.id;
    if (!b.contains("maxclass") || !b["maxclass"].is_string())
      return fail("box " + named + " has no \"maxclass\" text");
    if (!text_field(b, "maxclass", named, &box.maxclass)) return false;
    if (const auto text = b.find("text"); text != b.end() && text->is_array()) {
      box.text_is_list = true;  // listed with the boxes dphost refuses
      box.text = as_text(*text).substr(0, PatchLimits::text_bytes);
    } else if (!text_field(b, "text", named, &box.text)) {
      return false;
    }
    // Boxes of the patch itself keep their #1 as written. Inside an abstraction the words are
    // replaced even when it was given no arguments, and subpatchers embedded in it use the same
    // arguments.
    if (!files_.back().arguments.empty() || files_.size() > 1)
      box.text = with_arguments(box.text, files_.back().arguments);
    if (!text_field(b, "varname", named, &box.varname)) return false;
    if (const auto rect = b.find("patching_rect"); rect != b.end() && rect->is_array() &&
                                                   rect->size() >= 2 && (*rect)[0].is_number() &&
                                                   (*rect)[1].is_number()) {
      box.x = (*rect)[0].get<double>();
      box.y = (*rect)[1].get<double>();
    }
    auto count = [&](const char* key) {
      const std::optional<double> n = number_in(b, key);
      // The range is tested before the cast, which would be undefined for a value int cannot hold.
      // 2 gives 2; 2.5, -3, 300 and a missing key give -1.
      return n && *n >= 0 && *n <= 256 && *n == static_cast<int>(*n) ? static_cast<int>(*n) : -1;
    };
    box.numinlets = count("numinlets");
    box.numoutlets = count("numoutlets");
    if (const auto types = b.find("outlettype"); types != b.end() && types->is_array()) {
      for (const json& t : *types) {
        if (box.outlettype.size() == 256) break;
        // An entry that is not text still takes a place, so later types keep their outlet's
        // position.
        box.outlettype.push_back(t.is_string() ? t.get<std::string>() : "");
      }
    }
    box.initial = initial_value(b);
    for (const char* key : {"size", "min", "floatoutput", "items", "mode", "attr"})
      if (const auto found = b.find(key); found != b.end() && !found->is_object())
        box.saved.emplace_back(key, as_text(*found).substr(0, PatchLimits::text_bytes));
    box.minimum = number_in(b, "minimum");
    box.maximum = number_in(b, "maximum");

    // Tested before the insertion, since emplace would silently keep the first box and drop the
    // second.
    if (into->by_id.count(box.id)) return fail("two boxes have the id " + named);
    if (!box.varname.empty() && into->by_varname.count(box.varname))
      return fail("two boxes have the varname " + into->path + box.varname);
    // The current size is the position this box will take, because each way out below that
    // succeeds appends it before another box of this patcher is read.
    into->by_id.emplace(box.id, into->boxes.size());
    if (!box.varname.empty()) into->by_varname.emplace(box.varname, into->boxes.size());

    const auto inner = b.find("patcher");
    box.holds_patcher = inner != b.end();
    // Holding a "patcher" is not enough: a box of another kind that has one is kept as a plain box
    // with holds_patcher set, and no file is sought for it.
    if (box.holds_patcher && is_subpatcher(box.maxclass, box.text)) {
      if (!inner->is_object()) return fail("box " + named + ": its \"patcher\" is not an object");
      if (into->depth + 1 > PatchLimits::subpatcher_depth)
        return fail("box " + named + ": subpatchers nested more than " +
                    std::to_string(PatchLimits::subpatcher_depth) + " deep, the most dphost reads");
      auto sub = std::make_unique<Patcher>();
      // The varname is preferred to the id: a box "obj-3" with the varname "synth" inside "main/"
      // gives the path "main/synth/".
      sub->path = into->path + (box.varname.empty() ? box.id : box.varname) + "/";
      sub->file = into->file;
      sub->parent = into;
      sub->depth = into->depth + 1;
      // Taken before the push_back below, so it is the patcher's own position in the list.
      sub->index = patch_->patchers.size();
      // The patcher lives on the heap, so this pointer, and the owner and parent pointers to it,
      // stay valid when the list grows and moves its unique_ptrs.
      Patcher* held = sub.get();
      box.inner = held;
      patch_->patchers.push_back(std::move(sub));
      into->boxes.push_back(std::move(box));
      return read_patcher(*inner, held);
    }
    if (!box.holds_patcher && read_files_) {
      std::string file;
      std::vector<std::string> arguments;
      // Cleared for each box, so that a name left from an earlier box is not recorded for this
      // one.
      missing_file_.clear();
      if (!abstraction_file(b, box, &file, &arguments)) return false;
      if (!file.empty()) return read_file_patcher(std::move(box), file, arguments, into);
      // No file was found: the bpatcher keeps the name that was sought.
      if (box.maxclass == "bpatcher") box.file = missing_file_;
    }
    into->boxes.push_back(std::move(box));
    return true;
  }

  // The file an abstraction box or a file bpatcher is read from ("" for none), and the
  // arguments its #1 to #9 take.
  bool abstraction_file(const json& b, const PatchBox& box, std::string* file,
                        std::vector<std::string>* arguments) {
    // A box that needs no file, or whose file is not found, is no failure here: the result is true
    // with an empty file.
    std::string name;
    if (box.maxclass == "bpatcher") {
      const auto found = b.find("name");
      if (found == b.end() || !found->is_string()) return true;  // refused when loaded
      name = found->get<std::string>();
      if (const auto args = b.find("args"); args != b.end() && args->is_array())
        for (const json& a : *args) arguments->push_back(as_text(a));
    } else if (box.maxclass == "newobj" && !box.text_is_list) {
      const std::vector<t_atom> atoms = parse_atoms(box.text);
      if (atoms.empty() || atoms[0].a_type != A_SYM) return true;
      const std::string word = atoms[0].a_w.w_sym->s_name;
      // Subpatchers carry their own content, and a word with a slash, such as the "/" of "/ 2", is
      // not taken as a file name.
      if (word == "p" || word == "patcher" || word.find('/') != std::string::npos) return true;
      std::string why;
      // A class dphost has wins over a patch file of the same name.
      if (find_class(word, &why)) return true;
      // "voice 440 2" looks for voice.maxpat and passes the arguments "440" and "2".
      name = word + ".maxpat";
      for (size_t k = 1; k < atoms.size(); ++k) arguments->push_back(atom_text(atoms[k]));
    } else {
      return true;
    }
    *file = find_patch_file(name);
    if (file->empty()) missing_file_ = name;  // a bpatcher's is listed with the refused boxes
    return true;
  }

  // A patch file beside the file being read, beside the patch or on the search path ("" when
  // none is there).
  std::string find_patch_file(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path given(name);
    // An absolute name is tried only where it points, not in the folders below.
    if (given.is_absolute()) return fs::is_regular_file(given, ec) ? name : "";
    // The first match wins: the folder of the file being read, then the patch's folder, then the
    // search path in its order.
    std::vector<fs::path> folders = {fs::path(files_.back().file).parent_path(),
                                     fs::path(patch_->folder)};
    for (const std::string& folder : search_paths()) folders.emplace_back(folder);
    for (const fs::path& folder : folders) {
      const fs::path candidate = folder / given;
      if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return "";
  }

  bool read_file_patcher(PatchBox box, const std::string& file,
                         const std::vector<std::string>& arguments, Patcher* into) {
    const std::string named = box.path + box.id;
    // This limit is also what ends the recursion of an abstraction that contains itself.
    if (into->depth + 1 > PatchLimits::subpatcher_depth)
      return fail("box " + named + " (" + file + "): subpatchers nested more than " +
                  std::to_string(PatchLimits::subpatcher_depth) + " deep, the most dphost reads");
    // Each file is read once, however many boxes use it.
    std::shared_ptr<const json>& document = documents_[file];
    // The map's slot is null the first time a file is met and is filled only after the document
    // has parsed. The boxes of a file used several times are still read, and counted, once per
    // use.
    if (!document) {
      std::string content, why;
      auto parsed = std::make_shared<json>();
      if (!read_content(file, &content, &why) || !parse_document(content, parsed.get(), &why))
        return fail("box " + named + ": " + file + ": " + why);
      document = std::move(parsed);
    }
    auto sub = std::make_unique<Patcher>();
    sub->path = into->path + (box.varname.empty() ? box.id : box.varname) + "/";
    sub->file = file;
    sub->parent = into;
    sub->depth = into->depth + 1;
    sub->index = patch_->patchers.size();
    Patcher* held = sub.get();
    box.inner = held;
    box.file = file;
    patch_->patchers.push_back(std::move(sub));
    into->boxes.push_back(std::move(box));
    // While the file is on the stack, its arguments, its folder and its name in messages apply to
    // the boxes read. It is removed after a failure too, by which time the message has been made.
    files_.push_back({file, arguments});
    // Reading nested files may add to documents_ meanwhile; references to an unordered_map's
    // elements survive that, and the shared_ptr keeps this document alive.
    const bool ok = read_patcher((*document)["patcher"], held);
    files_.pop_back();
    return ok;
  }

  struct FileBeingRead {
    std::string file;
    std::vector<std::string> arguments;  // for #1 to #9
  };

  Patch* patch_;
  Failure* failure_;
  bool read_files_;
  // Counts the lines of all patchers read so far, as box_count does for boxes.
  size_t line_count_ = 0;
  std::vector<FileBeingRead> files_;  // the patch, then each abstraction being read inside it
  std::string missing_file_;
  std::unordered_map<std::string, std::shared_ptr<const json>> documents_;  // by path
};

// Each subpatcher before the patcher holding it, siblings in file order.
void add_load_order(const Patch& patch, const Patcher& patcher, std::vector<size_t>* order) {
  // If the top patcher (0) holds A (1) and B (3), and A holds C (2), the order is 2, 1, 3, 0.
  for (const PatchBox& box : patcher.boxes)
    if (box.inner) add_load_order(patch, *box.inner, order);
  order->push_back(patcher.index);
}

}  // namespace

std::string first_word(const std::string& text) {
  // Leading blanks are skipped, and a comma or semicolon ends the word too: " p, x" gives "p".
  // Blank text, or text starting with a comma, gives an empty word.
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  const size_t end = text.find_first_of(" \t\r\n,;", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool is_subpatcher(const std::string& maxclass, const std::string& text) {
  if (maxclass == "bpatcher") return true;
  if (maxclass != "newobj") return false;
  // The whole word is compared, so "p synth" is a subpatcher and "pack 0 0" is not.
  const std::string word = first_word(text);
  return word == "p" || word == "patcher";
}

std::string describe_box(const PatchBox& box) {
  std::string text = "box " + box.path + box.id;
  if (box.maxclass == "newobj" || box.maxclass == "message")
    text += " \"" + box.text + "\"";
  else
    text += " (" + box.maxclass + ")";
  // The owner's file is empty for boxes of the patch itself and its embedded subpatchers, so only
  // boxes from an abstraction's file name one.
  if (box.owner && !box.owner->file.empty()) text += " in " + box.owner->file;
  return text;
}

bool read_patch(const std::string& file, Patch* patch, Failure* failure) {
  std::string content, why;
  if (!read_content(file, &content, &why)) {
    *failure = unusable(file + ": " + why);
    return false;
  }
  return parse_patch(file, content, patch, failure);
}

// The content is taken from the caller; the file's path serves for messages and for finding
// abstractions beside it. After a failure the patch may be partly filled.
bool parse_patch(const std::string& file, const std::string& content, Patch* patch,
                 Failure* failure, bool read_files) {
  patch->file = file;
  std::error_code ec;
  patch->folder = std::filesystem::absolute(std::filesystem::path(file), ec).parent_path().string();
  auto fail = [&](const std::string& message) {
    *failure = unusable(file + ": " + message);
    return false;
  };
  try {
    json document;
    std::string why;
    if (!parse_document(content, &document, &why)) return fail(why);
    patch->patchers.clear();
    // The top patcher must be in the list before the walk, which appends the others behind it and
    // so leaves it at position 0.
    patch->patchers.push_back(std::make_unique<Patcher>());
    patch->box_count = 0;
    Reader reader(patch, failure, read_files);
    // The reader has already filled in the failure, with the abstraction's file where there is
    // one.
    if (!reader.read_patcher(document["patcher"], patch->patchers.front().get())) return false;
  } catch (const std::bad_alloc&) {
    return fail("not enough memory to read the patch");
  }
  patch->load_order.clear();
  add_load_order(*patch, patch->top(), &patch->load_order);
  // The numbers run on across patchers in load order: if the first patcher in that order has 2
  // boxes and the next has 3, they get 0 to 1 and 2 to 4.
  size_t index = 0;
  for (size_t p : patch->load_order)
    for (PatchBox& box : patch->patchers[p]->boxes) box.loaded_index = index++;
  return true;
}

}  // namespace standin::cli
