#pragma once
// Unpacking a downloaded zip package into the patch directory, within what its entry declares.
#include <string>
#include <vector>

// What unpacking a downloaded zip package may write.
struct PatchUnpackLimits {
    std::string patchDir;                  // with a trailing "/"
    std::vector<std::string> archivePaths; // the entry's archive, as paths in the patch directory
    long long archSize = 0;                // the entry's "archSize"; 0: no limit beyond the header
    // The bytes all items together may take; 0: only the free space of the patch directory bounds
    // them (it always does).
    unsigned long long maxTotalBytes = 0;
};

// What one downloaded package may unpack to: what its entry declares (the archive's size, or the
// package's size times a generous compression ratio, at least 1 MiB).
unsigned long long patch_unpack_budget(long long size, long long archSize);

// Unpacks the package into limits.patchDir, creating the folders an item's name needs. Answers
// the number of item errors (0: every item is in place), or -1 when the file is no zip package. A
// name leaving the patch directory, an item with more bytes than its header declares, an archive
// item larger than a non-zero archSize, or an item beyond the total budget or the free space is an
// item error, and no byte of it beyond the limit is written. Every skipped item gets a log line
// that says why.
int patch_unpack_zip(const std::string& zipPath, const PatchUnpackLimits& limits);
