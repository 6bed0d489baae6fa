/*
 * Hands out heap blocks and records each one's address and requested size, so that a block given
 * back is looked up before it is freed. One lock guards these records and the running balance,
 * which also takes the record and clock counts.
 */
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "memory_accounts.h"
#include "runtime.h"

namespace standin {
namespace {
struct Accounts {
  std::mutex lock;
  std::unordered_map<void*, size_t> blocks;
  MemoryBalance balance;
};
Accounts& accounts() {
  static Accounts* kept = new Accounts;  // outlives every static that frees memory at exit
  return *kept;
}
}  // namespace

MemoryBalance memory_balance() {
  std::lock_guard<std::mutex> guard(accounts().lock);
  return accounts().balance;
}

void count_record(int delta) {
  std::lock_guard<std::mutex> guard(accounts().lock);
  accounts().balance.records += delta;
}

void count_clock(int delta) {
  std::lock_guard<std::mutex> guard(accounts().lock);
  accounts().balance.clocks += delta;
}

}  // namespace standin

void* t_getbytes(size_t size) {
  // A request for 0 bytes still gets an address of its own to be recorded under; it counts as 0
  // bytes and 1 block.
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (!memory) return nullptr;
  auto& a = standin::accounts();
  std::lock_guard<std::mutex> guard(a.lock);
  a.blocks[memory] = size;
  a.balance.bytes += static_cast<int64_t>(size);
  a.balance.blocks += 1;
  return memory;
}

void t_freebytes(void* memory, size_t size) {
  if (!memory) return;
  auto& a = standin::accounts();
  bool known = false;
  size_t taken = 0;
  {
    std::lock_guard<std::mutex> guard(a.lock);
    auto it = a.blocks.find(memory);
    if (it != a.blocks.end()) {
      known = true;
      taken = it->second;
      a.balance.bytes -= static_cast<int64_t>(taken);
      a.balance.blocks -= 1;
      // Erased before the free below: once freed, the address may be handed to another thread,
      // whose new entry this would remove.
      a.blocks.erase(it);
    }
  }
  if (!known) {
    // Not ours: freeing it would corrupt the heap. Say so and leave it.
    error("t_freebytes: %p was not given by t_getbytes", memory);
    return;
  }
  // A block of 64 given back as 32 is reported, yet 64 leaves the balance.
  if (taken != size) error("t_freebytes: %zu bytes given back for a block of %zu", size, taken);
  std::free(memory);
}
