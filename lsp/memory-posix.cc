// Free memory back to the system, through glibc.
#include "lsp/memory.h"

#include <malloc.h>

void ReleaseFreeMemory() {
  malloc_trim(0);
}

void KeepFreedMemory() {
  // Neither mapped blocks nor the top of the heap trimmed, below 256 MiB.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
}
