// The document store's write-ahead log, written in one call per commit.
// SQLite writes each frame of a commit in two calls (its 24-byte header, then
// the page): a bill's finalisation is over a hundred system calls, each
// taking the file's lock and its page-cache pages again. A VFS that wraps the
// system's default one gathers a log's consecutive writes in memory and hands
// them to the file as one write once the commit's last frame is in, or before
// anything reads, syncs, sizes or cuts the log. Every other file, and every
// other call, goes to the default VFS unchanged, so the files are the same
// bytes and the commit's sync waits for all of them as before.
#pragma once

namespace zk::backend::store {

// The name of that VFS (for "vfs=" in a database URI); registered on the
// first call.
const char* walGatheringVfsName();

}  // namespace zk::backend::store
