#include "platform/modules/program_pages.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__)
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zk::modules {

#if defined(__linux__)

namespace {

struct Segment {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
};

struct Image {
  std::uintptr_t bias = 0;
  std::vector<Segment> readOnly;
};

// The program's load address and its loaded segments that are never written: neither the
// dynamic linker (no text relocations) nor the program writes them, so their pages are the file's.
const Image& programImage() {
  static const Image image = [] {
    Image found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
          auto* img = static_cast<Image*>(out);
          img->bias = info->dlpi_addr;
          for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
            const ElfW(Phdr)& ph = info->dlpi_phdr[i];
            if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W)) continue;
            img->readOnly.push_back({info->dlpi_addr + ph.p_vaddr, info->dlpi_addr + ph.p_vaddr + ph.p_memsz});
          }
          return 1;  // The first object is the program itself.
        },
        &found);
    return found;
  }();
  return image;
}

bool readAt(int fd, void* out, std::size_t size, off_t offset) {
  auto* p = static_cast<char*>(out);
  while (size > 0) {
    const ssize_t n = pread(fd, p, size, offset);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

// Calls fn(address, size) for each of the program's sections named in `names`, read from the
// program's file: the section headers are not loaded.
template <typename Fn>
void forSections(std::initializer_list<const char*> names, Fn fn) {
  const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ElfW(Ehdr) eh{};
  std::vector<ElfW(Shdr)> sections;
  std::vector<char> strings;
  bool ok = readAt(fd, &eh, sizeof eh, 0) && std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
            eh.e_shentsize == sizeof(ElfW(Shdr)) && eh.e_shstrndx < eh.e_shnum;
  if (ok) {
    sections.resize(eh.e_shnum);
    ok = readAt(fd, sections.data(), sections.size() * sizeof(ElfW(Shdr)), static_cast<off_t>(eh.e_shoff));
  }
  if (ok) {
    const ElfW(Shdr)& names = sections[eh.e_shstrndx];
    strings.resize(names.sh_size + 1);
    ok = readAt(fd, strings.data(), names.sh_size, static_cast<off_t>(names.sh_offset));
  }
  close(fd);
  if (!ok) return;
  strings.back() = '\0';
  const std::uintptr_t bias = programImage().bias;
  for (const ElfW(Shdr)& s : sections) {
    if (s.sh_name >= strings.size() - 1 || !(s.sh_flags & SHF_ALLOC) || s.sh_addr == 0) continue;
    for (const char* name : names)
      if (std::strcmp(strings.data() + s.sh_name, name) == 0)
        fn(reinterpret_cast<const void*>(bias + s.sh_addr), static_cast<std::size_t>(s.sh_size));
  }
}

}  // namespace

std::size_t releaseProgramPages(const void* data, std::size_t size) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto at = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t from = (at + page - 1) & ~(page - 1);
  const std::uintptr_t to = (at + size) & ~(page - 1);
  if (!data || to <= from) return 0;
  for (const Segment& s : programImage().readOnly) {
    if (from < s.begin || to > s.end) continue;
    // The pages are clean and the file's: the kernel drops them from the process and maps them
    // again on a later read.
    return madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0 ? to - from : 0;
  }
  return 0;
}

std::size_t releaseStartupPages() {
  std::size_t released = 0;
  // .rela.dyn: read once by the dynamic linker before main. .text.startup: the static
  // initialisers, which ran before main too (optimised builds put them there).
  forSections({".rela.dyn", ".text.startup"},
              [&released](const void* data, std::size_t size) { released += releaseProgramPages(data, size); });
  return released;
}

std::size_t releaseStartPages() {
  std::size_t released = 0;
  forSections({".text", ".text.unlikely", ".rodata"},
              [&released](const void* data, std::size_t size) { released += releaseProgramPages(data, size); });
  return released;
}

#else

std::size_t releaseProgramPages(const void*, std::size_t) { return 0; }
std::size_t releaseStartupPages() { return 0; }
std::size_t releaseStartPages() { return 0; }

#endif

void releaseFreedHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace zk::modules
