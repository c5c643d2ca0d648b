#pragma once
#include <map>
#include <mutex>
#include <string>
#include "platform/CCPlatformMacros.h"
#include "base/CCData.h"

NS_CC_BEGIN

// Small persistent settings, kept in "UserDefault.xml" in the writable directory as
// <userDefaultRoot><key>value</key>...</userDefaultRoot>. Setters change the values in memory;
// flush (and destroyInstance) writes the file.
class CC_DLL UserDefault
{
public:
    bool getBoolForKey(const char* key);
    bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key);
    int getIntegerForKey(const char* key, int defaultValue);
    float getFloatForKey(const char* key);
    float getFloatForKey(const char* key, float defaultValue);
    double getDoubleForKey(const char* key);
    double getDoubleForKey(const char* key, double defaultValue);
    std::string getStringForKey(const char* key);
    std::string getStringForKey(const char* key, const std::string& defaultValue);
    Data getDataForKey(const char* key);
    Data getDataForKey(const char* key, const Data& defaultValue);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    void setDataForKey(const char* key, const Data& value);

    // Writes the file when anything changed since it was read or last written.
    void flush();

    static UserDefault* getInstance();
    // Flushes and drops the instance; the next getInstance reads the file again.
    static void destroyInstance();
    static const std::string& getXMLFilePath();
    static bool isXMLFileExist();

private:
    UserDefault();
    ~UserDefault();
    void load();
    bool lookup(const char* key, std::string& value);
    void store(const char* key, const std::string& value);

    std::mutex _mutex;
    std::map<std::string, std::string> _values;
    bool _dirty = false;
    // The file read had parts that could not be read: it is kept as "UserDefault.xml.bak"
    // before it is first written over.
    bool _unreadableParts = false;

    static UserDefault* s_userDefault;
    static std::string s_filePath;
};

NS_CC_END
