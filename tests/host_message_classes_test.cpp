// The host's message classes against their reference behaviour: for each box, messages sent to
// its inlets and every message its outlets send, in order ("OUTLET: selector atoms").
#include <string>
#include <vector>

#include "harness.h"

namespace {

using dp::test::Harness;

// The message is plain text in the host's notation, so "3" arrives as an int, "1.7" as a float and
// "foo 2" as the word foo with one argument. Inlets count from 0 at the left.
struct Input {
  int inlet;
  const char* message;
};

// What the box sends is listed for the whole run of inputs, not input by input. An input that
// should send nothing is checked by having no entry in the list.
struct Case {
  const char* box;
  std::vector<Input> inputs;
  std::vector<std::string> sent;
};

// Each case gets a Harness of its own, so neither recorded messages nor console lines carry over
// from one box to the next. The ASSERT returns from this function, so a box that cannot be created
// also ends the cases after it, while a failed EXPECT lets them go on.
void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Harness h;
    standin::Instance* box = h.create(c.box);
    ASSERT_NE(box, nullptr) << c.box;
    for (const Input& in : c.inputs) box->send_text(in.inlet, in.message);
    std::vector<std::string> sent;
    // The outlet index goes in front of the text: "int 1" from outlet 3 becomes "3: int 1". That
    // puts the outlet, the type and the order across outlets into one comparison.
    for (const standin::OutletMessage& m : h.outlet_messages())
      sent.push_back(std::to_string(m.outlet) + ": " + m.text);
    EXPECT_EQ(sent, c.sent) << c.box;
    // The first console line is read only when the expectation fails, because the streamed part is
    // not evaluated otherwise. Indexing an empty list is thereby avoided.
    EXPECT_TRUE(h.console_since_start().empty()) << c.box << ": " << h.console_since_start()[0];
  }
}

// The left inlet stores and computes, the right one just stores, and a bang computes again: with
// "+ 5", 2.9 is held as 2 and gives 7, then 1.7 becomes 1 at the right and the bang gives 2 + 1 =
// 3. Int results wrap at 32 bits, so 3 * 2147483647 = 6442450941 comes out as 2147483645. Int
// division cuts toward zero (-9 / 4 is -2) and by zero gives 0, where float division gives inf.
TEST(HostMessageClasses, ArithmeticIsHotAtTheLeftAndKeepsToItsNumberType) {
  run_cases({
      // int mode (an int argument or none): floats are truncated as they arrive
      {"+ 5",
       {{0, "3"}, {0, "2.9"}, {1, "1.7"}, {0, "bang"}},
       {"0: int 8", "0: int 7", "0: int 3"}},
      {"+", {{0, "3"}}, {"0: int 3"}},
      {"- 10", {{0, "3"}, {0, "list 20 4"}, {0, "bang"}}, {"0: int -7", "0: int 16", "0: int 16"}},
      {"* 3", {{0, "-4"}, {0, "2147483647"}}, {"0: int -12", "0: int 2147483645"}},
      {"/ 4", {{0, "-9"}, {1, "0"}, {0, "7"}}, {"0: int -2", "0: int 0"}},
      {"/ -1", {{0, "-2147483648"}}, {"0: int -2147483648"}},
      {"+ 1", {{0, "2147483647"}}, {"0: int -2147483648"}},
      // float mode: a float argument
      {"* 0.5", {{0, "3"}, {1, "0.25"}, {0, "bang"}}, {"0: float 1.5", "0: float 0.75"}},
      {"+ 1.", {{0, "2"}}, {"0: float 3"}},
      {"/ 2.", {{0, "1"}, {1, "0"}, {0, "1"}}, {"0: float 0.5", "0: float inf"}},
      {"- 0.", {{0, "set 4"}, {1, "1"}, {0, "bang"}}, {"0: float 3"}},
  });
}

// The selector of the result depends on its first element: a word becomes the selector, a number
// makes the message a list. So "prepend set" turns 3 into "set 3", while "prepend 1 2" turns foo
// into "list 1 2 foo". A message at the right inlet replaces the stored arguments and sends
// nothing.
TEST(HostMessageClasses, PrependAndAppendPutTheirArgumentsAroundEveryMessage) {
  run_cases({
      {"prepend set",
       {{0, "3"}, {0, "1 2"}, {0, "foo bar"}, {0, "bang"}},
       {"0: set 3", "0: set 1 2", "0: set foo bar", "0: set bang"}},
      {"prepend 1 2", {{0, "3"}, {0, "foo"}}, {"0: list 1 2 3", "0: list 1 2 foo"}},
      {"prepend", {{0, "7"}, {0, "foo 1"}}, {"0: int 7", "0: foo 1"}},
      {"prepend a", {{1, "b c"}, {0, "1"}, {1, "5"}, {0, "x"}}, {"0: b c 1", "0: list 5 x"}},
      {"prepend foo", {{0, "set 1"}}, {"0: foo set 1"}},
      {"append bar",
       {{0, "3"}, {0, "foo"}, {0, "bang"}, {0, "1.5 2"}},
       {"0: list 3 bar", "0: foo bar", "0: bang bar", "0: list 1.5 2 bar"}},
      {"append 9", {{0, "3"}, {1, "x y"}, {0, "1"}}, {"0: list 3 9", "0: list 1 x y"}},
  });
}

// There is one outlet for each argument and a last one for what did not match. An int argument
// compares with the truncated number, so 1.7 matches 1. A match needs the word alone: after the
// right inlet has changed a to b, "b" bangs but "b 1" passes whole.
TEST(HostMessageClasses, SelectBangsTheFirstMatchAndPassesTheRest) {
  run_cases({
      {"sel 1 2 foo",
       {{0, "2"}, {0, "1.7"}, {0, "foo"}, {0, "symbol foo"}, {0, "3"}, {0, "bar"}},
       {"1: bang", "0: bang", "2: bang", "2: bang", "3: int 3", "3: bar"}},
      {"select 0.5",
       {{0, "0.5"}, {0, "0"}, {1, "0"}, {0, "0"}},
       {"0: bang", "1: int 0", "0: bang"}},
      {"sel", {{0, "0"}, {0, "1"}}, {"0: bang", "1: int 1"}},
      {"sel 3 3", {{0, "3"}}, {"0: bang"}},
      {"sel a",
       {{1, "b"}, {0, "a"}, {0, "b"}, {0, "list 1 2"}, {0, "b 1"}},
       {"1: a", "0: bang", "1: list 1 2", "1: b 1"}},
  });
}

// The matched word is dropped and the rest gets a selector to suit it: nothing left is a bang, one
// number an int or float, several numbers a list, and a leading word becomes the selector itself.
// A type name such as int or list matches by kind instead, and then the message passes complete.
TEST(HostMessageClasses, RouteSendsWhatFollowsTheMatchedWord) {
  run_cases({
      {"route foo bar",
       {{0, "foo 1"}, {0, "foo"}, {0, "bar a b"}, {0, "foo 1 2"}, {0, "baz 3"}, {0, "4"}},
       {"0: int 1", "0: bang", "1: a b", "0: list 1 2", "2: baz 3", "2: int 4"}},
      {"route 1 2.5",
       {{0, "1"}, {0, "list 2.5 7 8"}, {0, "list 1 x"}, {0, "2"}},
       {"0: bang", "1: list 7 8", "0: x", "2: int 2"}},
      {"route int list bang symbol",
       {{0, "5"}, {0, "1 2"}, {0, "bang"}, {0, "symbol s"}, {0, "2.5"}},
       {"0: int 5", "1: list 1 2", "2: bang", "3: symbol s", "4: float 2.5"}},
      {"route a", {{1, "b"}, {0, "b 1"}, {0, "a 1"}}, {"0: int 1", "1: a 1"}},
  });
}

// The argument fixes the type of its element, so 1.9 sent to an int element is stored as 1. A list
// fills elements from its inlet rightward: "list 1 2" at inlet 1 sets the second and third. The
// unpack cases list the outlets from right to left, ignore surplus elements, and send nothing from
// outlets that got no element.
TEST(HostMessageClasses, PackSendsAtTheLeftAndPakAtEveryInlet) {
  run_cases({
      {"pack", {{1, "2"}, {0, "1"}, {0, "bang"}}, {"0: list 1 2", "0: list 1 2"}},
      {"pack 0 0. foo", {{2, "bar"}, {1, "3"}, {0, "1.9"}}, {"0: list 1 3 bar"}},
      {"pack i f s", {{2, "symbol x"}, {0, "list 4 5.5"}}, {"0: list 4 5.5 x"}},
      {"pack 0 0 0",
       {{0, "set 7 8"}, {0, "bang"}, {1, "list 1 2"}, {0, "0"}},
       {"0: list 7 8 0", "0: list 0 1 2"}},
      {"pak 0 0", {{1, "2"}, {0, "1"}}, {"0: list 0 2", "0: list 1 2"}},
      {"unpack", {{0, "1 2 3"}, {0, "4"}}, {"1: int 2", "0: int 1", "0: int 4"}},
      {"unpack 0 0. s",
       {{0, "1.5 2 x 9"}, {0, "2.5"}},
       {"2: symbol x", "1: float 2", "0: int 1", "0: int 2"}},
      {"unpack s 0", {{0, "foo 3.5"}}, {"1: int 3", "0: symbol foo"}},
  });
}

TEST(HostMessageClasses, PackAndUnpackRefuseAWordForANumber) {
  Harness h;
  standin::Instance* pack = h.create("pack 0 s");
  pack->send_text(1, "3");
  pack->send_text(0, "foo");
  // The lines count elements from 1 while inlets count from 0, so the message at inlet 1 is
  // reported as element 2.
  EXPECT_EQ(h.console_since_start(),
            (std::vector<std::string>{"pack: element 2 takes a word, not 3",
                                      "pack: element 1 takes a number, not foo"}));
  ASSERT_EQ(h.outlet_messages().size(), 1u);  // the left inlet sends, the element as it was
  EXPECT_EQ(h.outlet_messages()[0].text, "list 0 ");
}

// Outlets are chosen from 1, with 0 for closed, so "gate 3 2" starts by sending from outlet index
// 1. A number past the end is held to the last outlet (9 opens the third) and 1.5 opens the first.
// In the last case the first bang closes the open outlet and the second opens the same one again.
TEST(HostMessageClasses, GateOpensOneOutletOrNone) {
  run_cases({
      {"gate", {{1, "1"}, {0, "1"}, {1, "foo 2"}, {0, "0"}, {1, "3"}}, {"0: foo 2"}},
      {"gate 3 2",
       {{1, "1"}, {0, "9"}, {1, "bang"}, {0, "1.5"}, {1, "list 1 2"}},
       {"1: int 1", "2: bang", "0: list 1 2"}},
      {"gate 2", {{0, "2"}, {0, "bang"}, {1, "1"}, {0, "bang"}, {1, "2"}}, {"1: int 2"}},
  });
}

// Flags leave before the number they belong to. Reaching the maximum 2 sends the carry count from
// outlet 3, then 1 from outlet 2, then the 2 itself; the next step first takes the flag back with
// a 0. Three arguments are direction, minimum and maximum, where direction 1 counts down and 2
// goes back and forth. "jam" and inlet 3 send at once, while "set" waits for the bang.
TEST(HostMessageClasses, CounterCountsWrapsAndFlagsItsEnds) {
  run_cases({
      {"counter 2",
       {{0, "bang"}, {0, "bang"}, {0, "bang"}, {0, "bang"}},
       {"0: int 0", "0: int 1", "3: int 1", "2: int 1", "0: int 2", "2: int 0", "0: int 0"}},
      {"counter 1 3",
       {{0, "bang"}, {2, "3"}, {0, "bang"}, {0, "bang"}},
       {"0: int 1", "3: int 1", "2: int 1", "0: int 3", "2: int 0", "0: int 1"}},
      {"counter 1 0 2",
       {{0, "bang"}, {0, "bang"}, {0, "bang"}, {0, "bang"}},
       {"0: int 2", "0: int 1", "1: int 1", "0: int 0", "1: int 0", "0: int 2"}},
      {"counter 2 0 2",
       {{0, "bang"}, {0, "bang"}, {0, "bang"}, {0, "bang"}, {0, "bang"}},
       {"0: int 0", "0: int 1", "3: int 1", "2: int 1", "0: int 2", "2: int 0", "0: int 1",
        "1: int 1", "0: int 0"}},
      {"counter 0 9",
       {{0, "jam 5"}, {3, "7"}, {0, "set 2"}, {0, "bang"}, {1, "1"}, {0, "bang"}},
       {"0: int 5", "0: int 7", "0: int 2", "0: int 3"}},
      {"counter",
       {{0, "bang"}, {0, "max 1"}, {0, "bang"}, {0, "bang"}},
       {"0: int 0", "3: int 1", "2: int 1", "0: int 1", "2: int 0", "0: int 0"}},
  });
}

// Int output is cut toward zero: 64 * 1000 / 127 = 503.9 gives 503, and -1 gives -7, as input
// outside the range is not clamped. With exponent 2, 0.5 becomes 0.25 * 100 = 25, and -0.5 keeps
// its sign. An input range of no width gives the low end of the output.
TEST(HostMessageClasses, ScaleMapsRangesAsIntsOrFloats) {
  run_cases({
      {"scale 0 127 0 1000",
       {{0, "64"}, {0, "127"}, {0, "-1"}},
       {"0: int 503", "0: int 1000", "0: int -7"}},
      {"scale 0 127 0. 1.", {{0, "127"}, {4, "0.5"}, {0, "127"}}, {"0: float 1", "0: float 0.5"}},
      {"scale 0. 1. 0. 100. 2.",
       {{0, "0.5"}, {0, "-0.5"}, {0, "list 0 1"}},
       {"0: float 25", "0: float -25", "0: list 0 100"}},
      {"scale 5 5 1 2", {{0, "7"}, {0, "bang"}}, {"0: int 1", "0: int 1"}},
      {"scale 0 10 0 100 1", {{5, "2"}, {0, "5"}}, {"0: int 25"}},
  });
}

// In group mode a rest shorter than the group is held until more arrives or a bang sends it, hence
// the single 4. Nth counts from 1, or from the end when negative, and an index outside the list
// sends the whole list from outlet 1. Slice sends the remainder first and omits it when empty.
TEST(HostMessageClasses, ZlInItsCommonModes) {
  run_cases({
      {"zl group 3",
       {{0, "1 2"}, {0, "3 4"}, {0, "bang"}, {1, "1"}, {0, "a b"}},
       {"0: list 1 2 3", "0: int 4", "0: a", "0: b"}},
      {"zl join 9", {{0, "1 2"}, {1, "x"}, {0, "foo"}}, {"0: list 1 2 9", "0: foo x"}},
      {"zl len", {{0, "1 2 3"}, {0, "foo bar"}, {0, "5"}}, {"0: int 3", "0: int 2", "0: int 1"}},
      {"zl iter 2", {{0, "1 2 3"}}, {"0: list 1 2", "0: int 3"}},
      {"zl iter", {{0, "a 2"}}, {"0: a", "0: int 2"}},
      {"zl nth 2",
       {{0, "a b c"}, {1, "-1"}, {0, "1 2 3"}, {1, "5"}, {0, "1 2"}},
       {"0: b", "0: int 3", "1: list 1 2"}},
      {"zl rev", {{0, "1 2 foo"}}, {"0: foo 2 1"}},
      {"zl slice 2", {{0, "1 2 3 4"}, {0, "1 2"}}, {"1: list 3 4", "0: list 1 2", "0: list 1 2"}},
      {"zl reg",
       {{1, "3 4"}, {0, "bang"}, {0, "5"}, {0, "bang"}},
       {"0: list 3 4", "0: int 5", "0: int 5"}},
  });
}

TEST(HostMessageClasses, CreationArgumentsOutsideTheirRangeAreRefused) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"zl sort",
       "zl: mode sort refused: the modes are group, join, len, iter, nth, rev, slice and reg"},
      {"+ foo", "+: the argument is one number, the right operand"},
      {"scale 0 1 x", "scale: argument 3 (x) must be a number"},
      {"gate x", "gate: the arguments are the number of outlets and the one open at first"},
  };
  // A new host for each box lets the comparison demand exactly one console line.
  for (const auto& [box, line] : cases) {
    Harness h;
    EXPECT_EQ(h.try_create(box), nullptr) << box;
    EXPECT_EQ(h.console_since_start(), std::vector<std::string>{line}) << box;
  }
}

// "set" changes the value silently, and numbers are held to the range, so 200 ends at 127. Commas
// separate the umenu items, giving three here, and the text leaves outlet 1 before the index
// leaves outlet 0. The attrui keeps its value when the attribute changes: after "attr gain" a bang
// sends "gain 10 20".
TEST(HostMessageClasses, InterfaceBoxesHoldTheirValueAndSendItOnLoad) {
  run_cases({
      {"slider @initial 40",
       {{0, "loadbang"}, {0, "200"}, {0, "set 3"}, {0, "bang"}},
       {"0: int 40", "0: int 127", "0: int 3"}},
      {"slider @min 10 @size 5 @floatoutput 1",
       {{0, "20"}, {0, "0"}},
       {"0: float 15", "0: float 10"}},
      {"umenu @items a , b c , d @initial 1",
       {{0, "loadbang"}, {0, "5"}, {0, "symbol a"}},
       {"1: b c", "0: int 1", "1: d", "0: int 2", "1: a", "0: int 0"}},
      {"umenu",
       {{0, "append x"}, {0, "append y"}, {0, "delete 0"}, {0, "0"}},
       {"1: y", "0: int 0"}},
      {"textbutton @mode 1",
       {{0, "bang"}, {0, "bang"}, {0, "text go"}, {0, "set 1"}, {0, "1"}},
       {"2: bang", "0: int 1", "2: bang", "0: int 0", "0: int 1"}},
      {"textbutton", {{0, "bang"}, {0, "loadbang"}}, {"2: bang"}},
      {"attrui @attr interval @initial 250",
       {{0, "loadbang"}, {0, "10 20"}, {0, "attr gain"}, {0, "bang"}},
       {"0: interval 250", "0: interval 10 20", "0: gain 10 20"}},
      {"key", {}, {}},
      {"thispatcher", {{0, "script sendbox x 1"}, {0, "bang"}}, {}},
  });
}

// For a message led by a word, $1 is that word: "foo bar" gives "foo is bar". A missing argument
// becomes 0, and a comma splits the content into separate messages. The right inlet takes its
// message literally, so "set 3" there becomes the content instead of an instruction.
TEST(HostMessageClasses, MessageBoxTakesEveryMessageTheHostsDoes) {
  run_cases({
      {"message $1 is $2",
       {{0, "foo bar"}, {0, "symbol x"}, {0, "list 1 2"}, {0, "bang"}},
       {"0: foo is bar", "0: x is 0", "0: list 1 is 2", "0: list 0 is 0"}},
      {"message b", {{0, "append c , d"}, {0, "prepend a"}, {0, "bang"}}, {"0: a b c", "0: d"}},
      {"message x",
       {{1, "y z"}, {0, "bang"}, {1, "set 3"}, {0, "bang"}, {1, "4"}, {0, "bang"}},
       {"0: y z", "0: set 3", "0: int 4"}},
      {"message 1", {{0, "set"}, {0, "bang"}, {0, "append 5"}, {0, "bang"}}, {"0: int 5"}},
  });
}

TEST(HostMessageClasses, DacSwitchesTheSignalChainAsDspDoes) {
  // The steps run in order on one dac~ and share its state, so moving a row can change what the
  // next ones should expect. "open" leaves the state alone, and a number switches on when it is
  // not zero.
  const std::vector<std::pair<const char*, bool>> steps = {
      {"0", false}, {"open", false}, {"start", true}, {"stop", false}, {"2", true}, {"0.", false}};
  Harness h;
  standin::Instance* dac = h.create("dac~");
  for (const auto& [message, on] : steps) {
    dac->send_text(0, message);
    EXPECT_EQ(h.graph().dsp_on(), on) << message;
  }
  EXPECT_TRUE(h.console_since_start().empty());
}

TEST(HostMessageClasses, QmetroIsTheMetroOffline) {
  Harness h(1000, 10);  // a vector is 10 ms
  standin::Instance* q = h.create("qmetro 20");
  q->send_text(0, "1");
  h.run(50);
  std::vector<double> times;
  for (const standin::OutletMessage& m : h.outlet_messages()) times.push_back(m.time_ms);
  EXPECT_EQ(times, (std::vector<double>{0, 20, 40}));
  // The attributes as an attrui sends them.
  q->send_text(0, "interval 10");
  // Clearing after the change of interval leaves just the ticks of the next run. Time stands at 50
  // ms here and the last tick was at 40, so an interval of 10 puts the next ones at 60 and 70. The
  // 30 ms after "active 0" must add none.
  h.outlet_messages().clear();
  h.run(20);
  q->send_text(0, "active 0");
  h.run(30);
  times.clear();
  for (const standin::OutletMessage& m : h.outlet_messages()) times.push_back(m.time_ms);
  EXPECT_EQ(times, (std::vector<double>{60, 70}));
}

}  // namespace
