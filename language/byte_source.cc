// Bytes in memory as a source for the token reader.
#include "language/byte_source.h"

#include <algorithm>
#include <cstring>

long MemorySource::Read(char* buf, std::size_t size) {
  std::size_t n = std::min(size, bytes_.size() - at_);
  if (n > 0)
    std::memcpy(buf, bytes_.data() + at_, n);
  at_ += n;
  return static_cast<long>(n);
}

void MemorySource::GiveBack(std::size_t count) {
  at_ -= std::min(count, at_);
}

bool MemorySource::StartAgain() {
  at_ = 0;
  return true;
}
