// Requests that a message handler posts for the perform routine, which may be running on
// another thread. The handler writes the request's fields (with dp::store_shared), then raises
// its flag; the perform routine takes the flag at a point of its own choosing and then reads
// the fields. A request raised while the perform routine is busy is taken at its next look, so
// nothing is lost and nothing the perform routine owns is written by a handler. Loads and
// stores here are single moves on x86-64; only a take of a raised flag is an exchange.
#pragma once

#include <atomic>
#include <cstdint>

namespace dp {

inline void raise_request(int32_t& flag) {
  std::atomic_ref<int32_t>(flag).store(1, std::memory_order_release);
}

inline void cancel_request(int32_t& flag) {
  std::atomic_ref<int32_t>(flag).store(0, std::memory_order_relaxed);
}

inline bool request_waiting(const int32_t& flag) {
  return std::atomic_ref<int32_t>(const_cast<int32_t&>(flag)).load(std::memory_order_acquire) != 0;
}

// True once per raise: the flag is lowered, and the request's fields are then visible.
inline bool take_request(int32_t& flag) {
  return request_waiting(flag) &&
         std::atomic_ref<int32_t>(flag).exchange(0, std::memory_order_acquire) != 0;
}

}  // namespace dp
