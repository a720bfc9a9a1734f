// The counting heap of screen-image blocks.
#include "machine/heap.h"

#include <cstdlib>
#include <unordered_map>

// A table from each live block's address to its requested size backs the counters in Heap:
// allocating adds an entry, freeing must match one.
HeapState Heap;

namespace {

std::unordered_map<void*, uint32_t>& Blocks() {
  static std::unordered_map<void*, uint32_t> blocks;
  return blocks;
}

}  // namespace

void* HeapGetMem(uint32_t size) {
  if (Heap.BytesInUse + size > Heap.Limit) return nullptr;
  // Size 0 takes one real byte, so the block gets an address of its own, but counts as 0.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) return nullptr;
  Blocks()[p] = size;
  ++Heap.BlocksInUse;
  Heap.BytesInUse += size;
  ++Heap.Allocations;
  return p;
}

void HeapFreeMem(void* block, uint32_t size) {
  auto it = Blocks().find(block);
  if (it == Blocks().end() || it->second != size) {
    ++Heap.BadFrees;
    return;
  }
  Blocks().erase(it);
  --Heap.BlocksInUse;
  Heap.BytesInUse -= size;
  std::free(block);
}

void HeapReset() {
  for (auto& [block, size] : Blocks()) std::free(block);
  Blocks().clear();
  Heap = HeapState{};
}
