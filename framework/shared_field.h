// Fields of an object record that a message handler writes while a perform routine may be
// running on another thread. Both sides go through these, so the record keeps its plain layout
// and size while every access is an atomic one: a relaxed load or store of a naturally aligned
// word, which on x86-64 is the same single move as a plain access.
#pragma once

#include <atomic>

namespace dp {

template <typename T>
inline T load_shared(const T& field) {
  return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <typename T>
inline void store_shared(T& field, T value) {
  std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

}  // namespace dp
