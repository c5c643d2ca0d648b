#pragma once
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>
#include "platform/CCPlatformMacros.h"
#include "base/CCData.h"
#include "base/CCValue.h"

NS_CC_BEGIN

// The engine's file layer. Every loader reads through getDataFromFile, so that a subclass can
// serve files from places other than the file system (archives, scrambled copies).
//
// Resolution of a relative name: for each search path in order, for each resolution directory in
// order, getFullPathForDirectoryAndFilename(searchPath + nameDir + resolutionDir, lastComponent);
// the first non-empty answer wins and is cached per requested name until purgeCachedEntries.
// A name found nowhere resolves to itself and is never looked up relative to the working directory.
class CC_DLL FileUtils
{
public:
    typedef FileUtils* (*Factory)();

    // The process-wide instance; created on first use by the installed factory (the Linux file
    // utilities by default) and initialised. When init fails the instance is deleted and the call
    // answers null; a later call tries again.
    static FileUtils* getInstance();
    static void destroyInstance();
    // Replaces the instance by an already initialised object (the old one is deleted).
    static void setDelegate(FileUtils* delegate);
    // Chooses what getInstance creates; call before the first getInstance (at start-up).
    static void setFactory(Factory factory);

    // The package root: the resource directory relative names are resolved in. Chosen at start-up;
    // changing it purges the live instance's resolution cache.
    static void setResourceRoot(const std::string& directory);
    static std::string getResourceRoot();
    // The writable directory answered by getWritablePath; chosen at start-up.
    static void setWritableRoot(const std::string& directory);
    static std::string getWritableRoot();

    virtual ~FileUtils();

    virtual void purgeCachedEntries();

    virtual std::string getStringFromFile(const std::string& filename);
    virtual Data getDataFromFile(const std::string& filename);
    // The caller frees the answered buffer; size gets the byte count (0 when nothing was read).
    virtual unsigned char* getFileData(const std::string& filename, const char* mode, ssize_t* size);

    virtual std::string fullPathForFilename(const std::string& filename) const;
    virtual std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile);

    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    virtual void setFilenameLookupDictionary(const ValueMap& filenameLookupDict);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const std::string& order, const bool front = false);
    virtual const std::vector<std::string>& getSearchResolutionsOrder() const;

    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    void addSearchPath(const std::string& path, const bool front = false);
    virtual const std::vector<std::string>& getSearchPaths() const;

    virtual std::string getWritablePath() const = 0;

    virtual ValueMap getValueMapFromFile(const std::string& filename);
    // A property list already in memory (XML, a leading byte-order mark allowed, or binary).
    virtual ValueMap getValueMapFromData(const char* filedata, int filesize);
    virtual ValueVector getValueVectorFromFile(const std::string& filename);
    // Writes an XML property list.
    virtual bool writeToFile(ValueMap& dict, const std::string& fullPath);
    bool writeValueMapToFile(ValueMap& dict, const std::string& fullPath) { return writeToFile(dict, fullPath); }

    virtual bool isFileExist(const std::string& filename) const;
    virtual bool isAbsolutePath(const std::string& path) const;
    virtual bool isDirectoryExist(const std::string& dirPath) const;
    virtual bool createDirectory(const std::string& dirPath);
    // dirPath must end with "/"; removes the directory and everything below it.
    virtual bool removeDirectory(const std::string& dirPath);
    virtual bool removeFile(const std::string& filepath);
    virtual bool renameFile(const std::string& path, const std::string& oldname, const std::string& name);
    // -1 when the file does not exist.
    virtual long getFileSize(const std::string& filepath);

    virtual void setPopupNotify(bool notify) { _popupNotify = notify; }
    virtual bool isPopupNotify() const { return _popupNotify; }

protected:
    FileUtils();
    virtual bool init();

    virtual std::string getNewFilename(const std::string& filename) const;
    virtual bool isFileExistInternal(const std::string& filename) const = 0;
    virtual bool isDirectoryExistInternal(const std::string& dirPath) const;
    virtual std::string getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                           const std::string& searchPath) const;
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& filename) const;

    // Resolution with its outcome: true and the resolved name on a hit (cached), false and the
    // name itself when nothing was found.
    bool resolveFilename(const std::string& filename, std::string& resolved) const;

    // Reads a whole file of the file system (binary, nothing appended); null data on failure.
    static Data readWholeFile(const std::string& absolutePath);

    ValueMap _filenameLookupDict;
    std::vector<std::string> _searchResolutionsOrderArray;
    std::vector<std::string> _searchPathArray;
    std::string _defaultResRootPath;
    mutable std::mutex _cacheMutex;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
    bool _popupNotify = true;

    static FileUtils* s_sharedFileUtils;
};

NS_CC_END
