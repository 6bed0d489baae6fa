// A dp.poke~ is the one buffer object that never looks its buffer up on the message thread: the
// first lookup, class name test included, happens in its perform routine. This file stands on
// its own so that nothing before it has made that lookup; under the realtime sanitizer build it
// shows that the first lookup takes no lock and allocates nothing.
#include <gtest/gtest.h>

#include "buffers.h"
#include "harness/harness.h"

namespace {

using dp::test::Harness;

TEST(FirstBufferLookup, HappensInThePerformRoutineWithoutALock) {
  Harness h(44100, 4);
  auto* box = h.create("buffer~ first_lookup 0 1");
  ASSERT_NE(box, nullptr);
  h.send(box, 0, "sizeinsamps 4");
  auto* poke = h.create("dp.poke~ first_lookup");
  ASSERT_NE(poke, nullptr);
  h.constant(poke, 0, 0.75f);
  h.run(8);
  const t_buffer* b = standin::find_host_buffer("first_lookup");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->b_samples[0], 0.75f) << "the fixed index 0 gets the value";
}

}  // namespace
