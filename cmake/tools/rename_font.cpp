// Gives a TrueType face a family name of its own: rename_font IN.ttf OUT.ttf OLD NEW writes IN with
// every name record that reads OLD (in one-byte or UTF-16BE text) reading NEW instead, and the name
// table's and the file's checksums made again. OLD and NEW are of one length, so nothing else in the
// file moves. The program asks for its bundled face by that name, so the font database cannot pick
// another copy of the same face that the system has installed (where it may be a WOFF2, which the
// renderer unpacks into memory).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::uint32_t be32(const std::vector<unsigned char>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}
std::uint16_t be16(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}
void put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
std::uint32_t checksum(const std::vector<unsigned char>& b, std::size_t at, std::size_t length) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < length; i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) word = (word << 8) | (at + i + k < at + length ? b[at + i + k] : 0);
    sum += word;
  }
  return sum;
}

// Replaces every occurrence of `from` by `to` (of one length) in b[at, at + length); returns how many.
int replaceAll(std::vector<unsigned char>& b, std::size_t at, std::size_t length, const std::string& from,
               const std::string& to) {
  int n = 0;
  for (std::size_t i = at; i + from.size() <= at + length; ++i) {
    if (std::memcmp(&b[i], from.data(), from.size()) == 0) {
      std::memcpy(&b[i], to.data(), to.size());
      i += from.size() - 1;
      ++n;
    }
  }
  return n;
}

std::string utf16be(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back('\0');
    out.push_back(c);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::strlen(argv[3]) != std::strlen(argv[4])) {
    std::fprintf(stderr, "usage: rename_font IN.ttf OUT.ttf OLD NEW (OLD and NEW of one length)\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12) {
    std::fprintf(stderr, "rename_font: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::uint16_t tables = be16(b, 4);
  std::size_t nameEntry = 0, headEntry = 0;
  for (std::uint16_t t = 0; t < tables; ++t) {
    const std::size_t entry = 12 + 16 * std::size_t{t};
    if (entry + 16 > b.size()) return 1;
    if (std::memcmp(&b[entry], "name", 4) == 0) nameEntry = entry;
    if (std::memcmp(&b[entry], "head", 4) == 0) headEntry = entry;
  }
  if (!nameEntry || !headEntry) {
    std::fprintf(stderr, "rename_font: %s has no name or head table\n", argv[1]);
    return 1;
  }
  const std::size_t nameAt = be32(b, nameEntry + 8), nameLength = be32(b, nameEntry + 12);
  const std::size_t headAt = be32(b, headEntry + 8);
  if (nameAt + nameLength > b.size() || headAt + 12 > b.size()) return 1;
  const int renamed = replaceAll(b, nameAt, nameLength, argv[3], argv[4]) +
                      replaceAll(b, nameAt, nameLength, utf16be(argv[3]), utf16be(argv[4]));
  if (renamed == 0) {
    std::fprintf(stderr, "rename_font: %s names no \"%s\"\n", argv[1], argv[3]);
    return 1;
  }
  put32(b, nameEntry + 4, checksum(b, nameAt, nameLength));
  put32(b, headAt + 8, 0);
  put32(b, headAt + 8, 0xB1B0AFBAu - checksum(b, 0, b.size()));
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return out ? 0 : 1;
}
