// What the stand-in host gives an object and how its bookkeeping grows: a box that asks for
// more signal inlets than the host gives is refused, and connecting, building the chain and
// tearing down visit work in proportion to the boxes and lines, never to their square.
#include <string>
#include <vector>

#include "harness.h"

namespace {

using dp::test::Harness;
using dphost::Instance;

std::string dac_with_channels(int count) {
  std::string text = "dac~";
  for (int k = 1; k <= count; ++k) text.append(" ").append(std::to_string(k));
  return text;
}

TEST(HostLimits, ADacWithMoreChannelsThanInletsIsRefusedWithOneLine) {
  Harness h;
  Instance* most = h.create(dac_with_channels(256));
  ASSERT_NE(most, nullptr);
  EXPECT_EQ(most->signal_inlet_count(), 256);
  Instance* source = h.create("sig~ 0.5");
  h.connect(source, 0, most, 255);
  h.run(64);
  EXPECT_TRUE(h.console_since_start().empty());

  for (int count : {257, 1024}) {
    const size_t before = h.console().size();
    EXPECT_EQ(h.try_create(dac_with_channels(count)), nullptr) << count;
    ASSERT_EQ(h.console().size(), before + 1) << count;
    EXPECT_NE(h.console().back().find("at most 256 inlets"), std::string::npos)
        << h.console().back();
  }
  h.run(64);
  EXPECT_EQ(h.memory_change().records, 2) << "the refused boxes left no record behind";
}

// The work done for a graph of n boxes: a chain of sig~ boxes, each feeding the next by signal,
// with a fan of message lines from one box, built, run, and torn down.
int64_t steps_for(int n) {
  int64_t steps = 0;
  {
    dphost::Graph graph;
    std::vector<Instance*> boxes;
    Instance* fan = graph.create("sig~ 1");
    for (int k = 0; k < n; ++k) {
      boxes.push_back(graph.create("sig~ 0"));
      if (k > 0) graph.connect(boxes[k - 1], 0, boxes[k], 0);
      Instance* message = graph.create("message 1");
      graph.connect(message, 0, fan, 0);
    }
    graph.run(1);
    // A removal in the middle visits only that box's connections.
    graph.remove(boxes[static_cast<size_t>(n / 2)]);
    graph.run(1);
    steps = graph.bookkeeping_steps();
  }
  return steps;
}

int64_t teardown_steps_for(int n) {
  auto graph = std::make_unique<dphost::Graph>();
  Instance* previous = nullptr;
  Instance* fan = graph->create("sig~ 1");
  for (int k = 0; k < n; ++k) {
    Instance* box = graph->create("sig~ 0");
    if (previous) graph->connect(previous, 0, box, 0);
    graph->connect(fan, 0, box, 0);  // one box feeding every other: the widest fan there is
    previous = box;
  }
  graph->run(1);
  const int64_t before = graph->bookkeeping_steps();
  graph->clear();  // what the destructor does
  return graph->bookkeeping_steps() - before;
}

TEST(HostLimits, ConnectingBuildingAndTearingDownGrowLinearly) {
  const int64_t small = steps_for(2000), large = steps_for(8000);
  EXPECT_GT(small, 2000);
  // Four times the boxes: about four times the work, far from the sixteen of a square.
  EXPECT_LT(large, 5 * small) << small << " steps for 2000 boxes, " << large << " for 8000";

  const int64_t small_teardown = teardown_steps_for(2000),
                large_teardown = teardown_steps_for(8000);
  EXPECT_LT(large_teardown, 5 * small_teardown)
      << small_teardown << " steps for 2000 boxes, " << large_teardown << " for 8000";
}

}  // namespace
