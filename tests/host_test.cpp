// The stand-in host's own behaviour, seen through probe~, a plug-in that records what the host
// hands it.
#include <algorithm>
#include <climits>
#include <cmath>

#include "classes.h"
#include "harness.h"
#include "probe.h"

namespace {

using dp::test::Harness;
using standin::Instance;

// SetUp calls this before each test, but a static local is initialised once, so the folder enters
// the process-wide search path a single time.
void add_fixture_folder() {
  static const bool added = [] {
    standin::add_search_path(DP_FIXTURE_DIR);
    return true;
  }();
  (void)added;
}

// The cast is right only for a probe~ box, whose record begins as a Probe; on another class it
// would read foreign memory. The pointer must not be used after the box is removed.
Probe* probe_of(Instance* i) { return reinterpret_cast<Probe*>(i->record); }

// True when some line contains the part, wherever it stands and however often. Earlier lines count
// as well, so the part has to be specific enough that an earlier step cannot have posted it.
bool console_has(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Each test gets a new h at 44100 Hz with vectors of 64. The folder is added after h is
// constructed, which is early enough because plug-ins are looked up when a box is created. Tests
// that need another rate or vector size make a Harness g of their own.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { add_fixture_folder(); }
  Harness h{44100, 64};
};

// The three boxes fail at successive stages of loading: no file, a file without a main, and a main
// that registers nothing. Each gives a null box and a line naming it.
TEST_F(HostTest, PluginFilesThatCannotBeUsedAreNamed) {
  struct Case {
    const char* box;
    const char* says;
  } cases[] = {
      {"nosuch~", "nosuch~: no plug-in nosuch~.mxl"},
      {"nomain~", "nomain~.mxl: exports no main"},
      {"noclass~", "noclass~.mxl: main registered no class"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(h.try_create(c.box), nullptr) << c.box;
    EXPECT_TRUE(console_has(h.console_since_start(), c.says)) << c.box;
  }
}

// The first argument is a required symbol; the int, float and symbol after it are optional and
// default to 0, 0.0 and the empty symbol. Surplus arguments cost a warning but the box is still
// made, while a wrong type refuses it. Argument numbers in the lines count from 1.
TEST_F(HostTest, CreationArgumentsAreConvertedToTheRegisteredKinds) {
  struct Case {
    const char* box;
    bool created;
    int32_t integer;
    double number;
    const char* symbol;
    const char* says;  // a console line that must appear, or ""
  } cases[] = {
      {"probe~ a", true, 0, 0.0, "", ""},
      {"probe~ a 3 2.5 b", true, 3, 2.5, "b", ""},
      {"probe~ a 3.7 -2", true, 3, -2.0, "", ""},  // a float for an int is truncated
      {"probe~ a -3.7", true, -3, 0.0, "", ""},
      {"probe~ a 1e40", true, INT32_MAX, 0.0, "", ""},  // float32 infinity saturates
      {"probe~ a 1 2 c d 5", true, 1, 2.0, "c", "probe~: extra arguments ignored: d 5"},
      {"probe~", false, 0, 0, "", "probe~: argument 1 is missing (a symbol)"},
      {"probe~ 5", false, 0, 0, "", "probe~: argument 1 (5) must be a symbol"},
      {"probe~ a b", false, 0, 0, "", "probe~: argument 2 (b) must be a number"},
      {"probe~ a 1 2 3", false, 0, 0, "", "probe~: argument 4 (3) must be a symbol"},
  };
  for (const Case& c : cases) {
    Instance* i = h.try_create(c.box);
    ASSERT_EQ(i != nullptr, c.created) << c.box;
    if (*c.says) {
      EXPECT_TRUE(console_has(h.console_since_start(), c.says)) << c.box;
    }
    // A refused box has no record to inspect. Boxes that were made are removed at the end of the
    // pass, so the memory check after the loop measures what refused ones left behind.
    if (!i) continue;
    EXPECT_STREQ(probe_of(i)->name->s_name, "a");
    EXPECT_EQ(probe_of(i)->integer, c.integer) << c.box;
    EXPECT_EQ(probe_of(i)->number, c.number) << c.box;
    EXPECT_STREQ(probe_of(i)->symbol->s_name, c.symbol) << c.box;
    h.remove(i);
  }
  EXPECT_EQ(h.memory_change(), standin::MemoryBalance{}) << "a failed creation leaves nothing";
}

TEST_F(HostTest, NumbersReachTheHandlersWithTheirInlet) {
  Instance* i = h.create("probe~ a");
  Probe* p = probe_of(i);
  EXPECT_EQ(i->inlet_count(), 4);  // three signal inlets, then the number inlet

  h.send(i, 0, "int 7");
  EXPECT_EQ(p->ints, 1);
  EXPECT_EQ(p->last_int, 7);
  // The handlers are shared by the signal inlets, so the probe has to ask which inlet a number
  // came through; last_inlet records the answer.
  h.send(i, 2, "2.5");
  EXPECT_EQ(p->floats, 1);
  EXPECT_EQ(p->last_number, 2.5);
  EXPECT_EQ(p->last_inlet, 2);
  h.send(i, 1, "list 4");  // a one-number list is that number
  EXPECT_EQ(p->last_int, 4);
  EXPECT_EQ(p->last_inlet, 1);

  // The number inlet has a float handler only: an int arrives there as a float.
  h.send(i, 3, "int 9");
  EXPECT_EQ(p->number_inlet_floats, 1);
  EXPECT_EQ(p->last_number, 9.0);
  EXPECT_EQ(p->last_inlet, 3);

  h.send(i, 0, "bang");
  EXPECT_EQ(p->bangs, 1);
  EXPECT_EQ(proxy_getinlet(i->record), 0) << "the inlet is only set while a message is handled";
}

// One good "typed" message sets known values first. The refused ones that follow must not touch
// them, even partly: "typed 1" has a valid first argument, yet typed_int stays 3.
TEST_F(HostTest, TypedAndAnyMessages) {
  Instance* i = h.create("probe~ a");
  Probe* p = probe_of(i);
  h.send(i, 0, "typed 3 4.5 x");
  EXPECT_EQ(p->typed_int, 3);
  EXPECT_EQ(p->typed_float, 4.5);
  EXPECT_STREQ(p->typed_symbol->s_name, "x");

  struct Bad {
    const char* message;
    const char* says;
  } bad[] = {
      {"typed 1", "probe~ \"typed\": argument 2 is missing (a number)"},
      {"typed y 1 z", "probe~ \"typed\": argument 1 (y) must be a number"},
      {"frobnicate 1", "probe~: doesn't understand \"frobnicate\""},
      {"dsp", "probe~: \"dsp\" is called by the host only"},
      {"int x", "probe~: \"int\" needs a number, got x"},
  };
  for (const Bad& b : bad) {
    h.send(i, 0, b.message);
    EXPECT_TRUE(console_has(h.console_since_start(), b.says)) << b.message;
  }
  EXPECT_EQ(p->typed_int, 3) << "a refused message changes nothing";
  EXPECT_STREQ(p->typed_symbol->s_name, "x");
  // "int x" names the int message but carries no number, so the handler must not have been called.
  EXPECT_EQ(p->ints, 0);

  h.send(i, 9, "bang");
  EXPECT_TRUE(console_has(h.console_since_start(), "probe~: no inlet 9"));

  // The selector is handed over apart from the arguments, so the count is 3 and not 4.
  h.send(i, 0, "any 1 two 3.5");
  EXPECT_STREQ(p->any_selector->s_name, "any");
  EXPECT_EQ(p->any_count, 3);
}

TEST_F(HostTest, RegistrationOrderIsKept) {
  Instance* i = h.create("probe~ a");
  const std::vector<std::string> expected = {"setup", "dsp",     "int",    "float",
                                             "bang",  "float 1", "typed",  "any",
                                             "later", "take",    "assist", "z_add_signalmethod"};
  // The whole list is compared in order, so adding, removing or moving a registration in probe~
  // means changing this list too.
  EXPECT_EQ(i->cls->registrations, expected);
}

// Having no text is an empty optional, distinct from an empty string. Index 4 is one past the last
// of the four inlets, and a negative index is answered the same way.
TEST_F(HostTest, AssistTexts) {
  Instance* i = h.create("probe~ a");
  EXPECT_EQ(i->assist(ASSIST_INLET, 3), "(float) Number");
  EXPECT_EQ(i->assist(ASSIST_OUTLET, 0), "(signal) Sum");
  EXPECT_EQ(i->assist(ASSIST_OUTLET, 2), "bang");
  EXPECT_EQ(i->assist(ASSIST_INLET, 4), std::nullopt) << "an index without a text";
  EXPECT_EQ(i->assist(ASSIST_OUTLET, -1), std::nullopt);
}

TEST_F(HostTest, ConnectionFlagsDescribeEveryInletAndOutlet) {
  Instance* a = h.create("probe~ a");
  Instance* b = h.create("probe~ b");
  h.connect(a, 0, b, 2);
  h.constant(a, 1, 1.0f);
  h.set_sample_rate(48000);
  // One sample is enough to get the chain built, and building it calls each dsp method with the
  // flags, the vector size and the rate. The rate is therefore set before this line.
  h.run(1);
  // The first three flags are the signal inlets and the next two the signal outlets. For a that is
  // inlet 1, fed by the constant, and outlet 0, which feeds b. Five entries are compared.
  const int16_t a_flags[6] = {0, 1, 0, 1, 0};
  const int16_t b_flags[6] = {0, 0, 1, 0, 0};
  EXPECT_TRUE(std::equal(a_flags, a_flags + 5, probe_of(a)->connected));
  EXPECT_TRUE(std::equal(b_flags, b_flags + 5, probe_of(b)->connected));
  EXPECT_EQ(probe_of(a)->vector_size, 64);
  EXPECT_EQ(probe_of(a)->sample_rate, 48000.0f);

  std::string why;
  EXPECT_TRUE(h.graph().connect(a, 2, b, 3, &why)) << "a bang outlet to the number inlet is fine";
  EXPECT_TRUE(why.empty()) << why;
  // Outlet 0 carries a signal and inlet 3 takes numbers, so the graph refuses the line and says
  // why.
  EXPECT_FALSE(h.graph().connect(a, 0, b, 3, &why));
  EXPECT_NE(why.find("does not take"), std::string::npos) << why;
}

// Checks order and sums for both in-place settings and for vectors of 1, 64 and 4096 samples. The
// probe adds inlets 0 and 1 into outlet 0 and copies inlet 2 to outlet 1. So a sends 1, b sends 2
// + 0.25 and 5, and the sink must give 1 + 2.25 = 3.25 and 5.
TEST_F(HostTest, ChainRunsEachObjectAfterItsSourcesAndSumsFanIn) {
  for (bool in_place : {false, true}) {
    for (int vector_size : {1, 64, 4096}) {
      Harness g(44100, vector_size);
      g.set_in_place(in_place);
      Instance* sink = g.create("probe~ sink");  // created first, yet must run last
      Instance* a = g.create("probe~ a");
      Instance* b = g.create("probe~ b");
      g.connect(a, 0, sink, 0);
      g.connect(b, 0, sink, 0);  // fan-in: summed
      g.connect(b, 1, sink, 2);
      g.constant(a, 0, 1.0f);
      g.constant(b, 0, 2.0f);
      g.constant(b, 2, 5.0f);
      g.constant(b, 1, 0.25f);
      g.run(vector_size);
      // The stamps show the order in which the objects ran; a smaller one ran earlier. No order is
      // asked of a and b, as neither feeds the other.
      EXPECT_LT(probe_of(a)->order_stamp, probe_of(sink)->order_stamp);
      EXPECT_LT(probe_of(b)->order_stamp, probe_of(sink)->order_stamp);
      const auto& sum = g.output(sink, 0);
      const auto& copy = g.output(sink, 1);
      // A missing sample must stop the test before the loop reads up to vector_size.
      ASSERT_EQ(sum.size(), static_cast<size_t>(vector_size));
      for (int k = 0; k < vector_size; ++k) {
        ASSERT_EQ(sum[k], 3.25f) << "in place " << in_place << ", sample " << k;
        ASSERT_EQ(copy[k], 5.0f);
      }
      EXPECT_EQ(g.graph().bad_returns(), 0);
    }
  }
}

TEST_F(HostTest, RebuildCallsDspAgainAndLoopsAreRefused) {
  Instance* a = h.create("probe~ a");
  Instance* b = h.create("probe~ b");
  h.run(64);
  h.run(64);
  // The chain is built once and kept: the second run must not call dsp again.
  EXPECT_EQ(probe_of(a)->dsp_calls, 1);
  // Both changes come before the next run and are met by a single build, so the count rises from 1
  // to 2, not to 3.
  h.rebuild();
  h.set_vector_size(16);
  h.run(16);
  EXPECT_EQ(probe_of(a)->dsp_calls, 2);
  EXPECT_EQ(probe_of(a)->vector_size, 16);

  h.connect(a, 0, b, 0);
  // Connecting accepts the line that closes the loop. The loop is found when the chain is built at
  // the next run, which then posts the line and runs no object.
  h.connect(b, 0, a, 0);
  const int64_t before = probe_of(a)->performs;
  h.run(16);
  EXPECT_TRUE(console_has(h.console_since_start(), "dsp: signal loop through probe~, probe~"));
  EXPECT_EQ(probe_of(a)->performs, before) << "no signal runs in a looped chain";
}

// Connect finds a connection already made without a scan; what disconnect and remove took away
// must be gone from that record too, or a new object at a freed address would be refused.
TEST_F(HostTest, ASignalConnectionIsMadeOnceAndCanBeMadeAgainOnceUndone) {
  standin::Graph& g = h.graph();
  Instance* from = h.create("sig~ 1");
  Instance* to = h.create("sig~");
  std::string why;
  ASSERT_TRUE(g.connect(from, 0, to, 0, &why)) << why;
  EXPECT_FALSE(g.connect(from, 0, to, 0, &why));
  EXPECT_EQ(why, "connect: already connected");
  // The result tells whether there was a connection to take away, so the same call fails the
  // second time.
  EXPECT_TRUE(g.disconnect(from, 0, to, 0));
  EXPECT_FALSE(g.disconnect(from, 0, to, 0));
  EXPECT_TRUE(g.connect(from, 0, to, 0, &why)) << why;
  for (int k = 0; k < 8; ++k) {  // the allocator may well hand the freed address out again
    // The box is removed with its connection still in place, so it falls to remove, not
    // disconnect, to drop the record of it.
    h.remove(to);
    to = h.create("sig~");
    EXPECT_TRUE(g.connect(from, 0, to, 0, &why)) << k << ": " << why;
  }
}

// The marker is what an outlet shows when its object writes nothing. With an input of 1, a value
// of -7 can come from nowhere else, and enabling the object again brings back the 1.
TEST_F(HostTest, DisabledObjectLeavesTheMarker) {
  Instance* a = h.create("probe~ a");
  h.constant(a, 0, 1.0f);
  h.set_marker(-7.0f);
  h.set_disabled(a, true);
  h.run(64);
  for (float v : h.output(a, 0)) ASSERT_EQ(v, -7.0f);
  h.set_disabled(a, false);
  // Drops the marker samples, since the loop below goes through the whole recorded output.
  h.clear_outputs();
  h.run(64);
  for (float v : h.output(a, 0)) ASSERT_EQ(v, 1.0f);
}

TEST_F(HostTest, ClocksRunBetweenVectorsInLogicalTime) {
  Harness g(1000, 4);  // one sample per millisecond
  Instance* a = g.create("probe~ a");
  g.send(a, 0, "later 10");
  ASSERT_EQ(g.clock_requests().size(), 1u);
  EXPECT_EQ(g.clock_requests()[0].delay_ms, 10.0);
  // Two vectors end at 4 and 8 ms, both before the clock is due.
  g.run(8);
  EXPECT_TRUE(g.outlet_messages().empty());
  g.run(4);  // the clock is due at 10 ms, so it runs after the vector ending at 12 ms
  ASSERT_EQ(g.outlet_messages().size(), 1u);
  EXPECT_EQ(g.outlet_messages()[0].text, "bang");
  EXPECT_EQ(g.outlet_messages()[0].outlet, 2);
  EXPECT_EQ(g.outlet_messages()[0].time_ms, 12.0);

  g.send(a, 0, "later 5");
  // The clock is set at 12 ms. The 0 replaces the 5, so it rings once within the next vector, and
  // the longer run after that shows that the time first asked for, 17 ms, brings no second bang.
  g.send(a, 0, "later 0");  // a later call replaces the earlier one
  g.run(4);
  EXPECT_EQ(g.outlet_messages().size(), 2u);
  g.run(12);
  EXPECT_EQ(g.outlet_messages().size(), 2u);
}

// The balance is counted from the start of the harness: the box accounts for one record and one
// clock, and "take 100" adds one block of 100 bytes. Removing the box must bring every count back
// to zero, including the block it took through the message.
TEST_F(HostTest, MemoryAndClocksAreAccounted) {
  Instance* a = h.create("probe~ a");
  EXPECT_EQ(h.memory_change().records, 1);
  EXPECT_EQ(h.memory_change().clocks, 1);
  h.send(a, 0, "take 100");
  EXPECT_EQ(h.memory_change().bytes, 100);
  EXPECT_EQ(h.memory_change().blocks, 1);
  h.remove(a);
  EXPECT_EQ(h.memory_change(), standin::MemoryBalance{});

  // The address of a local variable was not handed out by the host, so both calls must answer with
  // a console line.
  int not_ours = 0;
  t_freebytes(&not_ours, sizeof not_ours);
  EXPECT_TRUE(console_has(h.console_since_start(), "was not given by t_getbytes"));
  freeobject(&not_ours);
  EXPECT_TRUE(console_has(h.console_since_start(), "is not an object the host handed out"));
}

// A word is an int only when all of it is a decimal integer that fits 32 bits; 2147483648 is one
// too large and becomes a float. Words such as nan, inf and 0x10, which the C library would read
// as numbers, stay symbols. Floats are held in float32, which is why 0.1 is compared with 0.1f.
TEST(Atoms, WordsBecomeIntsFloatsOrSymbols) {
  struct Case {
    const char* word;
    int16_t type;
    double value;  // for numbers
  } cases[] = {
      {"3", A_LONG, 3},       {"-12", A_LONG, -12},   {"2.5", A_FLOAT, 2.5},
      {"1e3", A_FLOAT, 1000}, {"-.5", A_FLOAT, -0.5}, {"2147483648", A_FLOAT, 2147483648.0},
      {"0.1", A_FLOAT, 0.1f}, {"abc", A_SYM, 0},      {"nan", A_SYM, 0},
      {"inf", A_SYM, 0},      {"1e", A_SYM, 0},       {"-", A_SYM, 0},
      {"0x10", A_SYM, 0},     {"3a", A_SYM, 0},
  };
  for (const Case& c : cases) {
    auto atoms = standin::parse_atoms(c.word);
    ASSERT_EQ(atoms.size(), 1u) << c.word;
    EXPECT_EQ(atoms[0].a_type, c.type) << c.word;
    if (c.type != A_SYM) {
      EXPECT_EQ(atom_getfloatarg(0, 1, atoms.data()), c.value) << c.word;
    }
  }
  // Commas and semicolons are atoms of their own even without spaces around them, and the text
  // form puts a space on each side.
  auto list = standin::parse_atoms("a,b ;c");
  EXPECT_EQ(standin::atoms_text(list), "a , b ; c");
}

// Quotes and backslashes keep a separator from splitting and a number from being a number: "5" in
// quotes is a symbol. Quoted and bare parts that touch form one word. A symbol that would
// otherwise read as a lone comma, a lone semicolon or $1 keeps a backslash to tell it apart, while
// $10 and $x need none.
TEST(Atoms, QuotesMakeOneSymbolAndBackslashesPlainCharacters) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {R"(print "two words")", {"print", "two words"}},
      {R"("hello, there; world!")", {"hello, there; world!"}},
      {R"(hello\, there\, world!)", {"hello,", "there,", "world!"}},
      {R"(a\;b \$1 \"q\" back\\slash)", {"a;b", "\\$1", "\"q\"", "back\\slash"}},
      {R"(\, ";" \$10 \$x)", {"\\,", "\\;", "$10", "$x"}},
      {R"(x"y z"w "" end)", {"xy zw", "", "end"}},
      {R"("5" \-3 5)", {"5", "-3", "#5"}},
      {R"("unclosed, quote)", {"unclosed, quote"}},
  };
  for (const auto& [text, words] : cases) {
    const std::vector<t_atom> atoms = standin::parse_atoms(text);
    std::vector<std::string> got;
    for (const t_atom& a : atoms) {
      // The # separates the number 5 from the symbol "5", whose texts are the same.
      std::string word = a.a_type == A_SYM ? "" : "#";  // a number shows as #N
      word += a.a_type == A_SYM ? a.a_w.w_sym->s_name : standin::atom_text(a);
      got.push_back(word);
    }
    EXPECT_EQ(got, words) << text;
  }
}

// Reading outside the list or with the wrong type is allowed and gives 0 or the empty symbol. A
// float read as an int is cut, 2.75 to 2, and -1e20 stops at the lowest int instead of
// overflowing.
TEST(Atoms, GettersGiveDefaultsOutsideTheList) {
  const auto atoms = standin::parse_atoms("5 2.75 -1e20 sym");
  EXPECT_EQ(atom_getintarg(0, 4, atoms.data()), 5);
  EXPECT_EQ(atom_getintarg(1, 4, atoms.data()), 2);
  EXPECT_EQ(atom_getintarg(2, 4, atoms.data()), INT32_MIN) << "saturates";
  EXPECT_EQ(atom_getintarg(3, 4, atoms.data()), 0);
  EXPECT_EQ(atom_getfloatarg(1, 4, atoms.data()), 2.75);
  EXPECT_EQ(atom_getfloatarg(4, 4, atoms.data()), 0.0);
  EXPECT_EQ(atom_getfloatarg(-1, 4, atoms.data()), 0.0);
  EXPECT_STREQ(atom_getsymarg(3, 4, atoms.data())->s_name, "sym");
  EXPECT_STREQ(atom_getsymarg(0, 4, atoms.data())->s_name, "");
  EXPECT_STREQ(atom_getsymarg(9, 4, atoms.data())->s_name, "");
  // The two pointers are equal, not just the names, so symbols can be compared by address.
  EXPECT_EQ(gensym("same"), gensym("same"));
}

}  // namespace
