// Memory the server freed, handed back to the system.
#ifndef VELDOR_LSP_MEMORY_H_
#define VELDOR_LSP_MEMORY_H_

// Gives the heap's free memory back to the system, where the C library
// keeps it otherwise. Called after each message: a change reads the
// program's model anew while the old one is still held, and an opened
// program's JSON, text and model stand side by side for a moment; glibc
// keeps that room for good. Measured by bench/lsp_bench.mjs on a 1 MB
// program: the server holds 2.0 times its programs' size with it, 4.6
// times without, for 0.9 ms more a keystroke (7.6 ms in all).
void ReleaseFreeMemory();

#endif  // VELDOR_LSP_MEMORY_H_
