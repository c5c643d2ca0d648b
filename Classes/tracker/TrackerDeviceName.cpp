// The marketing names of the hardware models the tracker reports.
#include <cstring>

#include "tracker/BrelvaneGameTracker.h"

namespace {

// One table row: a hardware identifier as the system reports it, and the display name returned for
// it.
struct ModelName {
    const char* model;
    const char* name;
};

// Several identifiers share one display name. Lookup scans rows in table order, so the first
// matching row wins, and both simulator identifiers give the same name.
const ModelName kModelNames[] = {
    {"iPhone1,1", "iPhone 2G"},     {"iPhone1,2", "iPhone 3G"},     {"iPhone2,1", "iPhone 3GS"},
    {"iPhone3,1", "iPhone 4"},      {"iPhone3,2", "iPhone 4"},      {"iPhone3,3", "iPhone 4"},
    {"iPhone4,1", "iPhone 4S"},     {"iPhone5,1", "iPhone 5"},      {"iPhone5,2", "iPhone 5"},
    {"iPhone5,3", "iPhone 5c"},     {"iPhone5,4", "iPhone 5c"},     {"iPhone6,1", "iPhone 5s"},
    {"iPhone6,2", "iPhone 5s"},     {"iPhone7,1", "iPhone 6 Plus"}, {"iPhone7,2", "iPhone 6"},
    {"iPod1,1", "iPod Touch 1G"},   {"iPod2,1", "iPod Touch 2G"},   {"iPod3,1", "iPod Touch 3G"},
    {"iPod4,1", "iPod Touch 4G"},   {"iPod5,1", "iPod Touch 5G"},   {"iPad1,1", "iPad 1G"},
    {"iPad2,1", "iPad 2"},          {"iPad2,2", "iPad 2"},          {"iPad2,3", "iPad 2"},
    {"iPad2,4", "iPad 2"},          {"iPad2,5", "iPad Mini 1G"},    {"iPad2,6", "iPad Mini 1G"},
    {"iPad2,7", "iPad Mini 1G"},    {"iPad3,1", "iPad 3"},          {"iPad3,2", "iPad 3"},
    {"iPad3,3", "iPad 3"},          {"iPad3,4", "iPad 4"},          {"iPad3,5", "iPad 4"},
    {"iPad3,6", "iPad 4"},          {"iPad4,1", "iPad Air"},        {"iPad4,2", "iPad Air"},
    {"iPad4,3", "iPad Air"},        {"iPad4,4", "iPad Mini 2G"},    {"iPad4,5", "iPad Mini 2G"},
    {"iPad4,6", "iPad Mini 2G"},    {"i386", "iPhone Simulator"},   {"x86_64", "iPhone Simulator"},
};

} // namespace

// Returns a name only for an exact, case-sensitive match, comparing the std::string with each
// row's C string.
std::string BrelvaneGameTracker::getDeviceName(const std::string& hardwareModel)
{
    for (const ModelName& entry : kModelNames) {
        if (hardwareModel == entry.model) return entry.name;
    }
    // An identifier that is not in the table, the empty one included, is returned exactly as
    // given.
    return hardwareModel;
}
