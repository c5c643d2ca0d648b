#pragma once
// Where the patch check puts files and how it mounts archives: names from the patch server
// become paths inside the patch directory, and a valid archive is mounted once per file.
#include <string>

// Joins the patch directory and a name from the patch server. Refuses (answers false) a name that
// is empty, absolute, has a ".." component, or makes a path longer than 255 bytes.
bool patch_local_path(const std::string& patchDir, const std::string& name, std::string* out);

// The archive path of an entry: patch directory + archName, with one trailing "z" removed.
std::string patch_archive_path(const std::string& patchDir, const std::string& archName);

// Like patch_local_path for an entry's "archName", then with one trailing "z" removed.
bool patch_archive_local_path(const std::string& patchDir, const std::string& archName, std::string* out);

// The file a download or an unpacked item is written to before it replaces `path`, so that an
// archive that is mounted (and so read through an open handle) is never overwritten in place.
std::string patch_temporary_path(const std::string& path);

// Whether `path` is a patch archive of `size` bytes (0: any consistent size).
bool patch_archive_valid(const std::string& path, long long size);

// Mounts the archive at `path`; the same file (same inode, size and time) is not mounted again.
void patch_mount_archive(const std::string& path);
