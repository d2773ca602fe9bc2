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

// Keeps freed memory in the heap until ReleaseFreeMemory, large blocks
// included, which the C library otherwise maps for each and unmaps when
// freed: a keystroke's diagnostics in a program with thousands of
// findings take megabytes each time, and mapping them anew cost a
// quarter of the keystroke in page faults.
void KeepFreedMemory();

#endif  // VELDOR_LSP_MEMORY_H_
