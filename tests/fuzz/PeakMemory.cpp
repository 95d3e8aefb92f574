/*
 * Replaces the global allocation operators and the XML reader's allocators with counting ones,
 * which track the bytes held and their running peak in atomics. ResetPeakMemory sets the base and
 * the peak to what is held now, and PeakMemorySinceReset reports the growth above that base.
 */
#include "fuzz/PeakMemory.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <pugixml.hpp>

namespace vandri::fuzz {
namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> base{0};

// Counts the block's usable size, not the asked size, so Give subtracts exactly what was added;
// the loop raises peak only while this total exceeds it, retrying with the refreshed value when
// another thread moved it first.
void* Take(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) return nullptr;
  const std::size_t now = held += malloc_usable_size(p);
  std::size_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return p;
}

void Give(void* p) {
  if (p == nullptr) return;
  held -= malloc_usable_size(p);
  std::free(p);
}

// The XML reader allocates through its own functions; they count as well.
const bool kXmlCounted = [] {
  pugi::set_memory_management_functions(Take, Give);
  return true;
}();

}  // namespace

void ResetPeakMemory() {
  base = held.load();
  peak = held.load();
}

// Example: 5 MB held at reset and 8 MB at the worst moment since gives 3 MB.
std::size_t PeakMemorySinceReset() {
  return peak.load() - base.load();
}

}  // namespace vandri::fuzz

void* operator new(std::size_t size) {
  if (void* p = vandri::fuzz::Take(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return vandri::fuzz::Take(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return vandri::fuzz::Take(size);
}
void operator delete(void* p) noexcept {
  vandri::fuzz::Give(p);
}
void operator delete[](void* p) noexcept {
  vandri::fuzz::Give(p);
}
void operator delete(void* p, std::size_t) noexcept {
  vandri::fuzz::Give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  vandri::fuzz::Give(p);
}
