/*
 * Implements the shared file layer: one process-wide instance built by a factory, two start-up
 * roots kept under their own mutex, and name resolution that tries each search path with each
 * resolution directory and caches hits per name. Reads funnel through getDataFromFile, which
 * resolves relative names and passes absolute ones to readWholeFile. The text, buffer, size and
 * property-list readers all build on it. setSearchPaths, setSearchResolutionsOrder,
 * setFilenameLookupDictionary and setResourceRoot purge the cache, so earlier hits made under
 * other settings are dropped.
 */
#include "platform/CCFileUtils.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include "base/CCConsole.h"
#include "platform/CCPlistValue.h"
#include "platform/CCTextBom.h"
#include "platform/linux/CCFileUtilsLinux.h"

NS_CC_BEGIN

FileUtils* FileUtils::s_sharedFileUtils = nullptr;

namespace {

// Recursive: an instance's init may consult the start-up configuration, which touches the instance.
std::recursive_mutex& instanceMutex()
{
    // A function-local static exists as soon as the first caller needs it, whatever the order of
    // static initialisation.
    static std::recursive_mutex m;
    return m;
}

// Null means getInstance builds a FileUtilsLinux.
FileUtils::Factory s_factory = nullptr;

// Held only while a root string is copied or assigned.
std::mutex& rootsMutex()
{
    static std::mutex m;
    return m;
}
std::string s_resourceRoot;
std::string s_writableRoot;

// "lib" becomes "lib/" and "lib/" is unchanged. An empty string stays empty, so an empty
// resolution directory adds nothing to a path.
std::string withSlash(const std::string& path)
{
    if (!path.empty() && path.back() != '/')
        return path + "/";
    return path;
}

} // namespace

FileUtils* FileUtils::getInstance()
{
    std::lock_guard<std::recursive_mutex> lock(instanceMutex());
    if (!s_sharedFileUtils)
    {
        // A factory that answers null leaves the instance null, and the next call asks the factory
        // again.
        FileUtils* created = s_factory ? s_factory() : new FileUtilsLinux();
        if (created && !created->init())
        {
            delete created;
            created = nullptr;
        }
        s_sharedFileUtils = created;
    }
    return s_sharedFileUtils;
}

void FileUtils::destroyInstance()
{
    std::lock_guard<std::recursive_mutex> lock(instanceMutex());
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

void FileUtils::setDelegate(FileUtils* delegate)
{
    std::lock_guard<std::recursive_mutex> lock(instanceMutex());
    // Passing the current instance keeps it alive rather than deleting the object that is about to
    // be installed.
    if (s_sharedFileUtils != delegate)
        delete s_sharedFileUtils;
    s_sharedFileUtils = delegate;
}

void FileUtils::setFactory(Factory factory)
{
    std::lock_guard<std::recursive_mutex> lock(instanceMutex());
    s_factory = factory;
}

void FileUtils::setResourceRoot(const std::string& directory)
{
    std::string root = directory;
    if (!root.empty() && root[0] != '/')
    {
        // A relative choice is taken against the working directory once, here, at start-up.
        char cwd[4096];
        // If getcwd fails, the relative name is kept as given. From /home/u, "assets" becomes
        // "/home/u/assets/" and "." becomes "/home/u/".
        if (getcwd(cwd, sizeof(cwd)))
            root = withSlash(cwd) + (root == "." || root == "./" ? std::string() : root);
    }
    {
        std::lock_guard<std::mutex> lock(rootsMutex());
        s_resourceRoot = withSlash(root);
    }
    // The roots lock was released at the end of the block above, so the two locks are never held
    // together here.
    std::lock_guard<std::recursive_mutex> lock(instanceMutex());
    if (s_sharedFileUtils)
        s_sharedFileUtils->purgeCachedEntries();
}

std::string FileUtils::getResourceRoot()
{
    std::lock_guard<std::mutex> lock(rootsMutex());
    return s_resourceRoot;
}

void FileUtils::setWritableRoot(const std::string& directory)
{
    std::string root = directory;
    if (!root.empty() && root[0] != '/')
    {
        char cwd[4096];
        // Unlike the resource root, "." gets no special case here and is appended as it is.
        if (getcwd(cwd, sizeof(cwd)))
            root = withSlash(cwd) + root;
    }
    std::lock_guard<std::mutex> lock(rootsMutex());
    s_writableRoot = withSlash(root);
}

std::string FileUtils::getWritableRoot()
{
    std::lock_guard<std::mutex> lock(rootsMutex());
    return s_writableRoot;
}

FileUtils::FileUtils() = default;
FileUtils::~FileUtils() = default;

bool FileUtils::init()
{
    // The default root, as it stands when init runs, becomes the only search path, and "" the only
    // resolution, so a relative name is first looked up directly under that root.
    _searchPathArray.push_back(_defaultResRootPath);
    _searchResolutionsOrderArray.push_back("");
    return true;
}

void FileUtils::purgeCachedEntries()
{
    // The cache is filled from const lookups, possibly on several threads, so every access takes
    // _cacheMutex.
    std::lock_guard<std::mutex> lock(_cacheMutex);
    _fullPathCache.clear();
}

Data FileUtils::readWholeFile(const std::string& absolutePath)
{
    Data out;
    FILE* fp = fopen(absolutePath.c_str(), "rb");
    if (!fp)
        return out;
    struct stat st;
    // fopen can succeed on a directory. The S_ISREG test rejects directories, devices and other
    // non-regular files.
    if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode))
    {
        fclose(fp);
        return out;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    // malloc(1) for an empty file avoids relying on malloc(0). Nothing is read in that case, so an
    // empty file ends as null data, the same as a failure.
    unsigned char* buffer = static_cast<unsigned char*>(malloc(size ? size : 1));
    if (!buffer)
    {
        fclose(fp);
        return out;
    }
    // A short read keeps only the bytes actually read.
    const size_t got = size ? fread(buffer, 1, size, fp) : 0;
    fclose(fp);
    if (got == 0)
    {
        free(buffer);
        return out;
    }
    out.fastSet(buffer, static_cast<ssize_t>(got));
    return out;
}

Data FileUtils::getDataFromFile(const std::string& filename)
{
    if (filename.empty())
        return Data();
    std::string resolved;
    // A relative name must resolve. A resolution that is still relative (from a relative search
    // path) is refused below, so the working directory is never consulted.
    if (!isAbsolutePath(filename) && !resolveFilename(filename, resolved))
        return Data(); // never opened relative to the working directory
    if (isAbsolutePath(filename))
        resolved = filename;
    if (!isAbsolutePath(resolved))
        return Data();
    return readWholeFile(resolved);
}

std::string FileUtils::getStringFromFile(const std::string& filename)
{
    Data data = getDataFromFile(filename);
    if (data.isNull())
        return std::string();
    const size_t size = static_cast<size_t>(data.getSize());
    // Drops the prefix that utf8BomLength measures, so the text starts after a leading UTF-8
    // byte-order mark.
    const size_t bom = utf8BomLength(data.getBytes(), size);
    return std::string(reinterpret_cast<const char*>(data.getBytes()) + bom, size - bom);
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, ssize_t* size)
{
    (void)mode; // every read is binary here
    Data data = getDataFromFile(filename);
    ssize_t n = 0;
    // Ownership of the bytes passes to the caller. Null data gives a null buffer and a size of 0.
    unsigned char* buffer = data.takeBuffer(&n);
    if (size)
        *size = buffer ? n : 0;
    return buffer;
}

std::string FileUtils::getNewFilename(const std::string& filename) const
{
    // The lookup dictionary maps a requested name to the name stored on disk. Names without an
    // entry pass through unchanged.
    auto it = _filenameLookupDict.find(filename);
    if (it == _filenameLookupDict.end())
        return filename;
    return it->second.asString();
}

std::string FileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                          const std::string& searchPath) const
{
    std::string file = filename;
    std::string filePath;
    // For "ui/btn.png" with resolution "hd/" and search path "/pkg/", the directory becomes
    // "/pkg/ui/hd/" and the file "btn.png".
    const size_t pos = filename.find_last_of('/');
    if (pos != std::string::npos)
    {
        filePath = filename.substr(0, pos + 1);
        file = filename.substr(pos + 1);
    }
    return getFullPathForDirectoryAndFilename(searchPath + filePath + resolutionDirectory, file);
}

std::string FileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                          const std::string& filename) const
{
    // The path is answered only if isFileExistInternal confirms it; otherwise the result is empty,
    // which tells resolveFilename to keep searching.
    std::string ret = withSlash(directory) + filename;
    if (!isFileExistInternal(ret))
        ret.clear();
    return ret;
}

bool FileUtils::resolveFilename(const std::string& filename, std::string& resolved) const
{
    // On every miss, resolved is left holding the name itself.
    resolved = filename;
    if (filename.empty())
        return false;
    if (isAbsolutePath(filename))
        return true;
    {
        // The lock covers only the cache probe. The disk search below runs unlocked.
        std::lock_guard<std::mutex> lock(_cacheMutex);
        auto it = _fullPathCache.find(filename);
        if (it != _fullPathCache.end())
        {
            resolved = it->second;
            return true;
        }
    }
    // The lookup dictionary is applied before the search, but the cache is keyed by the requested
    // name.
    const std::string newFilename = getNewFilename(filename);
    for (const auto& searchPath : _searchPathArray)
    {
        for (const auto& resolution : _searchResolutionsOrderArray)
        {
            std::string full = getPathForFilename(newFilename, resolution, searchPath);
            if (!full.empty())
            {
                std::lock_guard<std::mutex> lock(_cacheMutex);
                // emplace keeps any entry another thread stored in the meantime.
                _fullPathCache.emplace(filename, full);
                resolved = std::move(full);
                return true;
            }
        }
    }
    return false;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty())
        return std::string();
    // A miss answers the name itself, silently: missing optional files are routine.
    std::string resolved;
    resolveFilename(filename, resolved);
    return resolved;
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile)
{
    // "btn.png" relative to "ui/menu.plist" gives "ui/btn.png". Without a slash, rfind answers
    // npos, npos + 1 wraps to 0, and only the mapped name is returned. Existence is not checked.
    return relativeFile.substr(0, relativeFile.rfind('/') + 1) + getNewFilename(filename);
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename)
{
    ValueMap dict = getValueMapFromFile(filename);
    if (dict.empty())
        return;
    // Only version 1 is accepted. Any other version is logged, and the current dictionary stays in
    // place.
    const int version = dict["metadata"].asValueMap()["version"].asInt();
    if (version != 1)
    {
        log("cocos2d: ERROR: Invalid filenameLookup dictionary version: %d. Filename: %s", version,
            filename.c_str());
        return;
    }
    // The "filenames" map replaces the old dictionary wholesale.
    setFilenameLookupDictionary(dict["filenames"].asValueMap());
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& filenameLookupDict)
{
    purgeCachedEntries();
    _filenameLookupDict = filenameLookupDict;
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder)
{
    purgeCachedEntries();
    bool hasDefault = false;
    _searchResolutionsOrderArray.clear();
    for (const auto& order : searchResolutionsOrder)
    {
        // An empty entry stays "" (withSlash leaves it empty) and stands for the unsuffixed
        // directory. {"hd", "sd"} becomes {"hd/", "sd/", ""}.
        if (order.empty())
            hasDefault = true;
        _searchResolutionsOrderArray.push_back(withSlash(order));
    }
    if (!hasDefault)
        _searchResolutionsOrderArray.push_back("");
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, const bool front)
{
    // No duplicate check is made. addSearchResolutionsOrder("hd", true) puts "hd/" before the
    // existing entries.
    const std::string dir = withSlash(order);
    if (front)
        _searchResolutionsOrderArray.insert(_searchResolutionsOrderArray.begin(), dir);
    else
        _searchResolutionsOrderArray.push_back(dir);
}

const std::vector<std::string>& FileUtils::getSearchResolutionsOrder() const
{
    return _searchResolutionsOrderArray;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    purgeCachedEntries();
    bool hasDefaultRoot = false;
    _searchPathArray.clear();
    for (const auto& entry : searchPaths)
    {
        // With default root "/pkg/", {"hd", "/opt/x"} becomes {"/pkg/hd/", "/opt/x/", "/pkg/"}.
        // The default root is appended last unless it is listed.
        const std::string path = withSlash(isAbsolutePath(entry) ? entry : _defaultResRootPath + entry);
        if (path == _defaultResRootPath)
            hasDefaultRoot = true;
        _searchPathArray.push_back(path);
    }
    if (!hasDefaultRoot)
        _searchPathArray.push_back(_defaultResRootPath);
}

void FileUtils::addSearchPath(const std::string& searchpath, const bool front)
{
    // Relative paths are taken under the default root, as in setSearchPaths. The same path may be
    // added twice.
    const std::string path = withSlash(isAbsolutePath(searchpath) ? searchpath : _defaultResRootPath + searchpath);
    if (front)
        _searchPathArray.insert(_searchPathArray.begin(), path);
    else
        _searchPathArray.push_back(path);
}

const std::vector<std::string>& FileUtils::getSearchPaths() const
{
    return _searchPathArray;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename)
{
    Data data = getDataFromFile(filename);
    Value root;
    // A missing file, a parse failure or a root that is not a dictionary all answer an empty map,
    // which cannot be told apart from an empty dictionary.
    if (data.isNull() || !plistvalue::parse(data.getBytes(), static_cast<size_t>(data.getSize()), root) ||
        root.getType() != Value::Type::MAP)
        return ValueMap();
    return std::move(root.asValueMap());
}

ValueMap FileUtils::getValueMapFromData(const char* filedata, int filesize)
{
    Value root;
    // A non-positive size is rejected before the int is cast to size_t.
    if (!filedata || filesize <= 0 ||
        !plistvalue::parse(reinterpret_cast<const unsigned char*>(filedata), static_cast<size_t>(filesize), root) ||
        root.getType() != Value::Type::MAP)
        return ValueMap();
    return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename)
{
    Data data = getDataFromFile(filename);
    Value root;
    if (data.isNull() || !plistvalue::parse(data.getBytes(), static_cast<size_t>(data.getSize()), root) ||
        root.getType() != Value::Type::VECTOR)
        return ValueVector();
    return std::move(root.asValueVector());
}

bool FileUtils::writeToFile(ValueMap& dict, const std::string& fullPath)
{
    const std::string xml = plistvalue::toXml(Value(dict));
    if (xml.empty() || fullPath.empty())
        return false;
    // Write beside the target and rename, so that a failed write never destroys the old file.
    const std::string tmp = fullPath + ".tmp";
    FILE* fp = fopen(tmp.c_str(), "wb");
    if (!fp)
        return false;
    const bool written = fwrite(xml.data(), 1, xml.size(), fp) == xml.size();
    // Closing can report a write failure that fwrite did not, so both results are checked.
    const bool closed = fclose(fp) == 0;
    // rename replaces an existing target in one step. On any failure the temporary file is
    // removed.
    if (!written || !closed || rename(tmp.c_str(), fullPath.c_str()) != 0)
    {
        remove(tmp.c_str());
        return false;
    }
    return true;
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    if (filename.empty())
        return false;
    // An armature export document may be shipped only as its binary twin (the same name with
    // "Bin" appended); the text name then exists as far as callers are concerned.
    static const std::string kExportJson = ".ExportJson";
    // "a.ExportJson" also counts as existing if "a.ExportJsonBin" exists. That name no longer ends
    // with ".ExportJson", so the recursion stops after one level.
    if (filename.size() >= kExportJson.size() &&
        filename.compare(filename.size() - kExportJson.size(), kExportJson.size(), kExportJson) == 0 &&
        isFileExist(filename + "Bin"))
        return true;
    if (isAbsolutePath(filename))
        return isFileExistInternal(filename);
    std::string resolved;
    return resolveFilename(filename, resolved);
}

bool FileUtils::isAbsolutePath(const std::string& path) const
{
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isDirectoryExistInternal(const std::string& dirPath) const
{
    struct stat st;
    return stat(dirPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const
{
    if (dirPath.empty())
        return false;
    if (isAbsolutePath(dirPath))
        return isDirectoryExistInternal(dirPath);
    // The root is fetched once, under its own lock, for the whole walk.
    const std::string root = getResourceRoot();
    for (const auto& searchPath : _searchPathArray)
    {
        for (const auto& resolution : _searchResolutionsOrderArray)
        {
            // Here the resolution directory follows the directory name: "/pkg/" + "maps/" + "hd/"
            // gives "/pkg/maps/hd/".
            std::string full = searchPath + dirPath + resolution;
            // A relative search path is placed under the resource root before testing.
            if (!isAbsolutePath(full))
                full = root + full;
            if (isAbsolutePath(full) && isDirectoryExistInternal(full))
                return true;
        }
    }
    return false;
}

bool FileUtils::createDirectory(const std::string& dirPath)
{
    if (dirPath.empty() || !isAbsolutePath(dirPath))
        return false;
    if (isDirectoryExistInternal(dirPath))
        return true;
    std::string partial;
    size_t start = 0;
    // Creates each missing prefix in turn. "/a/b" tries "" (skipped), "/a", then "/a/b". The loop
    // ends once start passes the end.
    while (start <= dirPath.size())
    {
        size_t slash = dirPath.find('/', start);
        if (slash == std::string::npos)
            slash = dirPath.size();
        partial = dirPath.substr(0, slash);
        if (!partial.empty() && !isDirectoryExistInternal(partial))
        {
            // EEXIST is tolerated, since a prefix may appear between the test and mkdir. The mode
            // is reduced by the process umask.
            if (mkdir(partial.c_str(), S_IRWXU | S_IRWXG | S_IRWXO) != 0 && errno != EEXIST)
                return false;
        }
        start = slash + 1;
    }
    return isDirectoryExistInternal(dirPath);
}

namespace {
// Called for each entry nftw visits. A non-zero answer stops the walk, and nftw passes that answer
// back.
int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}
} // namespace

bool FileUtils::removeDirectory(const std::string& dirPath)
{
    if (dirPath.empty() || dirPath.back() != '/' || !isAbsolutePath(dirPath))
    {
        log("Fail to remove directory, path must be absolute and end with '/': %s", dirPath.c_str());
        return false;
    }
    // FTW_DEPTH visits the contents before their directory, so each directory is already empty
    // when it is removed. FTW_PHYS removes symbolic links themselves instead of following them. 16
    // is the most descriptors nftw holds open.
    return nftw(dirPath.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

bool FileUtils::removeFile(const std::string& filepath)
{
    // POSIX remove also deletes an empty directory.
    return !filepath.empty() && ::remove(filepath.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& path, const std::string& oldname, const std::string& name)
{
    const std::string dir = withSlash(path);
    // Both names sit in the same directory, so "/tmp" with "a" gives "/tmp/a".
    return ::rename((dir + oldname).c_str(), (dir + name).c_str()) == 0;
}

long FileUtils::getFileSize(const std::string& filepath)
{
    std::string full = filepath;
    // Relative names use the same resolution and cache as reads.
    if (!isAbsolutePath(full) && !resolveFilename(filepath, full))
        return -1;
    if (!isAbsolutePath(full))
        return -1;
    struct stat st;
    // Directories and other non-regular entries also answer -1.
    if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<long>(st.st_size);
}

NS_CC_END
