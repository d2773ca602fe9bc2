// Memory the server freed, handed back to the system.
#ifndef VELDOR_LSP_MEMORY_H_
#define VELDOR_LSP_MEMORY_H_

// Gives the heap's free memory back to the system, where the C library
// keeps it otherwise. Called after each large message and each that let
// a document or a model go: an opened program's JSON, text and model
// stand side by side for a moment, a model read anew is read while the
// old one is still held, and a closed program leaves its room; glibc
// keeps that room for good. A keystroke's change replaces no
// model, and the room it takes is taken again by the next: giving it
// back after each cost more than the keystroke's own work (page faults
// for 2 MB of diagnostics a keystroke in a program with 7,615 findings).
void ReleaseFreeMemory();

#endif  // VELDOR_LSP_MEMORY_H_
