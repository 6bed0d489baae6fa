#include "patch_loader.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "builtins/signal_bus.h"

namespace standin::cli {
namespace {

bool skipped(const PatchBox& box) { return box.maxclass == "comment" || box.maxclass == "panel"; }

// User-interface boxes: saved with their class as maxclass, and no text.
bool is_interface_box(const std::string& maxclass) {
  static const std::unordered_set<std::string> classes = {
      "flonum", "number",        "toggle",      "button",      "ezdac~", "number~",
      "scope~", "spectroscope~", "live.meter~", "live.scope~", "meter~", "slider",
      "umenu",  "textbutton",    "attrui",      "gain~"};
  return classes.count(maxclass) > 0;
}

bool is_display(const std::string& maxclass) {
  return maxclass == "number~" || maxclass == "scope~" || maxclass == "meter~" ||
         maxclass == "spectroscope~" || maxclass.starts_with("live.");
}

// What a box becomes.
struct Plan {
  enum class Kind { nothing, inlet, outlet, subpatcher, object };
  Kind kind = Kind::nothing;
  std::string class_name;
  std::vector<t_atom> arguments;
};

std::vector<t_atom> interface_arguments(const PatchBox& box) {
  std::vector<t_atom> atoms;
  if (is_display(box.maxclass)) {
    // The inlets and outlets the file gives, so that its lines reach what it saved.
    if (box.numinlets < 0 && box.outlettype.empty()) return atoms;
    atoms.push_back(make_int(box.numinlets < 1 ? 1 : box.numinlets));
    const size_t outlets =
        box.numoutlets >= 0 ? static_cast<size_t>(box.numoutlets) : box.outlettype.size();
    for (size_t k = 0; k < outlets; ++k)
      atoms.push_back(make_symbol(
          k < box.outlettype.size() && box.outlettype[k] == "signal" ? "signal" : "message"));
    return atoms;
  }
  auto attribute = [&](const char* name, const std::optional<double>& value) {
    if (!value) return;
    atoms.push_back(make_symbol(name));
    atoms.push_back(make_float(static_cast<float>(*value)));
  };
  if (box.maxclass != "button" && box.maxclass != "ezdac~") attribute("@initial", box.initial);
  if (box.maxclass == "flonum" || box.maxclass == "number") {
    attribute("@minimum", box.minimum);
    attribute("@maximum", box.maximum);
  }
  // What the other interface boxes saved, as their attributes: slider's range, umenu's
  // items, textbutton's mode, attrui's attribute.
  static const std::unordered_map<std::string, std::vector<std::string>> kept = {
      {"slider", {"size", "min", "floatoutput"}},
      {"umenu", {"items"}},
      {"textbutton", {"mode"}},
      {"attrui", {"attr"}}};
  if (const auto keys = kept.find(box.maxclass); keys != kept.end()) {
    for (const auto& [key, text] : box.saved) {
      if (std::find(keys->second.begin(), keys->second.end(), key) == keys->second.end())
        continue;
      std::vector<t_atom> values = parse_atoms(text);
      if (values.empty()) continue;
      atoms.push_back(make_symbol(("@" + key).c_str()));
      atoms.insert(atoms.end(), values.begin(), values.end());
    }
  }
  return atoms;
}

// The plan for a box, or false with the reason it is not supported (empty for none to add).
bool plan_box(const PatchBox& box, Plan* plan, std::string* unsupported) {
  if (skipped(box)) return true;
  const std::string word = first_word(box.text);
  if (box.maxclass == "inlet" ||
      (box.maxclass == "newobj" && (word == "inlet" || word == "inlet~"))) {
    plan->kind = Plan::Kind::inlet;
    return true;
  }
  if (box.maxclass == "outlet" ||
      (box.maxclass == "newobj" && (word == "outlet" || word == "outlet~"))) {
    plan->kind = Plan::Kind::outlet;
    return true;
  }
  if (box.inner) {
    plan->kind = Plan::Kind::subpatcher;
    return true;
  }
  if (box.maxclass == "bpatcher") {
    *unsupported = box.file.empty() ? "names no patcher file"
                                    : "its file " + box.file +
                                          " is not beside the patch or on the search path";
    return false;
  }
  if (is_subpatcher(box.maxclass, box.text)) {
    *unsupported = "a subpatcher box without its patcher";
    return false;
  }
  if (box.text_is_list) {
    *unsupported = "its \"text\" is saved as a list";
    return false;
  }
  if (box.maxclass == "newobj" && box.text.find_first_not_of(" \t\r\n") == std::string::npos)
    return true;  // an empty object box: the host makes nothing of it either
  plan->kind = Plan::Kind::object;
  if (box.maxclass == "message") {
    plan->class_name = "message";
    plan->arguments = parse_atoms(box.text);
  } else if (is_interface_box(box.maxclass)) {
    plan->class_name = box.maxclass;
    plan->arguments = interface_arguments(box);
  } else if (box.maxclass == "newobj") {
    plan->arguments = parse_atoms(box.text);
    if (!plan->arguments.empty() && plan->arguments[0].a_type != A_SYM) {
      *unsupported = "a number: the host's int or float object";
      return false;
    }
    if (plan->arguments.empty()) return true;  // only quotes: refused when created
    plan->class_name = plan->arguments[0].a_w.w_sym->s_name;
    plan->arguments.erase(plan->arguments.begin());
  } else {
    return false;
  }
  std::string why;
  if (find_class(plan->class_name, &why)) return true;
  // "nosuch~: no plug-in ..." says the class twice next to the box's text.
  const std::string own = plan->class_name + ": ";
  *unsupported = why.starts_with(own) ? why.substr(own.size()) : why;
  return false;
}

std::string ports(const char* kind, int count) {
  if (count == 0) return std::string("it has no ") + kind + "s";
  if (count == 1) return std::string("its only ") + kind + " is 0";
  return std::string("its ") + kind + "s are 0 to " + std::to_string(count - 1);
}

// One end of a patchline: an outlet or inlet of an object, or a junction (a subpatcher's inlet
// or outlet, met by its inlet or outlet box inside).
struct End {
  const LoadedBox* box = nullptr;
  int port = 0;
  int junction = -1;
  size_t line = 0;  // of the line arriving here, counted over the whole patch
  int order = -1;   // that line's saved "order", -1 for none
};

// Messages from one outlet go out right to left, as the host sends them: to the inlet whose box
// lies furthest right first (the right inlet of a box before its left one), at equal x to the
// lower box first, lines to the same place in file order.
bool goes_first(const End& a, const End& b) {
  const PatchBox& ab = *a.box->box;
  const PatchBox& bb = *b.box->box;
  if (ab.x != bb.x) return ab.x > bb.x;
  if (a.box != b.box && ab.y != bb.y) return ab.y > bb.y;
  if (a.port != b.port) return a.port > b.port;
  return a.line < b.line;
}

// The lines from one outlet in the order their messages take: the order the host saved with
// them (lowest first) when every one has it, else by position.
template <typename Item, typename EndOf>
void order_outlet_lines(typename std::vector<Item>::iterator first,
                        typename std::vector<Item>::iterator last, EndOf end_of) {
  const bool saved = std::all_of(first, last, [&](const Item& i) { return end_of(i).order >= 0; });
  std::stable_sort(first, last, [&](const Item& a, const Item& b) {
    if (saved) return end_of(a).order < end_of(b).order;
    return goes_first(end_of(a), end_of(b));
  });
}

class Loader {
 public:
  Loader(const Patch& patch, Graph& graph, Terminal& terminal, std::vector<LoadedBox>* loaded,
         Failure* failure)
      : patch_(patch), graph_(graph), terminal_(terminal), loaded_(*loaded), failure_(failure) {}

  bool fail(const std::string& message) {
    *failure_ = unusable(patch_.file + ": " + message);
    return false;
  }

  bool run() {
    loaded_.assign(patch_.box_count, LoadedBox{nullptr, nullptr});
    plans_.assign(patch_.box_count, Plan{});
    if (!plan_all()) return false;
    if (!create(patch_.top())) return false;
    number_ports();
    for (const auto& patcher : patch_.patchers)
      if (!read_lines(*patcher)) return false;
    order_messages();
    on_path_.assign(onward_.size(), 0);
    for (const Pending& p : from_objects_)
      if (!connect_from(p)) return false;
    return connect_signal_buses();
  }

 private:
  struct Pending {
    End source;
    End destination;
    std::string where;
  };

  LoadedBox& of(const PatchBox& box) { return loaded_[box.loaded_index]; }
  Plan& plan_of(const PatchBox& box) { return plans_[box.loaded_index]; }

  // Every box of the patch, checked before anything is created: every unsupported one is
  // listed in one line.
  bool plan_all() {
    std::vector<std::string> refused;
    for (const auto& patcher : patch_.patchers) {
      for (const PatchBox& box : patcher->boxes) {
        of(box).box = &box;
        std::string why;
        if (!plan_box(box, &plan_of(box), &why))
          refused.push_back(describe_box(box) + (why.empty() ? "" : " (" + why + ")"));
      }
    }
    if (refused.empty()) return true;
    std::string list;
    for (const std::string& r : refused) list += (list.empty() ? "" : "; ") + r;
    return fail(std::to_string(refused.size()) +
                (refused.size() == 1 ? " box of a class" : " boxes of classes") +
                " dphost does not have (not supported): " + list);
  }

  // In file order, each subpatcher's boxes where its box lies, as the host creates them.
  bool create(const Patcher& patcher) {
    for (const PatchBox& box : patcher.boxes) {
      const Plan& plan = plan_of(box);
      if (plan.kind == Plan::Kind::subpatcher && !create(*box.inner)) return false;
      if (plan.kind != Plan::Kind::object) continue;
      if (box.maxclass == "newobj" && plan.class_name.empty()) {
        if (box.text.find_first_not_of(" \t\r\n") == std::string::npos)
          return fail(describe_box(box) + ": an object box with no text");
        return fail(describe_box(box) + ": an object box must start with an object name");
      }
      terminal_.begin_capture();
      Instance* instance = graph_.create(plan.class_name, plan.arguments);
      const std::vector<std::string> lines = terminal_.end_capture();
      if (!instance) {
        const std::string why = lines.empty() ? "the object could not be created" : lines.front();
        return fail(describe_box(box) + ": " + why);
      }
      for (const std::string& line : lines) terminal_.print_line(line);
      instance->box_label = box.path + box.id;
      of(box).instance = instance;
    }
    return true;
  }

  // A subpatcher's inlets and outlets are numbered from the left by the position of their
  // boxes inside it (then from the top, then in file order).
  std::vector<const PatchBox*> ports_of(const Patcher& patcher, Plan::Kind kind) {
    std::vector<const PatchBox*> found;
    for (const PatchBox& box : patcher.boxes)
      if (plan_of(box).kind == kind) found.push_back(&box);
    // Boxes of one patcher lie in file order in memory, so their addresses break the ties.
    std::sort(found.begin(), found.end(), [](const PatchBox* a, const PatchBox* b) {
      if (a->x != b->x) return a->x < b->x;
      if (a->y != b->y) return a->y < b->y;
      return a < b;
    });
    return found;
  }

  void number_ports() {
    junction_of_.assign(patch_.box_count, -1);
    for (const auto& patcher : patch_.patchers) {
      for (const PatchBox& box : patcher->boxes) {
        const Plan::Kind kind = plan_of(box).kind;
        if (kind == Plan::Kind::subpatcher) {
          Ports& p = ports_[box.loaded_index];
          const auto inlets = ports_of(*box.inner, Plan::Kind::inlet);
          const auto outlets = ports_of(*box.inner, Plan::Kind::outlet);
          p.first_inlet = junctions(inlets.size());
          p.inlets = static_cast<int>(inlets.size());
          for (size_t k = 0; k < inlets.size(); ++k)
            junction_of_[inlets[k]->loaded_index] = p.first_inlet + static_cast<int>(k);
          p.first_outlet = junctions(outlets.size());
          p.outlets = static_cast<int>(outlets.size());
          for (size_t k = 0; k < outlets.size(); ++k)
            junction_of_[outlets[k]->loaded_index] = p.first_outlet + static_cast<int>(k);
        }
      }
    }
    // Inlets and outlets of the top patcher lead nowhere.
    for (const PatchBox& box : patch_.top().boxes) {
      const Plan::Kind kind = plan_of(box).kind;
      if (kind == Plan::Kind::inlet || kind == Plan::Kind::outlet)
        junction_of_[box.loaded_index] = junctions(1);
    }
  }

  int junctions(size_t count) {
    const int first = static_cast<int>(onward_.size());
    onward_.resize(onward_.size() + count);
    return first;
  }

  // Where a line leaves or arrives; false (with the failure) for a port the box lacks.
  bool find_end(const PatchBox& box, int port, bool source, const std::string& where, End* end) {
    const Plan::Kind kind = plan_of(box).kind;
    const char* what = source ? "outlet" : "inlet";
    auto no_port = [&](int count) {
      if (count == 0) return fail(where + ": " + describe_box(box) + " has no " + what + "s");
      return fail(where + ": " + describe_box(box) + " has no " + what + " " +
                  std::to_string(port) + " (" + ports(what, count) + ")");
    };
    end->box = &of(box);
    end->port = port;
    switch (kind) {
      case Plan::Kind::nothing:
        return no_port(0);
      case Plan::Kind::inlet:
      case Plan::Kind::outlet: {
        const bool has = (kind == Plan::Kind::inlet) == source;
        if (!has) return no_port(0);
        if (port != 0) return no_port(1);
        end->junction = junction_of_[box.loaded_index];
        return true;
      }
      case Plan::Kind::subpatcher: {
        const Ports& p = ports_[box.loaded_index];
        const int count = source ? p.outlets : p.inlets;
        if (port >= count) return no_port(count);
        end->junction = (source ? p.first_outlet : p.first_inlet) + port;
        return true;
      }
      case Plan::Kind::object: {
        Instance* instance = of(box).instance;
        const int count = source ? instance->outlet_count() : instance->inlet_count();
        if (port >= count) return no_port(count);
        return true;
      }
    }
    return true;
  }

  bool read_lines(const Patcher& patcher) {
    for (size_t k = 0; k < patcher.lines.size(); ++k) {
      const PatchLine& line = patcher.lines[k];
      const std::string where = "patchline " + std::to_string(k + 1) +
                                (patcher.path.empty() ? "" : " of subpatcher " + patcher.path) +
                                (patcher.file.empty() ? "" : " in " + patcher.file) +
                                " (" + line.source + " outlet " + std::to_string(line.outlet) +
                                " to " + line.destination + " inlet " + std::to_string(line.inlet) +
                                ")";
      const auto from = patcher.by_id.find(line.source);
      const auto to = patcher.by_id.find(line.destination);
      if (from == patcher.by_id.end()) return fail(where + ": there is no box " + line.source);
      if (to == patcher.by_id.end()) return fail(where + ": there is no box " + line.destination);
      Pending p;
      p.where = where;
      if (!find_end(patcher.boxes[from->second], line.outlet, true, where, &p.source) ||
          !find_end(patcher.boxes[to->second], line.inlet, false, where, &p.destination))
        return false;
      p.destination.line = line_count_++;
      p.destination.order = line.order;
      if (p.source.junction >= 0)
        onward_[p.source.junction].push_back(p.destination);
      else
        from_objects_.push_back(std::move(p));
    }
    return true;
  }

  // Signals keep the lines' file order (the order in which an inlet adds them up); messages
  // take the host's right-to-left order, from each object outlet and from each junction.
  void order_messages() {
    by_position_ = onward_;
    for (std::vector<End>& ends : by_position_)
      order_outlet_lines<End>(ends.begin(), ends.end(), [](const End& e) -> const End& { return e; });
    std::stable_sort(from_objects_.begin(), from_objects_.end(),
                     [](const Pending& a, const Pending& b) {
                       if (a.source.box != b.source.box) return a.source.box < b.source.box;
                       return a.source.port < b.source.port;
                     });
    for (auto first = from_objects_.begin(); first != from_objects_.end();) {
      auto last = std::find_if(first, from_objects_.end(), [&](const Pending& p) {
        return p.source.box != first->source.box || p.source.port != first->source.port;
      });
      if (!first->source.box->instance->outlet_is_signal(first->source.port))
        order_outlet_lines<Pending>(first, last,
                                    [](const Pending& p) -> const End& { return p.destination; });
      first = last;
    }
  }

  bool connect(const End& source, const End& destination, const std::string& where, bool through) {
    if (++connections_ > PatchLimits::lines)
      return fail("the subpatchers' inlets and outlets make more than " +
                  std::to_string(PatchLimits::lines) + " connections, the most dphost makes");
    std::string why;
    Instance* from = source.box->instance;
    Instance* to = destination.box->instance;
    if (!graph_.connect(from, source.port, to, destination.port, &why)) {
      if (through)
        why = "through subpatcher inlets and outlets to " + describe_box(*destination.box->box) +
              " inlet " + std::to_string(destination.port) + ": " + why;
      return fail(where + ": " + why);
    }
    if (from->outlet_is_signal(source.port))
      if (t_symbol* name = send_signal_name(*to)) bus_sources_.push_back({name, source, where});
    return true;
  }

  // A line from an object, followed through every junction it reaches, depth first in the
  // order of each junction's lines. A junction met again by another path is followed again (the
  // same outlet and inlet would then be connected twice, which connect refuses); one met again
  // on the same path is a loop of inlets and outlets with no object on it, which carries
  // nothing.
  bool connect_from(const Pending& p) {
    if (p.destination.junction < 0) return connect(p.source, p.destination, p.where, false);
    const bool signal = p.source.box->instance->outlet_is_signal(p.source.port);
    const auto& lists = signal ? onward_ : by_position_;
    struct Frame {
      int junction;
      size_t next;
    };
    std::vector<Frame> path{{p.destination.junction, 0}};
    on_path_[p.destination.junction] = 1;
    bool ok = true;
    while (ok && !path.empty()) {
      Frame& frame = path.back();
      const std::vector<End>& ends = lists[frame.junction];
      if (frame.next == ends.size()) {
        on_path_[frame.junction] = 0;
        path.pop_back();
        continue;
      }
      const End& end = ends[frame.next++];
      if (++steps_ > max_steps)
        ok = fail("the subpatchers' inlets and outlets make more than " +
                  std::to_string(max_steps) + " paths, the most dphost follows");
      else if (end.junction < 0)
        ok = connect(p.source, end, p.where, true);
      else if (!on_path_[end.junction]) {
        on_path_[end.junction] = 1;
        path.push_back({end.junction, 0});
      }
    }
    for (const Frame& frame : path) on_path_[frame.junction] = 0;
    return ok;
  }

  // What reaches each send~ reaches every receive~ of its name, as a connection of its own: no
  // vector of delay, and the chain runs each receive~ after what feeds its send~ boxes.
  bool connect_signal_buses() {
    std::map<t_symbol*, std::vector<const LoadedBox*>> receivers;
    for (const LoadedBox& box : loaded_)
      if (box.instance)
        if (t_symbol* name = receive_signal_name(*box.instance)) receivers[name].push_back(&box);
    for (const BusSource& s : bus_sources_) {
      const auto found = receivers.find(s.name);
      if (found == receivers.end()) continue;
      for (const LoadedBox* r : found->second) {
        // An outlet that reaches a receive~ through several send~ boxes of the name is added
        // in once for each.
        std::string why;
        if (!graph_.connect_signal_adding(s.source.box->instance, s.source.port, r->instance, 0,
                                          &why))
          return fail(s.where + ": " + describe_box(*s.source.box->box) + " outlet " +
                      std::to_string(s.source.port) + " to " + describe_box(*r->box) +
                      " through send~ " + s.name->s_name + ": " + why);
      }
    }
    return true;
  }

  struct Ports {
    int first_inlet = 0, inlets = 0, first_outlet = 0, outlets = 0;
  };
  struct BusSource {
    t_symbol* name;
    End source;
    std::string where;
  };

  const Patch& patch_;
  Graph& graph_;
  Terminal& terminal_;
  std::vector<LoadedBox>& loaded_;
  Failure* failure_;
  std::vector<Plan> plans_;
  std::unordered_map<size_t, Ports> ports_;    // by the subpatcher box's loaded index
  std::vector<int> junction_of_;               // of inlet and outlet boxes, by loaded index
  std::vector<std::vector<End>> onward_;       // the lines from each junction, in file order
  std::vector<std::vector<End>> by_position_;  // the same, in the order messages take
  std::vector<Pending> from_objects_;  // the lines from objects, grouped by outlet, in order
  std::vector<char> on_path_;          // by junction, while a line is followed
  size_t line_count_ = 0;
  size_t steps_ = 0;
  static constexpr size_t max_steps = 4 * PatchLimits::lines;
  std::vector<BusSource> bus_sources_;
  size_t connections_ = 0;
};

}  // namespace

bool load_patch(const Patch& patch, Graph& graph, Terminal& terminal,
                std::vector<LoadedBox>* loaded, Failure* failure) {
  set_patch_folder(patch.folder);  // the files its boxes name are looked for beside it
  Loader loader(patch, graph, terminal, loaded, failure);
  const bool ok = loader.run();
  if (!ok) loaded->clear();
  return ok;
}

namespace {

// The box `name` names in `patcher`: the whole name as a box's varname (first) or id, or a
// subpatcher's name, "/", and the rest inside it. A varname may hold "/" itself ("osc/1"), so
// every place a "/" could split the name is tried, the whole name first.
const PatchBox* find_in(const Patcher& patcher, std::string_view name) {
  auto named = [&](std::string_view part) -> const PatchBox* {
    const std::string key(part);
    if (const auto v = patcher.by_varname.find(key); v != patcher.by_varname.end())
      return &patcher.boxes[v->second];
    if (const auto i = patcher.by_id.find(key); i != patcher.by_id.end())
      return &patcher.boxes[i->second];
    return nullptr;
  };
  if (const PatchBox* box = named(name)) return box;
  for (size_t slash = name.find('/'); slash != std::string_view::npos;
       slash = name.find('/', slash + 1)) {
    const PatchBox* box = named(name.substr(0, slash));
    if (!box || !box->inner) continue;
    if (const PatchBox* inside = find_in(*box->inner, name.substr(slash + 1))) return inside;
  }
  return nullptr;
}

}  // namespace

const LoadedBox* find_box(const std::vector<LoadedBox>& loaded, const std::string& name) {
  if (loaded.empty()) return nullptr;
  const Patcher* patcher = loaded.front().box->owner;
  while (patcher->parent) patcher = patcher->parent;
  const PatchBox* box = find_in(*patcher, name);
  return box ? &loaded[box->loaded_index] : nullptr;
}

}  // namespace standin::cli
