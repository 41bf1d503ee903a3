// The pages of the program's own file that a start reads once and never again: the relocations the
// dynamic linker applied before main, the static initialisers, a bundled font's bytes that the font
// database read to register it. Once read they stay mapped, and so resident, for the life of the
// process; giving them back keeps a running program to what it still reads. A page given back is
// mapped again from the file, unchanged, if it is ever read again.
#pragma once

#include <cstddef>

namespace zk::modules {

// Gives back the whole pages of [data, data + size) if they lie in a read-only part of the
// program's file, which no one wrote. Answers the bytes given back: 0 for memory outside the
// program's read-only segments (the heap, writable data), where the call does nothing, and on
// systems without the means.
std::size_t releaseProgramPages(const void* data, std::size_t size);

// Gives back the program's relocations and its static initialisers: call once start-up is done.
// Answers the bytes given back.
std::size_t releaseStartupPages();

// Gives back the pages of the program's code (.text, .text.unlikely) and read-only data (.rodata)
// that a start read: most of them it reads once (the providers', the stores' and the router's
// making, the style sheet's texts, the route and page names as they are hashed, the stores'
// statements, the bundled faces' tables as they are registered, the window icon's pixels), and
// 64 KB around every page it reads comes with it. Call once the first page after the splash is
// drawn; what a later screen runs or reads maps again from the file. Answers the bytes given back.
std::size_t releaseStartPages();

// Gives the heap's free pages back to the system: the allocator keeps what was freed for reuse, so
// a process stays as large as it once was. Does nothing where the allocator has no means.
void releaseFreedHeap();

}  // namespace zk::modules
