#pragma once
// Reads one archive entry's bytes out of an open archive and unscrambles them on the way.
#include <cstddef>

namespace tulsk_archive {

// Bytes [offset, offset + size) of the open file fd, unscrambled (key position 0 at buffer[0]),
// into buffer, which holds size bytes and for large blocks starts on a 64-byte boundary. The
// bytes are read in pieces of whole expanded keys, each unscrambled while it is still in the
// core's cache. A large block shares its pieces with one helper thread when the helper is
// free, so the two copies out of the page cache run side by side; the caller never waits for a
// helper that has not started, and at most for the one piece the helper is in. False when the
// file ends early or cannot be read; the buffer then holds no meaning.
bool readUnscrambled(int fd, unsigned long offset, unsigned char* buffer, unsigned long size);

// The smallest block offered to the helper: below it, waking the helper costs more than
// sharing the copy saves.
constexpr unsigned long kSharedReadMinimum = 1024 * 1024;

} // namespace tulsk_archive
