#pragma once
// The scrambling shared by the client's archive reader and the tools that write archives and
// ".ar" files: byte j of a block is XORed with key byte (j mod 146). Applying it twice restores
// the block. The position restarts at 0 for every entry name, every entry's data and every
// whole ".ar" file.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tulsk_archive {

constexpr std::size_t kKeyLength = 146;
constexpr char kKey[kKeyLength + 1] =
    "IMKmu~]![*=]bkqU7D#WL/m%3+!3_IQN.ml{,^wiRW@qs>:EanbnHou02=H%&^)eSrTFI1Z5_zATkkUGJJ!I6VC5~wq+Ol%&$}RAP!"
    "_QXXF=g%NB_q~E|C<!I/FIMOdK1TF_V)}#HaLF:F;e/C";
static_assert(sizeof(kKey) == kKeyLength + 1, "the key is 146 characters");

// The key repeated over 4672 bytes, the least common multiple of its length and 64: every
// 4672-byte stretch of a block is combined with these bytes 16, 32 or 64 at a time, at any length.
// The expansion holds one vector more, so that a stretch may begin at any of its first 64 bytes.
constexpr std::size_t kExpandedLength = 4672;
constexpr std::size_t kExpandedStorage = kExpandedLength + 64;
static_assert(kExpandedLength % kKeyLength == 0 && kExpandedLength % 64 == 0, "whole keys, whole blocks");

struct ExpandedKey
{
    unsigned char bytes[kExpandedStorage];
};

constexpr ExpandedKey expandKey()
{
    ExpandedKey out{};
    for (std::size_t i = 0; i < kExpandedStorage; ++i)
        out.bytes[i] = static_cast<unsigned char>(kKey[i % kKeyLength]);
    return out;
}

alignas(64) inline constexpr ExpandedKey kExpandedKey = expandKey();

// Vectors of two, four and eight machine words (GCC and Clang vector extensions).
typedef std::uint64_t Block16 __attribute__((vector_size(16)));
typedef std::uint64_t Block32 __attribute__((vector_size(32)));
typedef std::uint64_t Block64 __attribute__((vector_size(64)));

// From the last block to the first: a block that was just read in has its end, not its start,
// still in the first-level cache, and walking down uses that before the misses push it out.
template <typename Block>
inline void xorBlocks(unsigned char* buffer, const unsigned char* key, std::size_t blocks)
{
    for (std::size_t b = blocks; b-- > 0;)
    {
        Block data;
        Block mask;
        std::memcpy(&data, buffer + sizeof(Block) * b, sizeof(Block));
        std::memcpy(&mask, key + sizeof(Block) * b, sizeof(Block));
        data ^= mask;
        std::memcpy(buffer + sizeof(Block) * b, &data, sizeof(Block));
    }
}

template <typename Block>
inline void scrambleWith(unsigned char* buffer, std::size_t length)
{
    // The bytes before the first 64-byte boundary go one at a time; from there on every vector
    // store stays inside one cache line (one that straddles two costs about half as much again),
    // and the key is read from the same phase: the block's byte head + i takes key byte head + i.
    // Like xorBlocks, the walk goes from the end of the block to its start.
    std::size_t head = (64 - reinterpret_cast<std::uintptr_t>(buffer) % 64) % 64;
    if (head > length)
        head = length;
    const unsigned char* key = kExpandedKey.bytes;
    unsigned char* rest = buffer + head;
    const std::size_t restLength = length - head;
    const unsigned char* phased = key + head;
    // The part after the last whole expansion is shorter than one and starts at its phase again.
    const std::size_t whole = restLength / kExpandedLength * kExpandedLength;
    unsigned char* tail = rest + whole;
    const std::size_t tailLength = restLength - whole;
    const std::size_t wide = tailLength / sizeof(Block) * sizeof(Block);
    const std::size_t narrow = (tailLength - wide) / 16 * 16;
    for (std::size_t k = tailLength; k-- > wide + narrow;)
        tail[k] = static_cast<unsigned char>(tail[k] ^ phased[k]);
    xorBlocks<Block16>(tail + wide, phased + wide, narrow / 16);
    xorBlocks<Block>(tail, phased, wide / sizeof(Block));
    for (std::size_t j = whole; j > 0; j -= kExpandedLength)
        xorBlocks<Block>(rest + j - kExpandedLength, phased, kExpandedLength / sizeof(Block));
    for (std::size_t k = head; k-- > 0;)
        buffer[k] = static_cast<unsigned char>(buffer[k] ^ key[k]);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Wider vectors where the processor has them; the bytes come out the same.
__attribute__((target("avx2"))) inline void scramble32(unsigned char* buffer, std::size_t length)
{
    scrambleWith<Block32>(buffer, length);
}

__attribute__((target("avx512f"))) inline void scramble64(unsigned char* buffer, std::size_t length)
{
    scrambleWith<Block64>(buffer, length);
}

using ScrambleFunction = void (*)(unsigned char*, std::size_t);

inline ScrambleFunction widestScramble()
{
    static const ScrambleFunction widest = __builtin_cpu_supports("avx512f") ? scramble64
                                           : __builtin_cpu_supports("avx2")  ? scramble32
                                                                             : scrambleWith<Block16>;
    return widest;
}

inline void scramble(unsigned char* buffer, std::size_t length)
{
    if (length >= 256)
        widestScramble()(buffer, length);
    else
        scrambleWith<Block16>(buffer, length);
}
#else
inline void scramble(unsigned char* buffer, std::size_t length) { scrambleWith<Block16>(buffer, length); }
#endif

} // namespace tulsk_archive
