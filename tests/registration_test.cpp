// Every plug-in registers its creation-argument kinds and its handlers in its own fixed order;
// the host keeps what each main did, so one table checks all eighteen.
#include "classes.h"
#include "harness.h"

namespace {

// What one plug-in's main is expected to have left in its class: the argument kinds and the
// registration names, both compared in order.
struct Row {
  const char* name;
  std::vector<int16_t> creation_kinds;
  std::vector<std::string> registrations;
};

// The order counts here too, since filtercoeff_order() inserts the names as they stand.
const std::vector<std::string> filter_types = {"lowpass",   "highpass",  "bandpass",  "bandstop",
                                               "peaknotch", "lowshelf",  "highshelf", "gainlpass",
                                               "gainhpass", "gainbpass", "gainbstop", "off"};

// Twenty entries: seven handlers, the twelve filter types, then z_add_signalmethod last.
std::vector<std::string> filtercoeff_order() {
  std::vector<std::string> order = {"setup", "dsp", "list", "float", "int", "resamp", "assist"};
  order.insert(order.end(), filter_types.begin(), filter_types.end());
  order.push_back("z_add_signalmethod");
  return order;
}

// Shared by the five arithmetic objects from dp.plus~ to dp.pow~. dp.phasor~ has the same sequence
// but spells it out in its own row, so a change here does not reach it.
const std::vector<std::string> binary_operator_order = {
    "setup", "z_add_signalmethod", "dsp", "float", "int", "assist"};

// Names are compared as whole strings, so "int" and "int 1" are two separate entries. The place of
// z_add_signalmethod differs between objects: second in dp.plus~, last in dp.quantize~. An empty
// kinds list, as for dp.sqrt~, means that no creation arguments are declared.
std::vector<Row> rows() {
  return {
      {"dp.plus~", {A_DEFFLOAT}, binary_operator_order},
      {"dp.minus~", {A_DEFFLOAT}, binary_operator_order},
      {"dp.times~", {A_DEFFLOAT}, binary_operator_order},
      {"dp.div~", {A_DEFFLOAT}, binary_operator_order},
      {"dp.pow~", {A_DEFFLOAT}, binary_operator_order},
      {"dp.sqrt~", {}, {"setup", "z_add_signalmethod", "dsp", "assist"}},
      {"dp.quantize~",
       {A_DEFFLOAT},
       {"setup", "dsp", "float", "int", "assist", "z_add_signalmethod"}},
      {"dp.wrap~",
       {A_DEFFLOAT, A_DEFLONG},
       {"setup", "z_add_signalmethod", "dsp", "float", "assist", "mode"}},
      {"dp.phasor~",
       {A_DEFFLOAT},
       {"setup", "z_add_signalmethod", "dsp", "float", "int", "assist"}},
      {"dp.line~",
       {A_DEFFLOAT},
       {"setup", "dsp", "assist", "list", "int", "float", "float 1", "z_add_signalmethod"}},
      {"dp.count~",
       {A_DEFFLOAT, A_DEFFLOAT, A_DEFLONG},
       {"setup", "dsp", "assist", "bang", "stop", "int", "int 1", "list", "set", "autoreset",
        "float", "float 1", "z_add_signalmethod"}},
      {"dp.rampsmooth~", {A_DEFLONG}, {"setup", "z_add_signalmethod", "dsp", "ramp", "assist"}},
      {"dp.biquad~",
       {A_GIMME},
       {"setup", "dsp", "list", "clear", "float", "int", "assist", "z_add_signalmethod"}},
      {"dp.filtercoeff~", {A_DEFSYM, A_DEFLONG}, filtercoeff_order()},
      {"dp.play~",
       {A_SYM, A_DEFLONG},
       {"setup", "set", "float", "dsp", "assist", "dblclick", "z_add_signalmethod"}},
      {"dp.wave~",
       {A_GIMME},
       {"setup", "dsp", "float", "int", "set", "assist", "dblclick", "z_add_signalmethod"}},
      {"dp.index~",
       {A_SYM, A_DEFLONG},
       {"setup", "dsp", "set", "int 2", "assist", "dblclick", "z_add_signalmethod"}},
      {"dp.poke~",
       {A_SYM, A_DEFLONG},
       {"setup", "int", "float", "int 2", "list", "set", "dsp", "assist", "dblclick",
        "z_add_signalmethod"}},
  };
}

TEST(Registration, EveryPluginRegistersInItsOwnOrder) {
  dp::test::Harness h;  // adds the build's plug-in folder to the search path
  for (const Row& row : rows()) {
    std::string why;
    t_class* cls = standin::find_class(row.name, &why);
    // Stops the test at a class that cannot be found, since the lines below read through cls; why
    // carries the host's reason into the message.
    ASSERT_NE(cls, nullptr) << why;
    EXPECT_EQ(cls->new_kinds, row.creation_kinds) << row.name;
    // Vector equality covers length, content and position, so two swapped registrations fail just
    // as a dropped one does. A new handler in a plug-in needs its name added at the matching place
    // in the table.
    EXPECT_EQ(cls->registrations, row.registrations) << row.name;
    EXPECT_TRUE(cls->signal_class) << row.name;
    // Compares two truth values, so the check works both ways: dp.line~ fails if it does free with
    // z_dsp_free itself, any other object if it does not. The std::string makes the name compare
    // by its characters, not by pointer.
    EXPECT_EQ(cls->free_method == reinterpret_cast<method>(z_dsp_free),
              std::string(row.name) != "dp.line~")
        << row.name << ": every object but dp.line~ frees with z_dsp_free itself";
  }
}

}  // namespace
