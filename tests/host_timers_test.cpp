// The host's clocks and names as delay, metro, send and receive meet them: clocks due at one
// time run in the order they were set, an infinite time is never, and receive boxes get what
// goes out to their name in the order they began to listen, however they come and go.
#include <string>
#include <vector>

#include "harness.h"

namespace {

using dp::test::Harness;
using standin::Instance;

// The boxes that sent, in order, since `from`.
std::vector<const Instance*> senders(Harness& h, size_t from = 0) {
  std::vector<const Instance*> order;
  for (size_t k = from; k < h.outlet_messages().size(); ++k)
    order.push_back(h.outlet_messages()[k].from);
  return order;
}

TEST(HostTimers, ClocksDueTogetherRunInTheOrderTheyWereSet) {
  Harness h(1000, 4);
  std::vector<Instance*> delays;
  for (int k = 0; k < 5; ++k) delays.push_back(h.create("del 0"));
  for (int k : {3, 1, 4, 0, 2}) h.send_bang(delays[k], 0);
  h.send_bang(delays[3], 0);  // set again: now the last
  h.run(4);
  EXPECT_EQ(senders(h), (std::vector<const Instance*>{delays[1], delays[4], delays[0], delays[2],
                                                       delays[3]}));
  // An earlier time goes first whenever it was set.
  h.send(delays[0], 0, "3");
  h.send(delays[1], 0, "1");
  h.run(4);
  EXPECT_EQ(senders(h, 5), (std::vector<const Instance*>{delays[1], delays[0]}));
}

TEST(HostTimers, AnInfiniteTimeIsNever) {
  Harness h(1000, 4);
  Instance* never = h.create("del 1e39");
  Instance* set_never = h.create("del 5");
  Instance* beat = h.create("metro 1e39");
  Instance* late_beat = h.create("metro 2");
  h.send_bang(never, 0);
  h.send(set_never, 0, "1e39");
  h.send_bang(beat, 0);  // one bang at once, then none
  h.send_bang(late_beat, 0);
  h.send(late_beat, 1, "1e39");  // from its next bang on
  h.run(400);
  EXPECT_EQ(senders(h), (std::vector<const Instance*>{beat, late_beat, late_beat}));
}

TEST(HostTimers, ReceiveBoxesGetTheirNameInTheOrderTheyListen) {
  Harness h;
  Instance* send = h.create("s timers_test_name");
  std::vector<Instance*> r;
  for (int k = 0; k < 6; ++k) r.push_back(h.create("r timers_test_name"));
  h.send(send, 0, "1");
  ASSERT_EQ(senders(h), (std::vector<const Instance*>(r.begin(), r.end())));

  // Gone, renamed away and back (now the last), and new ones after them.
  h.remove(r[1]);
  h.remove(r[4]);
  h.send(r[0], 0, "set timers_test_other");
  h.send(r[0], 0, "set timers_test_name");
  h.remove(r[2]);
  Instance* added = h.create("r timers_test_name");
  const size_t before = h.outlet_messages().size();
  h.send(send, 0, "2");
  EXPECT_EQ(senders(h, before), (std::vector<const Instance*>{r[3], r[5], r[0], added}));

  // Every box gone: the name reaches nothing, and listens again.
  for (Instance* x : {r[0], r[3], r[5], added}) h.remove(x);
  const size_t after = h.outlet_messages().size();
  h.send(send, 0, "3");
  EXPECT_EQ(h.outlet_messages().size(), after);
  Instance* again = h.create("r timers_test_name");
  h.send(send, 0, "4");
  EXPECT_EQ(senders(h, after), (std::vector<const Instance*>{again}));
}

}  // namespace
