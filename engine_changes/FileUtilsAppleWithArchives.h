#pragma once
#include "platform/linux/CCFileUtilsLinux.h"

NS_CC_BEGIN

// The program's file utilities: for every search path, a mounted patch archive entry (key =
// search path + name) comes first, then the package file, then the package file with ".ar"
// appended (a scrambled copy, unscrambled on reading). A name resolved to an archive entry stays a
// relative key that only the data operations below can read.
class FileUtilsAppleWithArchives : public FileUtilsLinux
{
public:
    // Makes FileUtils::getInstance create this class. Call once at start-up, before the first
    // getInstance (a static initializer would be dropped from the static library).
    static void install();

    FileUtilsAppleWithArchives();
    ~FileUtilsAppleWithArchives() override;

    std::string getStringFromFile(const std::string& filename) override;
    Data getDataFromFile(const std::string& filename) override;
    unsigned char* getFileData(const std::string& filename, const char* mode, ssize_t* size) override;
    ValueMap getValueMapFromFile(const std::string& filename) override;
    // Reads a keyed archive (the "$top"/"$objects" form) whose root object is an array.
    ValueVector getValueVectorFromFile(const std::string& filename) override;

protected:
    bool isFileExistInternal(const std::string& path) const override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& file) const override;
};

// Decodes keyed-archive bytes to a value (null when they are not a keyed archive).
Value decodeKeyedArchive(const unsigned char* bytes, size_t size);

NS_CC_END
