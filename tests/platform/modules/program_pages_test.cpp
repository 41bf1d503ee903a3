#include "platform/modules/program_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace zk::modules {
namespace {

constexpr std::size_t kTableSize = 16 * 4096;

constexpr std::array<std::uint8_t, kTableSize> makeTable() {
  std::array<std::uint8_t, kTableSize> t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return t;
}

// Read-only data of the program's file.
constexpr std::array<std::uint8_t, kTableSize> kTable = makeTable();
// Written data: giving its pages back would lose what was written.
std::array<std::uint8_t, kTableSize> writable{};

unsigned sum(const std::uint8_t* data, std::size_t size) { return std::accumulate(data, data + size, 0u); }

TEST(ProgramPagesTest, GivesBackReadOnlyPagesWhichReadTheSameAgain) {
  const unsigned before = sum(kTable.data(), kTable.size());
  const std::size_t released = releaseProgramPages(kTable.data(), kTable.size());
#if defined(__linux__)
  // The whole pages inside the table, at least all but the two it shares with its neighbours.
  EXPECT_GE(released, kTableSize - 2 * 4096);
  EXPECT_LE(released, kTableSize);
#endif
  EXPECT_EQ(sum(kTable.data(), kTable.size()), before);
  EXPECT_EQ(kTable[12345], static_cast<std::uint8_t>(12345 * 7 + 3));
}

TEST(ProgramPagesTest, LeavesWrittenMemoryAlone) {
  for (std::size_t i = 0; i < writable.size(); ++i) writable[i] = static_cast<std::uint8_t>(i + 1);
  std::vector<std::uint8_t> heap(kTableSize, 9);
  const unsigned data = sum(writable.data(), writable.size());
  EXPECT_EQ(releaseProgramPages(writable.data(), writable.size()), 0u);
  EXPECT_EQ(releaseProgramPages(heap.data(), heap.size()), 0u);
  EXPECT_EQ(releaseProgramPages(nullptr, kTableSize), 0u);
  EXPECT_EQ(releaseProgramPages(kTable.data(), 100), 0u);  // less than a page
  EXPECT_EQ(sum(writable.data(), writable.size()), data);
  EXPECT_EQ(sum(heap.data(), heap.size()), 9u * kTableSize);
}

TEST(ProgramPagesTest, GivesBackTheRelocationsAndTheProgramRunsOn) {
  const std::size_t released = releaseStartupPages();
#if defined(__linux__)
  EXPECT_GT(released, 0u);  // every position-independent program has relocations
#endif
  // What the relocations set up still holds: library calls, the unwinder's tables.
  std::vector<int> v(1000);
  std::iota(v.begin(), v.end(), 0);
  EXPECT_EQ(std::accumulate(v.begin(), v.end(), 0), 499500);
  EXPECT_THROW(throw std::runtime_error("still here"), std::runtime_error);
  EXPECT_EQ(releaseStartupPages(), released);  // pages given back are the file's again: the same count
}

// The code running the release and the tables it reads lie in the pages it gives back.
TEST(ProgramPagesTest, GivesBackTheStartsCodeAndDataAndTheProgramRunsOn) {
  for (std::size_t i = 0; i < writable.size(); ++i) writable[i] = static_cast<std::uint8_t>(i ^ 5);
  const unsigned data = sum(writable.data(), writable.size());
  const unsigned table = sum(kTable.data(), kTable.size());
  const std::size_t released = releaseStartPages();
#if defined(__linux__)
  EXPECT_GE(released, kTableSize);  // the table alone is that much of .rodata
#endif
  EXPECT_EQ(sum(kTable.data(), kTable.size()), table);
  EXPECT_EQ(sum(writable.data(), writable.size()), data);
  std::vector<int> v(1000);
  std::iota(v.begin(), v.end(), 0);
  EXPECT_EQ(std::accumulate(v.begin(), v.end(), 0), 499500);
  EXPECT_THROW(throw std::runtime_error("still here"), std::runtime_error);
}

}  // namespace
}  // namespace zk::modules
