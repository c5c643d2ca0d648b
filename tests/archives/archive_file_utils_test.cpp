/*
 * Tests the archive-aware file utilities. They cover how a name resolves across the package
 * directory, mounted patch archives and scrambled ".ar" copies under each search path, and how
 * reads drop a leading byte order mark. They also cover how cached resolutions behave across a
 * mount and a purge, and how binary keyed archives decode into value vectors. Archives are mounted
 * through the patch manager singleton, whose index stays for the whole process, so each test uses
 * file names no other test uses. The base fixture installs a fresh utilities instance over a
 * temporary package searched in "src" then "res".
 */
#include <gtest/gtest.h>
#include <plist/plist.h>
#include "FileUtilsAppleWithArchives.h"
#include "PatchManager.h"
#include "archive_files_fixture.h"
#include "archive_fixture.h"
#include "plist_bytes.h"
#include "temp_folder.h"

using namespace cocos2d;

namespace {

// Adds two ways to put content where the utilities can find it: an archive mounted through the
// patch manager, and a scrambled ".ar" copy inside the package.
class ArchiveFileUtilsTest : public ArchiveFilesTest
{
protected:
    // The archive must pass the patch manager's check before it is added; once added, its entries
    // are visible to every later lookup in the process.
    void mount(const std::string& file, const std::vector<archive_pack::Entry>& entries)
    {
        const std::string path = pkg.write(file, packed(entries));
        ASSERT_TRUE(PatchManager::getInstance()->checkPatchFie(path, 0));
        PatchManager::getInstance()->addPatchFile(path);
    }
    // The copy keeps the relative path of the plain name with ".ar" appended, and holds the bytes
    // scrambled, so every read of it must unscramble first.
    void writeAr(const std::string& name, const std::string& plain) { pkg.write(name + ".ar", scrambledCopy(plain)); }
};

TEST_F(ArchiveFileUtilsTest, ResolutionOrderPerSearchPath)
{
    // Each case uses its own names (the archive index lives for the process).
    pkg.write("src/fa1.txt", "package src");
    pkg.write("res/fa2.txt", "package res");
    writeAr("res/fa2.txt", "ar res");
    writeAr("src/fa3.txt", "ar src");
    pkg.write("res/fa3.txt", "package res");
    pkg.write("src/fa4.txt", "package src");
    pkg.write("fa6.txt", "package root");
    mount("fa.data", {{"src/fa1.txt", "archive src"},
                      {"res/fa3.txt", "archive res"},
                      {"res/fa4.txt", "archive res"},
                      {"res/ui/fa5.png", "archive res ui"},
                      {"src/fa6.txt", "archive src"}});

    // archiveKey tells how the full path is compared: true means the answer is the bare archive
    // key, false means an absolute path under the package.
    struct Case
    {
        const char* name;
        const char* resolved; // relative to the package for absolute answers; as is for archive keys
        bool archiveKey;
        const char* content;
    };
    // Each search path is tried in turn, and all sources are checked under one path before the
    // next. For fa3.txt, "src" holds only the ".ar" copy, so that copy beats both the archive
    // entry and the package file under "res". For fa6.txt, the package root is searched before
    // "src", so the package file wins over the archive key src/fa6.txt.
    const Case cases[] = {
        {"fa1.txt", "src/fa1.txt", true, "archive src"},    // archive before the package, same path
        {"fa2.txt", "res/fa2.txt", false, "package res"},   // package before ".ar"
        {"fa3.txt", "src/fa3.txt.ar", false, "ar src"},     // ".ar" under an earlier path wins
        {"fa4.txt", "src/fa4.txt", false, "package src"},   // earlier search path beats a later archive
        {"ui/fa5.png", "res/ui/fa5.png", true, "archive res ui"},
        {"fa6.txt", "fa6.txt", false, "package root"},      // the default root comes first
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string full = fu->fullPathForFilename(c.name);
        // Archive hits answer with the key itself, which is relative, so only package and ".ar"
        // answers are prefixed with the package path.
        EXPECT_EQ(full, c.archiveKey ? std::string(c.resolved) : pkg.path() + c.resolved);
        EXPECT_TRUE(fu->isFileExist(c.name));
        // None of these contents start with a byte order mark, so the raw data and the string form
        // must be equal.
        EXPECT_EQ(str(fu->getDataFromFile(c.name)), c.content);
        EXPECT_EQ(fu->getStringFromFile(c.name), c.content);
    }
    EXPECT_FALSE(fu->isFileExist("fa_missing.txt"));
    EXPECT_TRUE(fu->getDataFromFile("fa_missing.txt").isNull());
}

// A name that already equals an archive key, with or without a directory part, resolves to itself
// and reads from the archive.
TEST_F(ArchiveFileUtilsTest, KeyEqualToTheNameCountsAsExisting)
{
    mount("k.data", {{"src/kk_tulsk.lcode", "encoded"}, {"archives_k.data", "x"}});
    EXPECT_EQ(fu->fullPathForFilename("src/kk_tulsk.lcode"), "src/kk_tulsk.lcode");
    EXPECT_TRUE(fu->isFileExist("src/kk_tulsk.lcode"));
    EXPECT_EQ(str(fu->getDataFromFile("src/kk_tulsk.lcode")), "encoded");
    EXPECT_TRUE(fu->isFileExist("archives_k.data"));
}

TEST_F(ArchiveFileUtilsTest, ArCopiesAndAbsolutePaths)
{
    // The plain text starts with a UTF-8 byte order mark; in the ".ar" copy the mark is scrambled,
    // so it only shows up after unscrambling.
    writeAr("res/ab.txt", "\xEF\xBB\xBFwith bom");
    EXPECT_TRUE(fu->isFileExist("ab.txt"));
    EXPECT_EQ(fu->fullPathForFilename("ab.txt"), pkg.path() + "res/ab.txt.ar");
    EXPECT_EQ(str(fu->getDataFromFile("ab.txt")), "\xEF\xBB\xBFwith bom");
    EXPECT_EQ(fu->getStringFromFile("ab.txt"), "with bom"); // BOM dropped after unscrambling

    // Absolute names: the ".ar" copy counts for existence, and a resolved ".ar" path is unscrambled.
    EXPECT_TRUE(fu->isFileExist(pkg.path() + "res/ab.txt"));
    // The resolved ".ar" path can be passed back in directly, and its data still comes out
    // unscrambled.
    EXPECT_EQ(str(fu->getDataFromFile(pkg.path() + "res/ab.txt.ar")), "\xEF\xBB\xBFwith bom");
    // Absolute search paths never use archives or ".ar" copies.
    TempFolder outside;
    outside.write("abs_only.txt.ar", scrambledCopy("scrambled"));
    // The file exists there only as a ".ar" copy, so it stays unfound.
    fu->addSearchPath(outside.path());
    EXPECT_FALSE(fu->isFileExist("abs_only.txt"));

    // The size is preset to -1 so that the test can see the call write it.
    ssize_t size = -1;
    unsigned char* buf = fu->getFileData("ab.txt", "rb", &size);
    ASSERT_NE(buf, nullptr);
    // 11 bytes are the 3 bytes of the mark plus the 8 of "with bom": getFileData returns the
    // unscrambled bytes with the mark kept.
    EXPECT_EQ(size, 11);
    free(buf);
    size = -1;
    // On a missing file the call returns null and sets the size to 0.
    EXPECT_EQ(fu->getFileData("no_such.txt", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
}

// Only a complete three-byte mark at the very start is dropped. Two of its bytes, or a mark after
// other text, stay in the string. Each case is served from both the package and an archive entry
// prefixed "arch_", and both must strip the same way.
TEST_F(ArchiveFileUtilsTest, ByteOrderMarkCases)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"bom_only.txt", "\xEF\xBB\xBF", ""},
        {"bom_two.txt", "\xEF\xBB", "\xEF\xBB"},
        {"bom_text.txt", "\xEF\xBB\xBFok", "ok"},
        {"bom_none.txt", "plain", "plain"},
        {"bom_mid.txt", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
    };
    std::vector<archive_pack::Entry> entries;
    for (const auto& c : cases)
        entries.push_back({std::string("res/arch_") + c.name, c.bytes});
    mount("bom.data", entries);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The package copy is written after the mount, but its name has not been resolved yet, so
        // no cached path hides it.
        pkg.write(std::string("res/") + c.name, c.bytes);
        EXPECT_EQ(fu->getStringFromFile(c.name), c.text);
        EXPECT_EQ(fu->getStringFromFile(std::string("arch_") + c.name), c.text);
    }
}

TEST_F(ArchiveFileUtilsTest, CacheBeforeAndAfterMountAndPurge)
{
    pkg.write("res/cm.txt", "package");
    // This first read resolves "cm.txt" to the package file and caches that full path.
    EXPECT_EQ(fu->getStringFromFile("cm.txt"), "package");
    mount("cm.data", {{"res/cm.txt", "archive"}, {"res/cm_new.txt", "new"}});
    EXPECT_EQ(fu->getStringFromFile("cm.txt"), "package"); // resolved before the mount: cached
    EXPECT_EQ(fu->getStringFromFile("cm_new.txt"), "new");  // never resolved: sees the archive
    // Purging drops the cached path, so the next read resolves again and finds the archive entry
    // first.
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->getStringFromFile("cm.txt"), "archive");
}

// The archive is cut to 20 bytes after it is added, so its index still lists the entry while the
// entry's bytes can no longer be read.
TEST_F(ArchiveFileUtilsTest, UnreadableArchiveEntryDoesNotFallBackToThePackage)
{
    pkg.write("res/ur.txt", "package");
    const std::string path = pkg.write("ur.data", packed({{"res/ur.txt", "archive data"}}));
    PatchManager::getInstance()->addPatchFile(path);
    ASSERT_EQ(truncate(path.c_str(), 20), 0);
    EXPECT_TRUE(fu->isFileExist("ur.txt"));
    // The read answers null data instead of falling back to the package file of the same name.
    EXPECT_TRUE(fu->getDataFromFile("ur.txt").isNull());
}

plist_t uid(uint64_t v) { return plist_new_uid(v); }

// Builds the class record that objects in the keyed archive reference through "$class": the class
// name plus its class chain ending in NSObject.
plist_t classObject(const char* name)
{
    plist_t cls = plist_new_dict();
    plist_dict_set_item(cls, "$classname", plist_new_string(name));
    plist_t classes = plist_new_array();
    plist_array_append_item(classes, plist_new_string(name));
    plist_array_append_item(classes, plist_new_string("NSObject"));
    plist_dict_set_item(cls, "$classes", classes);
    return cls;
}

// A keyed archive of ["first", 42, {"k": "v"}, "first"] as the platform's archiver writes it.
std::string keyedArchive(bool rootIsArray)
{
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null")); // 0
    plist_t array = plist_new_dict();                            // 1
    plist_t items = plist_new_array();
    // The fourth reference repeats object 2, so the decoder must resolve one shared object at more
    // than one place.
    for (uint64_t u : {2, 3, 4, 2})
        plist_array_append_item(items, uid(u));
    plist_dict_set_item(array, "NS.objects", items);
    plist_dict_set_item(array, "$class", uid(5));
    plist_array_append_item(objects, array);
    plist_array_append_item(objects, plist_new_string("first")); // 2
    plist_array_append_item(objects, plist_new_uint(42));        // 3
    plist_t dict = plist_new_dict();                             // 4
    plist_t keys = plist_new_array();
    plist_array_append_item(keys, uid(7));
    plist_t vals = plist_new_array();
    plist_array_append_item(vals, uid(8));
    plist_dict_set_item(dict, "NS.keys", keys);
    plist_dict_set_item(dict, "NS.objects", vals);
    plist_dict_set_item(dict, "$class", uid(6));
    plist_array_append_item(objects, dict);
    plist_array_append_item(objects, classObject("NSMutableArray"));      // 5
    plist_array_append_item(objects, classObject("NSDictionary"));        // 6
    plist_array_append_item(objects, plist_new_string("k"));              // 7
    plist_array_append_item(objects, plist_new_string("v"));              // 8

    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_t top = plist_new_dict();
    // rootIsArray picks object 1 (the array) or object 4 (the dictionary) as the archive's root.
    plist_dict_set_item(top, "root", uid(rootIsArray ? 1 : 4));
    plist_dict_set_item(root, "$top", top);
    plist_dict_set_item(root, "$objects", objects);
    return binaryPlist(root);
}

// XML dictionaries are read both from the package and from an archive. The keyed archive is read
// both from an archive entry and from a scrambled ".ar" copy, so each decoder is checked against
// each storage path.
TEST_F(ArchiveFileUtilsTest, PropertyListsAndKeyedArchives)
{
    const std::string xmlDict = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>1</string>"
                                "<key>n</key><integer>3</integer></dict></plist>";
    const std::string xmlArray = "<plist version=\"1.0\"><array><string>x</string></array></plist>";
    pkg.write("res/pl_dict.plist", xmlDict);
    mount("pl.data", {{"res/pl_arch_dict.plist", xmlDict},
                      {"res/pl_keyed.bin", keyedArchive(true)},
                      {"res/pl_keyed_dict.bin", keyedArchive(false)}});
    writeAr("res/pl_ar_keyed.bin", keyedArchive(true));
    pkg.write("res/pl_array.plist", xmlArray);
    pkg.write("res/pl_junk.bin", "junk");

    for (const char* name : {"pl_dict.plist", "pl_arch_dict.plist"})
    {
        SCOPED_TRACE(name);
        ValueMap m = fu->getValueMapFromFile(name);
        EXPECT_EQ(m["a"].asString(), "1");
        EXPECT_EQ(m["n"].asInt(), 3);
    }
    for (const char* name : {"pl_keyed.bin", "pl_ar_keyed.bin"})
    {
        SCOPED_TRACE(name);
        ValueVector v = fu->getValueVectorFromFile(name);
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(v[0].asString(), "first");
        EXPECT_EQ(v[1].asInt(), 42);
        EXPECT_EQ(v[2].asValueMap().at("k").asString(), "v");
        EXPECT_EQ(v[3].asString(), "first"); // shared objects appear at every reference
    }
    // A keyed archive whose root is not an array, a plain plist array, junk and a missing file.
    EXPECT_TRUE(fu->getValueVectorFromFile("pl_keyed_dict.bin").empty());
    EXPECT_TRUE(fu->getValueVectorFromFile("pl_array.plist").empty());
    EXPECT_TRUE(fu->getValueVectorFromFile("pl_junk.bin").empty());
    EXPECT_TRUE(fu->getValueVectorFromFile("pl_none.bin").empty());
    // Junk also yields an empty map, not an error.
    EXPECT_TRUE(fu->getValueMapFromFile("pl_junk.bin").empty());
}

// Object 1 is an array holding itself (uid 1), a reference past the three-object table (uid 99)
// and the null object (uid 0). The decode must still return, and its root must come out as a
// vector.
TEST(KeyedArchive, CyclesAndBadReferencesStayBounded)
{
    // An array that contains itself, plus references past the object table.
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t array = plist_new_dict();
    plist_t items = plist_new_array();
    plist_array_append_item(items, plist_new_uid(1));
    plist_array_append_item(items, plist_new_uid(99));
    plist_array_append_item(items, plist_new_uid(0));
    plist_dict_set_item(array, "NS.objects", items);
    plist_dict_set_item(array, "$class", plist_new_uid(2));
    plist_array_append_item(objects, array);
    plist_array_append_item(objects, classObject("NSArray"));
    plist_t root = plist_new_dict();
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_dict_set_item(root, "$top", top);
    plist_dict_set_item(root, "$objects", objects);
    const std::string bytes = binaryPlist(root);
    // The decoder is called on raw bytes here, bypassing the file utilities.
    Value v = decodeKeyedArchive(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EXPECT_EQ(v.getType(), Value::Type::VECTOR);
}

} // namespace
