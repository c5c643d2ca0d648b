/*
 * Turns patch-server names into paths under the patch directory and mounts archives through the
 * PatchManager, remembering each mounted path's file identity under a mutex so a later check does
 * not mount an unchanged file again.
 */
#include "patch/PatchMount.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <mutex>

#include "PatchManager.h"
#include "transfer_rules.h"

namespace {

const size_t kMaxLocalPath = 255;

// File identity as stat reported it; a file replaced by rename gets a new inode and so is mounted
// again.
struct MountedFile {
    dev_t dev;
    ino_t ino;
    off_t size;
    time_t mtime;
};
std::mutex g_mountedMutex;
std::map<std::string, MountedFile> g_mounted;

bool sameFile(const MountedFile& mounted, const struct stat& st)
{
    return mounted.dev == st.st_dev && mounted.ino == st.st_ino && mounted.size == st.st_size &&
           mounted.mtime == st.st_mtime;
}

} // namespace

bool patch_local_path(const std::string& patchDir, const std::string& name, std::string* out)
{
    if (!transfer_name_stays_inside(name)) {
        return false;
    }
    std::string path = patchDir + name;
    if (path.size() > kMaxLocalPath) {
        return false;
    }
    *out = path;
    return true;
}

std::string patch_archive_path(const std::string& patchDir, const std::string& archName)
{
    std::string path = patchDir + archName;
    // Drops one trailing 'z', e.g. "base.pakz" becomes "base.pak"; a name without it is kept.
    if (!path.empty() && path.back() == 'z') {
        path.pop_back();
    }
    return path;
}

bool patch_archive_local_path(const std::string& patchDir, const std::string& archName, std::string* out)
{
    std::string path;
    // The name and the length limit are checked before the 'z' is removed.
    if (!patch_local_path(patchDir, archName, &path)) {
        return false;
    }
    *out = patch_archive_path(patchDir, archName);
    return true;
}

std::string patch_temporary_path(const std::string& path) { return path + ".part"; }

bool patch_archive_valid(const std::string& path, long long size)
{
    return cocos2d::PatchManager::getInstance()->checkPatchFie(path, static_cast<unsigned long>(size));
}

void patch_mount_archive(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(g_mountedMutex);
        auto it = g_mounted.find(path);
        if (it != g_mounted.end() && sameFile(it->second, st)) {
            return;
        }
        // Recorded under the lock, while the mount call itself runs after the mutex is released.
        g_mounted[path] = MountedFile{st.st_dev, st.st_ino, st.st_size, st.st_mtime};
    }
    cocos2d::PatchManager::getInstance()->addPatchFile(path);
}
