// How a write transaction of the local database reaches the disk.
#pragma once

namespace zk::localdb {

enum class Durability {
  // The commit waits for the disk: once it returns, a power cut keeps it.
  Flushed,
  // For what the program can make again (a cache of figures the shop's store
  // holds): the commit lands whole or not at all, but does not wait for the
  // disk, so a power cut may take back the last such commits (never one
  // made before a flushed commit, which carries them to the disk with it).
  Unflushed,
};

}  // namespace zk::localdb
