// Free memory back to the system, through glibc.
#include "lsp/memory.h"

#include <malloc.h>

void ReleaseFreeMemory() {
  malloc_trim(0);
}
