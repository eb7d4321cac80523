// A memory manager for one XML parser: blocks the parser frees are kept on
// per-size free lists and handed out again, so a reused parser stops calling
// the heap once it has seen a request or two. Not thread-safe (one parser).
#ifndef VELA_PARSE_RECYCLINGMEMORYMANAGER_H
#define VELA_PARSE_RECYCLINGMEMORYMANAGER_H

#include <cstddef>
#include <vector>

#include <xercesc/framework/MemoryManager.hpp>

class RecyclingMemoryManager : public XERCES_CPP_NAMESPACE::MemoryManager {
 public:
  RecyclingMemoryManager() = default;
  ~RecyclingMemoryManager() override;
  RecyclingMemoryManager(const RecyclingMemoryManager&) = delete;
  RecyclingMemoryManager& operator=(const RecyclingMemoryManager&) = delete;

  XERCES_CPP_NAMESPACE::MemoryManager* getExceptionMemoryManager() override;
  void* allocate(XMLSize_t size) override;
  void deallocate(void* p) override;

  // Blocks currently kept for reuse, in bytes.
  std::size_t KeptBytes() const { return keptBytes_; }
  // Bytes handed out and not yet given back, plus those kept for reuse.
  std::size_t LiveBytes() const { return liveBytes_ + keptBytes_; }

 private:
  static constexpr std::size_t kGranule = 16;
  static constexpr std::size_t kClasses = 256;  // blocks up to 4 KiB are recycled
  // Most kept bytes; beyond that freed blocks go back to the heap. Under
  // AddressSanitizer nothing is kept, so it still sees every block's life.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr std::size_t kMaxKeptBytes = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  static constexpr std::size_t kMaxKeptBytes = 0;
#else
  static constexpr std::size_t kMaxKeptBytes = 1u << 20;
#endif
#else
  static constexpr std::size_t kMaxKeptBytes = 1u << 20;
#endif

  std::vector<void*> free_[kClasses];
  std::size_t keptBytes_ = 0;
  std::size_t liveBytes_ = 0;
};

#endif
