#pragma once
// The scrambling shared by the client's archive reader and the tools that write archives and
// ".ar" files: byte j of a block is XORed with key byte (j mod 146). Applying it twice restores
// the block. The position restarts at 0 for every entry name, every entry's data and every
// whole ".ar" file.
#include <cstddef>

namespace tulsk_archive {

constexpr std::size_t kKeyLength = 146;
constexpr char kKey[kKeyLength + 1] =
    "IMKmu~]![*=]bkqU7D#WL/m%3+!3_IQN.ml{,^wiRW@qs>:EanbnHou02=H%&^)eSrTFI1Z5_zATkkUGJJ!I6VC5~wq+Ol%&$}RAP!"
    "_QXXF=g%NB_q~E|C<!I/FIMOdK1TF_V)}#HaLF:F;e/C";
static_assert(sizeof(kKey) == kKeyLength + 1, "the key is 146 characters");

inline void scramble(unsigned char* buffer, std::size_t length)
{
    for (std::size_t j = 0; j < length; ++j)
        buffer[j] = static_cast<unsigned char>(buffer[j] ^ static_cast<unsigned char>(kKey[j % kKeyLength]));
}

} // namespace tulsk_archive
