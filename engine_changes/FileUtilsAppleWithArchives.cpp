/*
 * Resolves relative names through the patch archive, then the package, then a ".ar" copy, and
 * reads each kind back from its source. Once install has set the factory, the engine creates this
 * class for its file utilities. Path lookup goes through getFullPathForDirectoryAndFilename, which
 * may return a relative archive key. getDataFromFile sends such keys to PatchManager, reads
 * absolute paths from disk, and unscrambles ".ar" files in place. getStringFromFile and
 * getValueVectorFromFile build on getDataFromFile; the latter decodes keyed archives with
 * KeyedArchiveReader, which walks a libplist object table under a depth bound and a shared visit
 * budget.
 */
#include "FileUtilsAppleWithArchives.h"
#include <plist/plist.h>
#include <cstdlib>
#include <cstring>
#include <limits>
#include "PatchManager.h"
#include "platform/CCPlistValue.h"

NS_CC_BEGIN

namespace {

// True only for names ending in ".ar"; the size test runs first, so names shorter than three
// characters never reach compare with an out-of-range start.
bool endsWithAr(const std::string& s)
{
    return s.size() >= 3 && s.compare(s.size() - 3, 3, ".ar") == 0;
}

// The factory that install passes to the engine; each call makes a new instance.
FileUtils* makeInstance()
{
    return new FileUtilsAppleWithArchives();
}

} // namespace

void FileUtilsAppleWithArchives::install()
{
    FileUtils::setFactory(&makeInstance);
}

FileUtilsAppleWithArchives::FileUtilsAppleWithArchives() = default;
FileUtilsAppleWithArchives::~FileUtilsAppleWithArchives() = default;

std::string FileUtilsAppleWithArchives::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                                           const std::string& file) const
{
    // For a relative directory the key is the plain concatenation, e.g. "res/" + "a.png" gives
    // "res/a.png". When the archive holds that key it is returned as is, still relative, and only
    // getDataFromFile below can read it.
    if (!isAbsolutePath(directory))
    {
        const std::string key = directory + file;
        if (PatchManager::getInstance()->isFileExist(key))
            return key;
        std::string found = FileUtilsLinux::getFullPathForDirectoryAndFilename(directory, file);
        // An empty result means the package file was not found, so the ".ar" copy is tried next;
        // when that is also absent, its empty result is what the caller gets.
        if (!found.empty())
            return found;
        return FileUtilsLinux::getFullPathForDirectoryAndFilename(directory, file + ".ar");
    }
    // Absolute search paths: the file itself only.
    return FileUtilsLinux::getFullPathForDirectoryAndFilename(directory, file);
}

bool FileUtilsAppleWithArchives::isFileExistInternal(const std::string& path) const
{
    if (PatchManager::getInstance()->isFileExist(path))
        return true;
    if (FileUtilsLinux::isFileExistInternal(path))
        return true;
    // A path already ending in ".ar" gets no second suffix, so "x.ar" never probes "x.ar.ar".
    return !endsWithAr(path) && FileUtilsLinux::isFileExistInternal(path + ".ar");
}

Data FileUtilsAppleWithArchives::getDataFromFile(const std::string& filename)
{
    // An empty name returns null data at once, without any search.
    if (filename.empty())
        return Data();
    std::string resolved = filename;
    if (!isAbsolutePath(filename))
    {
        resolved = fullPathForFilename(filename);
        // A resolved name that is still relative is either an archive key or a name found nowhere.
        if (!isAbsolutePath(resolved))
        {
            // An archive key; a name found nowhere is not read from the working directory either.
            if (PatchManager::getInstance()->isFileExist(resolved))
                return PatchManager::getInstance()->getDataFromFile(resolved);
            return Data();
        }
    }
    // Only a resolved path ending in ".ar" is unscrambled, in place. For example, "a.png" reached
    // through its "a.png.ar" fallback is decoded, while a plain "a.png" is returned untouched.
    Data data = readWholeFile(resolved);
    if (!data.isNull() && endsWithAr(resolved))
        PatchManager::decodeData(data.getBytes(), static_cast<unsigned long>(data.getSize()));
    return data;
}

std::string FileUtilsAppleWithArchives::getStringFromFile(const std::string& filename)
{
    Data data = getDataFromFile(filename);
    if (data.isNull())
        return std::string();
    const char* bytes = reinterpret_cast<const char*>(data.getBytes());
    size_t size = static_cast<size_t>(data.getSize());
    // A three-byte mark at the start is skipped, so the text begins at the fourth byte.
    if (size >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
    {
        bytes += 3;
        size -= 3;
    }
    // Built from a pointer and a length, so zero bytes inside the data are kept.
    return std::string(bytes, size);
}

// These two read through getDataFromFile above, so the engine's versions serve archives and ".ar"
// copies as they are.
unsigned char* FileUtilsAppleWithArchives::getFileData(const std::string& filename, const char* mode, ssize_t* size)
{
    return FileUtilsLinux::getFileData(filename, mode, size);
}

ValueMap FileUtilsAppleWithArchives::getValueMapFromFile(const std::string& filename)
{
    return FileUtilsLinux::getValueMapFromFile(filename);
}

ValueVector FileUtilsAppleWithArchives::getValueVectorFromFile(const std::string& filename)
{
    Data data = getDataFromFile(filename);
    if (data.isNull())
        return ValueVector();
    Value root = decodeKeyedArchive(data.getBytes(), static_cast<size_t>(data.getSize()));
    // Any root other than an array, such as a dictionary, yields an empty vector, just as
    // unreadable data does.
    if (root.getType() != Value::Type::VECTOR)
        return ValueVector();
    return std::move(root.asValueVector());
}

namespace {

// Walks the object table of a keyed archive. Objects refer to each other by UID; a depth bound
// and a visit budget stop reference cycles and shared-reference blow-ups in hostile files.
class KeyedArchiveReader
{
public:
    // Borrows the object array without owning it; the reader must not outlive the tree that
    // decodeKeyedArchive frees.
    explicit KeyedArchiveReader(plist_t objects) : _objects(objects) {}

    // Turns one reference into a value. The visit counter is a member, so the budget covers the
    // whole walk rather than one branch. Past depth 256 or past the budget, every further
    // reference yields null.
    Value objectAt(plist_t ref, int depth)
    {
        if (!ref || depth > 256 || ++_visits > kMaxVisits)
            return Value();
        if (plist_get_node_type(ref) != PLIST_UID)
            return plistvalue::fromNode(ref); // inline scalars
        uint64_t uid = 0;
        plist_get_uid_val(ref, &uid);
        // A UID below the array size also keeps the cast to uint32_t in range.
        if (uid == 0 || uid >= plist_array_get_size(_objects))
            return Value(); // 0 is "$null"
        plist_t object = plist_array_get_item(_objects, static_cast<uint32_t>(uid));
        if (plist_get_node_type(object) != PLIST_DICT)
            return plistvalue::fromNode(object); // strings and numbers stand for themselves
        // The class is found through the "$class" UID; an unknown or unreadable class gives an
        // empty name, which matches no branch below and so yields null.
        const std::string cls = className(plist_dict_get_item(object, "$class"));
        // Arrays and sets both become vectors. Null members are dropped, so a list of a, "$null",
        // b gives two elements.
        if (cls == "NSArray" || cls == "NSMutableArray" || cls == "NSSet" || cls == "NSMutableSet")
        {
            ValueVector out;
            plist_t items = plist_dict_get_item(object, "NS.objects");
            const uint32_t n = isArray(items) ? plist_array_get_size(items) : 0;
            for (uint32_t i = 0; i < n; ++i)
            {
                Value v = objectAt(plist_array_get_item(items, i), depth + 1);
                if (!v.isNull())
                    out.push_back(std::move(v));
            }
            return Value(std::move(out));
        }
        if (cls == "NSDictionary" || cls == "NSMutableDictionary")
        {
            ValueMap out;
            plist_t keys = plist_dict_get_item(object, "NS.keys");
            plist_t values = plist_dict_get_item(object, "NS.objects");
            if (!isArray(keys) || !isArray(values))
                return Value(std::move(out));
            // Pairs are taken only up to the shorter list. A non-string key or a null value skips
            // its pair, and a repeated key keeps the later value.
            const uint32_t n = std::min(plist_array_get_size(keys), plist_array_get_size(values));
            for (uint32_t i = 0; i < n; ++i)
            {
                Value key = objectAt(plist_array_get_item(keys, i), depth + 1);
                Value v = objectAt(plist_array_get_item(values, i), depth + 1);
                if (key.getType() == Value::Type::STRING && !v.isNull())
                    out[key.asString()] = std::move(v);
            }
            return Value(std::move(out));
        }
        if (cls == "NSString" || cls == "NSMutableString")
            return objectAt(plist_dict_get_item(object, "NS.string"), depth + 1);
        return Value(); // data, dates and other classes have no value form
    }

private:
    static bool isArray(plist_t node) { return node && plist_get_node_type(node) == PLIST_ARRAY; }

    // Returns an empty string for a missing or non-UID reference, an out-of-range UID, a
    // non-dictionary class object, or a non-string "$classname".
    std::string className(plist_t ref)
    {
        if (!ref || plist_get_node_type(ref) != PLIST_UID)
            return std::string();
        uint64_t uid = 0;
        plist_get_uid_val(ref, &uid);
        if (uid >= plist_array_get_size(_objects))
            return std::string();
        plist_t cls = plist_array_get_item(_objects, static_cast<uint32_t>(uid));
        plist_t name = cls && plist_get_node_type(cls) == PLIST_DICT ? plist_dict_get_item(cls, "$classname") : nullptr;
        if (!name || plist_get_node_type(name) != PLIST_STRING)
            return std::string();
        char* s = nullptr;
        // libplist hands back a malloc'd copy, which is copied into out and then freed.
        plist_get_string_val(name, &s);
        std::string out = s ? s : "";
        free(s);
        return out;
    }

    // Caps the total number of objectAt calls in one decode, counting calls for repeated
    // references.
    static const unsigned long kMaxVisits = 1000000;
    plist_t _objects;
    unsigned long _visits = 0;
};

} // namespace

Value decodeKeyedArchive(const unsigned char* bytes, size_t size)
{
    // Parse failure gives a null value. Otherwise the root must be a dictionary holding a
    // "$objects" array and a "$top" dictionary, and the walk starts from "$top"'s "root" entry.
    plist_t root = static_cast<plist_t>(plistvalue::readTree(bytes, size));
    if (!root)
        return Value();
    Value out;
    if (plist_get_node_type(root) == PLIST_DICT)
    {
        plist_t objects = plist_dict_get_item(root, "$objects");
        plist_t top = plist_dict_get_item(root, "$top");
        if (objects && plist_get_node_type(objects) == PLIST_ARRAY && top && plist_get_node_type(top) == PLIST_DICT)
        {
            KeyedArchiveReader reader(objects);
            out = reader.objectAt(plist_dict_get_item(top, "root"), 0);
        }
    }
    // The tree is freed on every path after a successful parse, whether or not it had the archive
    // form.
    plist_free(root);
    return out;
}

NS_CC_END
