// Heap blocks for screen images: one allocator that counts every block, so
// that a test can see each one freed exactly once with its size.
#pragma once

#include <cstddef>
#include <cstdint>

struct HeapState {
  size_t BlocksInUse = 0;
  size_t BytesInUse = 0;
  uint64_t Allocations = 0;
  uint64_t BadFrees = 0;        // frees of an unknown block or with the wrong size
  size_t Limit = SIZE_MAX;      // bytes the heap can hold at once
};

extern HeapState Heap;

// A new block of size bytes, or nullptr when the heap cannot give it.
void* HeapGetMem(uint32_t size);
// Frees a block taken with HeapGetMem, given with its size. A block that is
// unknown or given with another size is counted in BadFrees and not freed.
void HeapFreeMem(void* block, uint32_t size);
// Called when a fresh platform starts: frees every block and resets the counts.
void HeapReset();
