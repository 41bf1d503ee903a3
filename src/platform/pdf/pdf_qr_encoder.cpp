// The QR code of a text in 8-bit mode: the smallest version that holds it at the asked level,
// Reed-Solomon blocks interleaved, and the mask of the lowest penalty. It makes, module for
// module, the symbol libqrencode makes (the tests compare the two), so a printed code looks as it
// did; the penalties are counted on rows and columns of bits, which spares the eight masked copies
// of the symbol and their byte-by-byte scans that took most of the time of an invoice's QR code.
#include "platform/pdf/pdf_image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace zk::pdf {

namespace qr_encoding {
namespace {

constexpr int kMaxVersion = 40;
constexpr int kMaxWidth = 17 + 4 * kMaxVersion;  // 177 modules
constexpr int kWords = (kMaxWidth + 63) / 64;

// Codewords of each version in all, the bits left over after them, and the error correction
// codewords at the levels L, M, Q and H.
struct Capacity {
  int words;
  int remainder;
  std::array<int, 4> ec;
};
constexpr std::array<Capacity, kMaxVersion + 1> kCapacity{{
    {0, 0, {0, 0, 0, 0}},          {26, 0, {7, 10, 13, 17}},        {44, 7, {10, 16, 22, 28}},
    {70, 7, {15, 26, 36, 44}},     {100, 7, {20, 36, 52, 64}},      {134, 7, {26, 48, 72, 88}},
    {172, 7, {36, 64, 96, 112}},   {196, 0, {40, 72, 108, 130}},    {242, 0, {48, 88, 132, 156}},
    {292, 0, {60, 110, 160, 192}}, {346, 0, {72, 130, 192, 224}},   {404, 0, {80, 150, 224, 264}},
    {466, 0, {96, 176, 260, 308}}, {532, 0, {104, 198, 288, 352}},  {581, 3, {120, 216, 320, 384}},
    {655, 3, {132, 240, 360, 432}}, {733, 3, {144, 280, 408, 480}}, {815, 3, {168, 308, 448, 532}},
    {901, 3, {180, 338, 504, 588}}, {991, 3, {196, 364, 546, 650}}, {1085, 3, {224, 416, 600, 700}},
    {1156, 4, {224, 442, 644, 750}}, {1258, 4, {252, 476, 690, 816}}, {1364, 4, {270, 504, 750, 900}},
    {1474, 4, {300, 560, 810, 960}}, {1588, 4, {312, 588, 870, 1050}}, {1706, 4, {336, 644, 952, 1110}},
    {1828, 4, {360, 700, 1020, 1200}}, {1921, 3, {390, 728, 1050, 1260}}, {2051, 3, {420, 784, 1140, 1350}},
    {2185, 3, {450, 812, 1200, 1440}}, {2323, 3, {480, 868, 1290, 1530}}, {2465, 3, {510, 924, 1350, 1620}},
    {2611, 3, {540, 980, 1440, 1710}}, {2761, 3, {570, 1036, 1530, 1800}}, {2876, 0, {570, 1064, 1590, 1890}},
    {3034, 0, {600, 1120, 1680, 1980}}, {3196, 0, {630, 1204, 1770, 2100}}, {3362, 0, {660, 1260, 1860, 2220}},
    {3532, 0, {720, 1316, 1950, 2310}}, {3706, 0, {750, 1372, 2040, 2430}},
}};

// The Reed-Solomon blocks of each version and level: how many of the shorter kind, how many of
// the kind one data codeword longer.
constexpr std::array<std::array<std::array<int, 2>, 4>, kMaxVersion + 1> kBlocks{{
    {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}},     {{{1, 0}, {1, 0}, {1, 0}, {1, 0}}},
    {{{1, 0}, {1, 0}, {1, 0}, {1, 0}}},     {{{1, 0}, {1, 0}, {2, 0}, {2, 0}}},
    {{{1, 0}, {2, 0}, {2, 0}, {4, 0}}},     {{{1, 0}, {2, 0}, {2, 2}, {2, 2}}},
    {{{2, 0}, {4, 0}, {4, 0}, {4, 0}}},     {{{2, 0}, {4, 0}, {2, 4}, {4, 1}}},
    {{{2, 0}, {2, 2}, {4, 2}, {4, 2}}},     {{{2, 0}, {3, 2}, {4, 4}, {4, 4}}},
    {{{2, 2}, {4, 1}, {6, 2}, {6, 2}}},     {{{4, 0}, {1, 4}, {4, 4}, {3, 8}}},
    {{{2, 2}, {6, 2}, {4, 6}, {7, 4}}},     {{{4, 0}, {8, 1}, {8, 4}, {12, 4}}},
    {{{3, 1}, {4, 5}, {11, 5}, {11, 5}}},   {{{5, 1}, {5, 5}, {5, 7}, {11, 7}}},
    {{{5, 1}, {7, 3}, {15, 2}, {3, 13}}},   {{{1, 5}, {10, 1}, {1, 15}, {2, 17}}},
    {{{5, 1}, {9, 4}, {17, 1}, {2, 19}}},   {{{3, 4}, {3, 11}, {17, 4}, {9, 16}}},
    {{{3, 5}, {3, 13}, {15, 5}, {15, 10}}}, {{{4, 4}, {17, 0}, {17, 6}, {19, 6}}},
    {{{2, 7}, {17, 0}, {7, 16}, {34, 0}}},  {{{4, 5}, {4, 14}, {11, 14}, {16, 14}}},
    {{{6, 4}, {6, 14}, {11, 16}, {30, 2}}}, {{{8, 4}, {8, 13}, {7, 22}, {22, 13}}},
    {{{10, 2}, {19, 4}, {28, 6}, {33, 4}}}, {{{8, 4}, {22, 3}, {8, 26}, {12, 28}}},
    {{{3, 10}, {3, 23}, {4, 31}, {11, 31}}}, {{{7, 7}, {21, 7}, {1, 37}, {19, 26}}},
    {{{5, 10}, {19, 10}, {15, 25}, {23, 25}}}, {{{13, 3}, {2, 29}, {42, 1}, {23, 28}}},
    {{{17, 0}, {10, 23}, {10, 35}, {19, 35}}}, {{{17, 1}, {14, 21}, {29, 19}, {11, 46}}},
    {{{13, 6}, {14, 23}, {44, 7}, {59, 1}}}, {{{12, 7}, {12, 26}, {39, 14}, {22, 41}}},
    {{{6, 14}, {6, 34}, {46, 10}, {2, 64}}}, {{{17, 4}, {29, 14}, {49, 10}, {24, 46}}},
    {{{4, 18}, {13, 32}, {48, 14}, {42, 32}}}, {{{20, 4}, {40, 7}, {43, 22}, {10, 67}}},
    {{{19, 6}, {18, 31}, {34, 34}, {20, 61}}},
}};

// The centre of the second alignment pattern of each version and the one after it (0: none).
constexpr std::array<std::array<int, 2>, kMaxVersion + 1> kAlignment{{
    {0, 0},   {0, 0},   {18, 0},  {22, 0},  {26, 0},  {30, 0},  {34, 0},  {22, 38}, {24, 42}, {26, 46}, {28, 50},
    {30, 54}, {32, 58}, {34, 62}, {26, 46}, {26, 48}, {26, 50}, {30, 54}, {30, 56}, {30, 58}, {34, 62}, {28, 50},
    {26, 50}, {30, 54}, {28, 54}, {32, 58}, {30, 58}, {34, 62}, {26, 50}, {30, 54}, {26, 52}, {30, 56}, {34, 60},
    {30, 58}, {34, 62}, {30, 54}, {24, 50}, {28, 54}, {32, 58}, {26, 54}, {30, 58},
}};

// The version information of versions 7 to 40, its BCH bits included.
constexpr std::array<std::uint32_t, kMaxVersion - 6> kVersionInfo{
    0x07c94, 0x085bc, 0x09a99, 0x0a4d3, 0x0bbf6, 0x0c762, 0x0d847, 0x0e60d, 0x0f928, 0x10b78, 0x1145d, 0x12a17,
    0x13532, 0x149a6, 0x15683, 0x168c9, 0x177ec, 0x18ec4, 0x191e1, 0x1afab, 0x1b08e, 0x1cc1a, 0x1d33f, 0x1ed75,
    0x1f250, 0x209d5, 0x216f0, 0x228ba, 0x2379f, 0x24b0b, 0x2542e, 0x26a64, 0x27541, 0x28c69};

// The format information of each level (L, M, Q, H) and mask, masked and with its BCH bits.
constexpr std::array<std::array<std::uint16_t, 8>, 4> kFormatInfo{{
    {0x77c4, 0x72f3, 0x7daa, 0x789d, 0x662f, 0x6318, 0x6c41, 0x6976},
    {0x5412, 0x5125, 0x5e7c, 0x5b4b, 0x45f9, 0x40ce, 0x4f97, 0x4aa0},
    {0x355f, 0x3068, 0x3f31, 0x3a06, 0x24b4, 0x2183, 0x2eda, 0x2bed},
    {0x1689, 0x13be, 0x1ce7, 0x19d0, 0x0762, 0x0255, 0x0d0c, 0x083b},
}};

// Arithmetic in GF(256) over x^8 + x^4 + x^3 + x^2 + 1.
struct Field {
  std::array<std::uint8_t, 512> exp{};
  std::array<std::uint8_t, 256> log{};
  constexpr Field() {
    int v = 1;
    for (int i = 0; i < 255; ++i) {
      exp[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v);
      log[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(i);
      v <<= 1;
      if (v & 0x100) v ^= 0x11d;
    }
    for (int i = 255; i < 512; ++i) exp[static_cast<std::size_t>(i)] = exp[static_cast<std::size_t>(i - 255)];
  }
  constexpr std::uint8_t mul(std::uint8_t a, std::uint8_t b) const {
    if (a == 0 || b == 0) return 0;
    return exp[static_cast<std::size_t>(log[a] + log[b])];
  }
};
constexpr Field kField;

// The error correction codewords of one block: the remainder of the data times x^n divided by
// the generator whose roots are a^0 .. a^(n-1).
void correctionOf(const std::uint8_t* data, int length, int n, std::uint8_t* out) {
  std::array<std::uint8_t, 32> generator{};  // a block carries at most 30 of them
  generator[0] = 1;
  for (int i = 0; i < n; ++i) {
    // Times (x - a^i), highest coefficient first.
    const std::uint8_t root = kField.exp[static_cast<std::size_t>(i)];
    for (int j = i + 1; j > 0; --j) {
      generator[static_cast<std::size_t>(j)] =
          generator[static_cast<std::size_t>(j)] ^ kField.mul(generator[static_cast<std::size_t>(j - 1)], root);
    }
  }
  // Every coefficient of the generator is nonzero: its logarithms stand in for it.
  std::array<int, 32> logs{};
  for (int j = 1; j <= n; ++j) logs[static_cast<std::size_t>(j)] = kField.log[generator[static_cast<std::size_t>(j)]];
  std::fill(out, out + n, 0);
  for (int i = 0; i < length; ++i) {
    const std::uint8_t factor = data[i] ^ out[0];
    std::copy(out + 1, out + n, out);
    out[n - 1] = 0;
    if (factor == 0) continue;
    const int logFactor = kField.log[factor];
    for (int j = 0; j < n; ++j) {
      out[j] ^= kField.exp[static_cast<std::size_t>(logs[static_cast<std::size_t>(j + 1)] + logFactor)];
    }
  }
}

// A row or a column of modules, one bit each, the first module in the lowest bit.
using Line = std::array<std::uint64_t, kWords>;

inline bool bitOf(const Line& l, int i) { return (l[static_cast<std::size_t>(i >> 6)] >> (i & 63)) & 1U; }
inline void setBit(Line& l, int i, bool v) {
  const std::uint64_t m = std::uint64_t{1} << (i & 63);
  std::uint64_t& w = l[static_cast<std::size_t>(i >> 6)];
  w = v ? (w | m) : (w & ~m);
}
// The number of set bits (no popcount instruction is assumed).
inline int ones(std::uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555ULL);
  v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
  v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
  return static_cast<int>((v * 0x0101010101010101ULL) >> 56);
}

// A line whose bits repeat `chunk` (12 bits) from its first module on, `width` modules long.
Line repeated(std::uint64_t chunk, int width) {
  Line l{};
  for (int x = 0; x < width; x += 12) {
    const std::size_t word = static_cast<std::size_t>(x >> 6);
    const int offset = x & 63;
    l[word] |= chunk << offset;
    if (offset > 52 && word + 1 < kWords) l[word + 1] |= chunk >> (64 - offset);
  }
  for (std::size_t k = 0; k < kWords; ++k) {
    const int first = static_cast<int>(k) * 64;
    if (first >= width) {
      l[k] = 0;
    } else if (width - first < 64) {
      l[k] &= (std::uint64_t{1} << (width - first)) - 1;
    }
  }
  return l;
}

// The symbol before masking, by rows and by columns: the function patterns and the placed
// codewords, and which modules the mask leaves alone.
struct Frame {
  int width = 0;
  std::array<Line, kMaxWidth> rows{};
  std::array<Line, kMaxWidth> fixedRows{};  // function modules (the mask leaves them)
  std::array<Line, kMaxWidth> cols{};
  std::array<Line, kMaxWidth> fixedCols{};
  void set(int x, int y, bool dark, bool fixed) {
    setBit(rows[static_cast<std::size_t>(y)], x, dark);
    setBit(fixedRows[static_cast<std::size_t>(y)], x, fixed);
    setBit(cols[static_cast<std::size_t>(x)], y, dark);
    setBit(fixedCols[static_cast<std::size_t>(x)], y, fixed);
  }
  bool fixed(int x, int y) const { return bitOf(fixedRows[static_cast<std::size_t>(y)], x); }
};

void putFinder(Frame& f, int ox, int oy) {
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 7; ++x) {
      const bool ring = x == 0 || x == 6 || y == 0 || y == 6;
      const bool core = x >= 2 && x <= 4 && y >= 2 && y <= 4;
      f.set(ox + x, oy + y, ring || core, true);
    }
  }
}

void putAlignment(Frame& f, int cx, int cy) {
  for (int y = -2; y <= 2; ++y) {
    for (int x = -2; x <= 2; ++x) f.set(cx + x, cy + y, std::max(std::abs(x), std::abs(y)) != 1, true);
  }
}

void buildFunctionPatterns(Frame& f, int version) {
  const int w = f.width;
  putFinder(f, 0, 0);
  putFinder(f, w - 7, 0);
  putFinder(f, 0, w - 7);
  for (int i = 0; i < 8; ++i) {  // separators
    f.set(7, i, false, true);
    f.set(w - 8, i, false, true);
    f.set(7, w - 1 - i, false, true);
    f.set(i, 7, false, true);
    f.set(w - 1 - i, 7, false, true);
    f.set(i, w - 8, false, true);
  }
  // Format information, light until a mask is chosen.
  for (int i = 0; i <= 8; ++i) {
    f.set(i, 8, false, true);
    f.set(8, i, false, true);
  }
  for (int i = 0; i < 8; ++i) f.set(w - 1 - i, 8, false, true);
  for (int i = 0; i < 7; ++i) f.set(8, w - 1 - i, false, true);
  for (int i = 8; i < w - 8; ++i) {  // timing
    f.set(i, 6, i % 2 == 0, true);
    f.set(6, i, i % 2 == 0, true);
  }
  if (version >= 2) {
    const int first = kAlignment[static_cast<std::size_t>(version)][0];
    const int second = kAlignment[static_cast<std::size_t>(version)][1];
    if (second == 0) {
      putAlignment(f, first, first);
    } else {
      const int step = second - first;
      const int count = (w - first) / step + 2;  // 6 and each centre from `first` on
      for (int i = 1; i < count - 1; ++i) {
        const int c = first + (i - 1) * step;
        putAlignment(f, 6, c);
        putAlignment(f, c, 6);
      }
      for (int j = 0; j < count - 1; ++j) {
        for (int i = 0; i < count - 1; ++i) putAlignment(f, first + i * step, first + j * step);
      }
    }
  }
  if (version >= 7) {
    const std::uint32_t info = kVersionInfo[static_cast<std::size_t>(version - 7)];
    for (int i = 0; i < 18; ++i) {
      const bool bit = (info >> i) & 1U;
      f.set(i / 3, w - 11 + i % 3, bit, true);
      f.set(w - 11 + i % 3, i / 3, bit, true);
    }
  }
  f.set(8, w - 8, true, true);  // the dark module
}

// The 30 format-information modules of a mask, each (x, y) with its bit.
struct FormatModule {
  int x;
  int y;
  bool dark;
};
std::array<FormatModule, 30> formatModules(int w, int level, int mask) {
  std::uint32_t format = kFormatInfo[static_cast<std::size_t>(level)][static_cast<std::size_t>(mask)];
  std::array<FormatModule, 30> out{};
  std::size_t n = 0;
  for (int i = 0; i < 8; ++i) {
    const bool dark = format & 1U;
    out[n++] = {w - 1 - i, 8, dark};
    out[n++] = {8, i < 6 ? i : i + 1, dark};
    format >>= 1;
  }
  for (int i = 0; i < 7; ++i) {
    const bool dark = format & 1U;
    out[n++] = {8, w - 7 + i, dark};
    out[n++] = {i == 0 ? 7 : 6 - i, 8, dark};
    format >>= 1;
  }
  return out;
}

// Whether mask `m` darkens the module in column x of row y.
inline bool flips(int m, int x, int y) {
  switch (m) {
    case 0: return ((x + y) & 1) == 0;
    case 1: return (y & 1) == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (((y / 2) + (x / 3)) & 1) == 0;
    case 5: return ((x * y) & 1) + (x * y) % 3 == 0;
    case 6: return ((((x * y) & 1) + (x * y) % 3) & 1) == 0;
    default: return ((((x * y) % 3) + ((x + y) & 1)) & 1) == 0;
  }
}

constexpr int kN1 = 3;
constexpr int kN2 = 3;
constexpr int kN3 = 40;
constexpr int kN4 = 10;

// The penalty of a line: long runs, and dark 1:1:3:1:1 stretches with four light modules, or the
// edge, on a side. The runs are counted light first: a line that starts dark begins with a run
// of -1 (no light run), so dark runs always stand at odd places.
int linePenalty(const Line& line, int width) {
  std::array<int, kMaxWidth + 2> r;
  const std::size_t words = static_cast<std::size_t>((width + 63) / 64);
  int length = 0;
  if (line[0] & 1U) r[static_cast<std::size_t>(length++)] = -1;
  int previous = 0;
  int demerit = 0;
  std::uint64_t carry = 0;
  for (std::size_t k = 0; k < words; ++k) {
    // Bit i is set where module i differs from module i - 1; module 0 starts the first run.
    std::uint64_t starts = line[k] ^ ((line[k] << 1) | carry);
    carry = line[k] >> 63;
    if (k == 0) starts &= ~std::uint64_t{1};
    const int first = static_cast<int>(k) * 64;
    if (width - first < 64) starts &= (std::uint64_t{1} << (width - first)) - 1;
    while (starts) {
      const int at = first + std::countr_zero(starts);
      const int run = at - previous;
      if (run >= 5) demerit += kN1 + (run - 5);
      r[static_cast<std::size_t>(length++)] = run;
      previous = at;
      starts &= starts - 1;
    }
  }
  const int last = width - previous;
  if (last >= 5) demerit += kN1 + (last - 5);
  r[static_cast<std::size_t>(length++)] = last;
  for (int i = 3; i < length - 2; i += 2) {
    const int run = r[static_cast<std::size_t>(i)];
    if (run % 3 != 0) continue;
    const int fact = run / 3;
    const auto at = [&](int j) { return r[static_cast<std::size_t>(j)]; };
    if (at(i - 2) == fact && at(i - 1) == fact && at(i + 1) == fact && at(i + 2) == fact) {
      if (i == 3 || at(i - 3) >= 4 * fact) {
        demerit += kN3;
      } else if (i + 4 >= length || at(i + 3) >= 4 * fact) {
        demerit += kN3;
      }
    }
  }
  return demerit;
}

std::optional<QrMatrix> encode(const QByteArray& bytes, int level) {
  const int n = static_cast<int>(bytes.size());
  if (n <= 0) return std::nullopt;
  int version = 0;
  for (int v = 1; v <= kMaxVersion; ++v) {
    const Capacity& c = kCapacity[static_cast<std::size_t>(v)];
    const int bits = 4 + (v <= 9 ? 8 : 16) + 8 * n;
    if (bits <= 8 * (c.words - c.ec[static_cast<std::size_t>(level)])) {
      version = v;
      break;
    }
  }
  if (version == 0) return std::nullopt;
  const Capacity& cap = kCapacity[static_cast<std::size_t>(version)];
  const int dataWords = cap.words - cap.ec[static_cast<std::size_t>(level)];
  const int eccWords = cap.ec[static_cast<std::size_t>(level)];

  // The data codewords: mode, length, the bytes, the terminator and the pad codewords.
  std::array<std::uint8_t, 3706> codewords{};
  int bitCount = 0;
  const auto append = [&](std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if ((value >> i) & 1U) codewords[static_cast<std::size_t>(bitCount >> 3)] |= static_cast<std::uint8_t>(0x80 >> (bitCount & 7));
      ++bitCount;
    }
  };
  append(0x4, 4);
  append(static_cast<std::uint32_t>(n), version <= 9 ? 8 : 16);
  for (const char b : bytes) append(static_cast<std::uint8_t>(b), 8);
  const int maxBits = dataWords * 8;
  if (maxBits - bitCount <= 4) {
    bitCount = maxBits;
  } else {
    const int used = (bitCount + 4 + 7) / 8;
    for (int i = 0; used + i < dataWords; ++i) codewords[static_cast<std::size_t>(used + i)] = (i & 1) ? 0x11 : 0xec;
  }

  // The blocks and their correction codewords, interleaved.
  const int shortBlocks = kBlocks[static_cast<std::size_t>(version)][static_cast<std::size_t>(level)][0];
  const int longBlocks = kBlocks[static_cast<std::size_t>(version)][static_cast<std::size_t>(level)][1];
  const int blocks = shortBlocks + longBlocks;
  const int shortLength = dataWords / blocks;
  const int eccPerBlock = eccWords / blocks;
  std::array<std::uint8_t, 2430> ecc{};
  std::array<int, 81> blockStart{};
  for (int b = 0, at = 0; b < blocks; ++b) {
    blockStart[static_cast<std::size_t>(b)] = at;
    const int length = shortLength + (b >= shortBlocks ? 1 : 0);
    correctionOf(codewords.data() + at, length, eccPerBlock, ecc.data() + b * eccPerBlock);
    at += length;
  }
  std::array<std::uint8_t, 3706> stream{};
  int s = 0;
  for (int col = 0; col <= shortLength; ++col) {
    for (int b = 0; b < blocks; ++b) {
      const int length = shortLength + (b >= shortBlocks ? 1 : 0);
      if (col < length) stream[static_cast<std::size_t>(s++)] = codewords[static_cast<std::size_t>(blockStart[static_cast<std::size_t>(b)] + col)];
    }
  }
  for (int col = 0; col < eccPerBlock; ++col) {
    for (int b = 0; b < blocks; ++b) stream[static_cast<std::size_t>(s++)] = ecc[static_cast<std::size_t>(b * eccPerBlock + col)];
  }

  // Placed two columns at a time from the bottom right, up and down in turn, around the
  // function patterns; the bits left over after the codewords stay light.
  Frame f;
  f.width = 17 + 4 * version;
  const int w = f.width;
  buildFunctionPatterns(f, version);
  const int totalBits = s * 8;
  int placed = 0;
  bool upward = true;
  for (int right = w - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;  // the vertical timing column
    for (int step = 0; step < w; ++step) {
      const int y = upward ? w - 1 - step : step;
      for (int dx = 0; dx < 2; ++dx) {
        const int x = right - dx;
        if (f.fixed(x, y)) continue;
        const bool bit = placed < totalBits &&
                         ((stream[static_cast<std::size_t>(placed >> 3)] >> (7 - (placed & 7))) & 1U);
        if (bit) {
          setBit(f.rows[static_cast<std::size_t>(y)], x, true);
          setBit(f.cols[static_cast<std::size_t>(x)], y, true);
        }
        ++placed;
      }
    }
    upward = !upward;
  }

  // Each mask's symbol as rows and columns of bits, and its penalty; the first of the lowest wins.
  const std::size_t words = static_cast<std::size_t>((w + 63) / 64);
  Line inside = repeated(0xfff, w);  // the modules that close a 2x2 block to their left
  setBit(inside, 0, false);
  std::array<Line, kMaxWidth> rows{};
  std::array<Line, kMaxWidth> cols{};
  std::array<Line, kMaxWidth> best{};
  int bestDemerit = std::numeric_limits<int>::max();
  const int area = w * w;
  for (int m = 0; m < 8; ++m) {
    // Every mask repeats every 12 modules across and down: (x + y) % 2 and % 3, x / 3, y / 2
    // and x * y modulo 6 all do.
    std::array<Line, 12> rowFlips{};
    std::array<Line, 12> colFlips{};
    for (int p = 0; p < 12; ++p) {
      std::uint64_t across = 0;
      std::uint64_t down = 0;
      for (int q = 0; q < 12; ++q) {
        across |= static_cast<std::uint64_t>(flips(m, q, p)) << q;
        down |= static_cast<std::uint64_t>(flips(m, p, q)) << q;
      }
      rowFlips[static_cast<std::size_t>(p)] = repeated(across, w);
      colFlips[static_cast<std::size_t>(p)] = repeated(down, w);
    }
    for (int i = 0; i < w; ++i) {
      const std::size_t at = static_cast<std::size_t>(i);
      const Line& rf = rowFlips[static_cast<std::size_t>(i % 12)];
      const Line& cf = colFlips[static_cast<std::size_t>(i % 12)];
      for (std::size_t k = 0; k < words; ++k) {
        rows[at][k] = f.rows[at][k] ^ (rf[k] & ~f.fixedRows[at][k]);
        cols[at][k] = f.cols[at][k] ^ (cf[k] & ~f.fixedCols[at][k]);
      }
    }
    for (const FormatModule& fm : formatModules(w, level, m)) {
      setBit(rows[static_cast<std::size_t>(fm.y)], fm.x, fm.dark);
      setBit(cols[static_cast<std::size_t>(fm.x)], fm.y, fm.dark);
    }

    int dark = 0;
    for (int y = 0; y < w; ++y) {
      for (std::size_t k = 0; k < words; ++k) dark += ones(rows[static_cast<std::size_t>(y)][k]);
    }
    const int ratio = (200 * dark + area) / area / 2;
    int demerit = (std::abs(ratio - 50) / 5) * kN4;
    // 2x2 blocks of one colour.
    for (int y = 1; y < w; ++y) {
      const Line& a = rows[static_cast<std::size_t>(y - 1)];
      const Line& b = rows[static_cast<std::size_t>(y)];
      std::uint64_t carryA = 0;
      std::uint64_t carryB = 0;
      for (std::size_t k = 0; k < words; ++k) {
        const std::uint64_t sa = (a[k] << 1) | carryA;
        const std::uint64_t sb = (b[k] << 1) | carryB;
        carryA = a[k] >> 63;
        carryB = b[k] >> 63;
        demerit += kN2 * ones(~(a[k] ^ sa) & ~(b[k] ^ sb) & ~(a[k] ^ b[k]) & inside[k]);
      }
    }
    for (int y = 0; y < w && demerit < bestDemerit; ++y) {
      demerit += linePenalty(rows[static_cast<std::size_t>(y)], w);
    }
    // The penalties only add up: a mask past the best so far is out.
    for (int x = 0; x < w && demerit < bestDemerit; ++x) {
      demerit += linePenalty(cols[static_cast<std::size_t>(x)], w);
    }
    if (demerit < bestDemerit) {
      bestDemerit = demerit;
      std::copy(rows.begin(), rows.begin() + w, best.begin());
    }
  }

  QrMatrix matrix;
  matrix.size = w;
  matrix.modules.resize(static_cast<std::size_t>(area));
  for (int y = 0; y < w; ++y) {
    for (int x = 0; x < w; ++x) matrix.modules[static_cast<std::size_t>(y * w + x)] = bitOf(best[static_cast<std::size_t>(y)], x);
  }
  return matrix;
}

}  // namespace
}  // namespace qr_encoding

std::optional<QrMatrix> encodeQr(const QString& data, QrLevel level) {
  int index = 0;
  switch (level) {
    case QrLevel::low: index = 0; break;
    case QrLevel::medium: index = 1; break;
    case QrLevel::quartile: index = 2; break;
    case QrLevel::high: index = 3; break;
  }
  return qr_encoding::encode(data.toUtf8(), index);
}

}  // namespace zk::pdf
