/*
 * Takes a patch from JSON text to connected objects in a graph. read_patch loads the file and
 * hands its text to parse_patch, which checks the shape of each entry and fills the Patch;
 * load_patch then creates the objects and, once all exist, connects them. Checks that need living
 * objects, such as how many outlets a box has, wait for load_patch. Each step stops at the first
 * problem and reports it with the file's name. The LoadedBox entries point into the Patch's boxes,
 * so the Patch must outlive them and its box list must not change.
 */
#include "patch.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace dphost::cli {
namespace {

using nlohmann::json;

// Boxes that only decorate the patch: they make no object, but they keep an entry in the loaded
// list.
bool skipped(const PatchBox& box) { return box.maxclass == "comment" || box.maxclass == "panel"; }

// [box id, number] as a patchline's "source" or "destination" holds it.
bool read_end(const json& end, std::string* id, int* number) {
  // A number written as 1.0 is a float to the JSON library and is refused here.
  if (!end.is_array() || end.size() != 2 || !end[0].is_string() || !end[1].is_number_integer())
    return false;
  const auto n = end[1].get<int64_t>();
  // The range is checked before the cast to int, which could otherwise change the number. Later
  // code relies on ports not being negative.
  if (n < 0 || n > 100000) return false;
  *id = end[0].get<std::string>();
  *number = static_cast<int>(n);
  return true;
}

// Tells the user which ports exist: a count of 3 gives "its outlets are 0 to 2".
std::string ports(const char* kind, int count) {
  if (count == 0) return std::string("it has no ") + kind + "s";
  if (count == 1) return std::string("its only ") + kind + " is 0";
  return std::string("its ") + kind + "s are 0 to " + std::to_string(count - 1);
}

}  // namespace

std::string describe_box(const PatchBox& box) {
  std::string text = "box " + box.id;
  if (box.maxclass == "newobj" || box.maxclass == "message")
    text += " \"" + box.text + "\"";
  else
    text += " (" + box.maxclass + ")";
  return text;
}

bool read_patch(const std::string& file, Patch* patch, Failure* failure) {
  auto fail = [&](const std::string& message) {
    *failure = unusable(file + ": " + message);
    return false;
  };
  std::error_code ec;
  // Asked first because opening a folder as a stream can succeed on some systems and fail only
  // when read. The form with an error code does not throw, and a missing file goes on to the
  // message below.
  if (std::filesystem::is_directory(file, ec)) return fail("a folder, not a patch file");
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot open the file");
  std::stringstream content;
  content << in.rdbuf();
  if (in.bad()) return fail("cannot read the file");
  return parse_patch(file, content.str(), patch, failure);
}

bool parse_patch(const std::string& file, const std::string& content, Patch* patch,
                 Failure* failure) {
  patch->file = file;
  auto fail = [&](const std::string& message) {
    *failure = unusable(file + ": " + message);
    return false;
  };
  json document;
  try {
    // The parser reports errors by throwing, so the call sits in a try and the error becomes an
    // ordinary failure. An empty file ends up here as well.
    document = json::parse(content);
  } catch (const json::exception& e) {
    // Not only syntax errors: a number beyond the double range (1e400) is refused too, with
    // an out_of_range error. The library's message starts with its own error code; the rest
    // says where and why.
    std::string why = e.what();
    const size_t code_end = why.find("] ");
    if (code_end != std::string::npos) why.erase(0, code_end + 2);
    return fail("not a JSON patch: " + why);
  }
  if (!document.is_object() || !document.contains("patcher") || !document["patcher"].is_object())
    return fail("not a patch: no top-level \"patcher\" object");
  const json& patcher = document["patcher"];

  // A named constant rather than a temporary, so that the references below can bind to it and stay
  // valid for the whole function. A patch without boxes or lines is accepted as an empty one.
  const json empty = json::array();
  const json& boxes = patcher.contains("boxes") ? patcher["boxes"] : empty;
  const json& lines = patcher.contains("lines") ? patcher["lines"] : empty;
  if (!boxes.is_array()) return fail("the patcher's \"boxes\" is not a list");
  if (!lines.is_array()) return fail("the patcher's \"lines\" is not a list");

  std::set<std::string> ids, varnames;
  for (size_t k = 0; k < boxes.size(); ++k) {
    // Counted from 1 for the reader, and used until the box's own id is known.
    const std::string where = "box " + std::to_string(k + 1) + " of the list";
    const json& entry = boxes[k];
    if (!entry.is_object() || !entry.contains("box") || !entry["box"].is_object())
      return fail(where + " is not a {\"box\": {...}} entry");
    const json& b = entry["box"];
    PatchBox box;
    if (!b.contains("id") || !b["id"].is_string()) return fail(where + " has no \"id\" text");
    box.id = b["id"].get<std::string>();
    if (!b.contains("maxclass") || !b["maxclass"].is_string())
      return fail("box " + box.id + " has no \"maxclass\" text");
    box.maxclass = b["maxclass"].get<std::string>();
    if (b.contains("text")) {
      if (!b["text"].is_string()) return fail("box " + box.id + ": its \"text\" is not text");
      box.text = b["text"].get<std::string>();
    }
    if (b.contains("varname")) {
      if (!b["varname"].is_string()) return fail("box " + box.id + ": its \"varname\" is not text");
      box.varname = b["varname"].get<std::string>();
    }
    // Only noted here; load_patch is where such a box is refused.
    box.subpatcher = b.contains("patcher") || box.maxclass == "bpatcher";
    // Patchlines name boxes by id, so a repeated id would leave their ends ambiguous.
    if (!ids.insert(box.id).second) return fail("two boxes have the id " + box.id);
    // Having no varname is common and is not a duplicate. Ids and varnames are held in separate
    // sets, so one box's varname may equal another's id; find_box settles which is meant.
    if (!box.varname.empty() && !varnames.insert(box.varname).second)
      return fail("two boxes have the varname " + box.varname);
    // Boxes are appended as they pass, so the caller starts with an empty Patch, and after a
    // failure it holds the part read so far.
    patch->boxes.push_back(std::move(box));
  }

  // Checks only the form of the two ends. Whether the boxes and ports exist is left to load_patch.
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string where = "patchline " + std::to_string(k + 1);
    const json& entry = lines[k];
    if (!entry.is_object() || !entry.contains("patchline") || !entry["patchline"].is_object())
      return fail(where + " is not a {\"patchline\": {...}} entry");
    const json& l = entry["patchline"];
    PatchLine line;
    if (!l.contains("source") || !read_end(l["source"], &line.source, &line.outlet))
      return fail(where + ": its \"source\" is not a [box id, outlet] pair");
    if (!l.contains("destination") || !read_end(l["destination"], &line.destination, &line.inlet))
      return fail(where + ": its \"destination\" is not a [box id, inlet] pair");
    patch->lines.push_back(std::move(line));
  }
  return true;
}

bool load_patch(const Patch& patch, Graph& graph, Terminal& terminal,
                std::vector<LoadedBox>* loaded, Failure* failure) {
  auto fail = [&](const std::string& message) {
    *failure = unusable(patch.file + ": " + message);
    return false;
  };

  for (const PatchBox& box : patch.boxes) {
    if (skipped(box)) {
      // The null instance lets a line to a comment be reported as reaching a box without inlets,
      // not as reaching an unknown box.
      loaded->push_back({&box, nullptr});
      continue;
    }
    if (box.subpatcher) return fail(describe_box(box) + ": subpatchers are not supported");
    std::string class_name;
    std::vector<t_atom> arguments = parse_atoms(box.text);
    if (box.maxclass == "newobj") {
      if (arguments.empty()) return fail(describe_box(box) + ": an object box with no text");
      if (arguments[0].a_type != A_SYM)
        return fail(describe_box(box) + ": an object box must start with an object name");
      // The first word is the class and the rest are its arguments: "cycle~ 440" creates cycle~
      // with 440. A message box keeps all of its text as arguments.
      class_name = arguments[0].a_w.w_sym->s_name;
      arguments.erase(arguments.begin());
    } else if (box.maxclass == "message") {
      class_name = "message";
    } else {
      return fail(describe_box(box) + ": boxes of class " + box.maxclass +
                  " are not supported (dphost runs object boxes, message boxes, comments and "
                  "panels)");
    }
    // What the object prints while it is made is held back, so that on failure its first line can
    // serve as the reason. On success the lines are printed after all.
    terminal.begin_capture();
    Instance* instance = graph.create(class_name, arguments);
    const std::vector<std::string> lines = terminal.end_capture();
    if (!instance) {
      const std::string why = lines.empty() ? "the object could not be created" : lines.front();
      return fail(describe_box(box) + ": " + why);
    }
    for (const std::string& line : lines) terminal.print_line(line);
    loaded->push_back({&box, instance});
  }

  // Built only after the last push_back, since growing the vector would move the entries these
  // pointers refer to.
  std::map<std::string, const LoadedBox*> by_id;
  for (const LoadedBox& b : *loaded) by_id[b.box->id] = &b;
  for (size_t k = 0; k < patch.lines.size(); ++k) {
    const PatchLine& line = patch.lines[k];
    const std::string where = "patchline " + std::to_string(k + 1) + " (" + line.source +
                              " outlet " + std::to_string(line.outlet) + " to " + line.destination +
                              " inlet " + std::to_string(line.inlet) + ")";
    const auto from = by_id.find(line.source);
    const auto to = by_id.find(line.destination);
    if (from == by_id.end()) return fail(where + ": there is no box " + line.source);
    if (to == by_id.end()) return fail(where + ": there is no box " + line.destination);
    const LoadedBox& source = *from->second;
    const LoadedBox& destination = *to->second;
    if (!source.instance) return fail(where + ": " + describe_box(*source.box) + " has no outlets");
    if (!destination.instance)
      return fail(where + ": " + describe_box(*destination.box) + " has no inlets");
    const int outlets = source.instance->outlet_count();
    const int inlets = destination.instance->inlet_count();
    // The upper bound is enough, as read_end has already refused negative numbers.
    if (line.outlet >= outlets)
      return fail(where + ": " + describe_box(*source.box) + " has no outlet " +
                  std::to_string(line.outlet) + " (" + ports("outlet", outlets) + ")");
    if (line.inlet >= inlets)
      return fail(where + ": " + describe_box(*destination.box) + " has no inlet " +
                  std::to_string(line.inlet) + " (" + ports("inlet", inlets) + ")");
    std::string why;
    // Connections are made in file order, and the graph can still refuse one whose ports both
    // exist; its reason is passed on.
    if (!graph.connect(source.instance, line.outlet, destination.instance, line.inlet, &why))
      return fail(where + ": " + why);
  }
  return true;
}

// Two passes, so that a varname wins over an id wherever the boxes lie: if the first box has the
// id "a" and the second the varname "a", the name "a" finds the second. The result may be a
// comment or panel, whose instance is null, and it points into `loaded`, so it lasts only while
// that vector is unchanged.
const LoadedBox* find_box(const std::vector<LoadedBox>& loaded, const std::string& name) {
  for (const LoadedBox& b : loaded)
    if (!b.box->varname.empty() && b.box->varname == name) return &b;
  for (const LoadedBox& b : loaded)
    if (b.box->id == name) return &b;
  return nullptr;
}

}  // namespace dphost::cli
