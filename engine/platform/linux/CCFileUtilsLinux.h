#pragma once
#include "platform/CCFileUtils.h"

NS_CC_BEGIN

// The file utilities of the Linux build. The package is the resource directory chosen at start-up
// (FileUtils::setResourceRoot): a relative path is looked up inside it and answered as an absolute
// path; an absolute path is looked up on the file system as it is.
class CC_DLL FileUtilsLinux : public FileUtils
{
public:
    FileUtilsLinux();
    ~FileUtilsLinux() override;

    // The writable directory (FileUtils::setWritableRoot, else ~/.config/<program>/), created on demand;
    // always ends with "/".
    std::string getWritablePath() const override;

    // The absolute path of a file inside the package, or "" when the package has no such regular file.
    std::string packagePathFor(const std::string& relativePath) const;

protected:
    bool init() override;
    bool isFileExistInternal(const std::string& filename) const override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& filename) const override;
};

NS_CC_END
