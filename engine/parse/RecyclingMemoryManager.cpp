// Each block carries its size class and its size in a 16-byte header
// (keeping the alignment malloc gives); class 0 marks a block too large to
// recycle.
#include "engine/parse/RecyclingMemoryManager.h"

#include <cstdlib>
#include <new>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Serves a request from the free list of its size class when one has a block, and from malloc
// otherwise. The header written on allocation lets deallocation recover class and size from the
// pointer alone. Two counters follow each block: its bytes count as live while handed out and as
// kept while on a list.
XERCES_CPP_NAMESPACE_USE

namespace {
constexpr std::size_t kHeader = 16;
}

RecyclingMemoryManager::~RecyclingMemoryManager() {
  for (std::vector<void*>& list : free_)
    for (void* block : list) std::free(block);
}

MemoryManager* RecyclingMemoryManager::getExceptionMemoryManager() { return XMLPlatformUtils::fgMemoryManager; }

void* RecyclingMemoryManager::allocate(XMLSize_t size) {
  // Rounds up to 16-byte units: 16 bytes give class 1, 17 give class 2. A zero-byte request is
  // raised to class 1, because 0 in the header means not recycled.
  std::size_t cls = (size + kGranule - 1) / kGranule;
  if (cls == 0) cls = 1;
  void* block;
  if (cls < kClasses && !free_[cls].empty()) {
    block = free_[cls].back();
    free_[cls].pop_back();
    keptBytes_ -= cls * kGranule + kHeader;
  } else {
    std::size_t bytes = cls < kClasses ? cls * kGranule : size;
    block = std::malloc(bytes + kHeader);
    if (block == nullptr) throw OutOfMemoryException();
  }
  std::size_t* header = static_cast<std::size_t*>(block);
  header[0] = cls < kClasses ? cls : 0;
  header[1] = (cls < kClasses ? cls * kGranule : size) + kHeader;
  liveBytes_ += header[1];
  return static_cast<char*>(block) + kHeader;
}

void RecyclingMemoryManager::deallocate(void* p) {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  std::size_t cls = static_cast<std::size_t*>(block)[0];
  std::size_t bytes = static_cast<std::size_t*>(block)[1];
  liveBytes_ -= bytes;
  if (cls == 0 || keptBytes_ + bytes > kMaxKeptBytes) {
    std::free(block);
    return;
  }
  free_[cls].push_back(block);
  keptBytes_ += bytes;
}
