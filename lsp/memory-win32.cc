// Free memory back to the system: the C runtime's heap gives back what
// it can by itself on Windows.
#include "lsp/memory.h"

void ReleaseFreeMemory() {}

void KeepFreedMemory() {}
