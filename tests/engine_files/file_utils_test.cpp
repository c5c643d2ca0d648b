/*
 * Exercises the file utilities against a fresh temporary package. Each test resets the singleton,
 * clears the factory, sets the resource and writable roots, and only then fetches the instance.
 * The tests check how names resolve through the search paths and resolution directories, how
 * resolutions are cached and purged, how data, strings and property lists are read and written,
 * and what the writable area allows. A counting subclass, installed through the factory and
 * delegate hooks, shows how the singleton is built and replaced.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <unistd.h>
#include "platform/CCFileUtils.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "plist_bytes.h"
#include "temp_folder.h"

using namespace cocos2d;

namespace {

class FileUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileUtils::destroyInstance();
        FileUtils::setFactory(nullptr);
        FileUtils::setResourceRoot(pkg.path());
        // The writable root is given without a trailing slash; WritablePathAndFileOperations
        // expects getWritablePath to answer it with one added.
        FileUtils::setWritableRoot(pkg.path() + "writable");
        fu = FileUtils::getInstance();
        ASSERT_NE(fu, nullptr);
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    // Builds a string of exactly getSize bytes, so embedded zero bytes survive; a null Data gives
    // an empty string.
    static std::string str(const Data& d)
    {
        return d.isNull() ? std::string() : std::string(reinterpret_cast<const char*>(d.getBytes()), d.getSize());
    }

    TempFolder pkg;
    FileUtils* fu = nullptr;
};

// Search paths come back with a trailing slash added where missing. The default root, shown as an
// empty entry, sits after entries put at the front and before appended ones, as the expected list
// shows.
TEST_F(FileUtilsTest, SearchPathsGetRootPrefixAndSlash)
{
    fu->addSearchPath("src");
    fu->addSearchPath("res/");
    fu->addSearchPath("/abs/dir");
    fu->addSearchPath("first", true);
    const std::vector<std::string> expected{"first/", "", "src/", "res/", "/abs/dir/"};
    EXPECT_EQ(fu->getSearchPaths(), expected);

    // setSearchPaths replaces the list, and the root entry goes after the given paths, not before
    // them.
    fu->setSearchPaths({"a", "b/"});
    const std::vector<std::string> withRoot{"a/", "b/", ""}; // the default root is always kept
    EXPECT_EQ(fu->getSearchPaths(), withRoot);
}

TEST_F(FileUtilsTest, ResolutionOrder)
{
    pkg.write("src/both.lua", "src");
    pkg.write("res/both.lua", "res");
    pkg.write("top.txt", "root");
    pkg.write("src/top.txt", "src");
    pkg.write("res/ui/bg.png", "png");
    pkg.write("res/only.txt", "res");
    pkg.write("extra/both.lua", "extra");
    fu->addSearchPath("src");
    fu->addSearchPath("res");

    struct Case
    {
        const char* name;
        std::string expected; // relative to the package; "" = not found
    };
    // Every name is tried against the same search order: the default root, then src, then res.
    const Case cases[] = {
        {"both.lua", "src/both.lua"},   // an earlier search path wins
        {"top.txt", "top.txt"},         // the default root comes first
        {"ui/bg.png", "res/ui/bg.png"}, // the name's own directory goes below the search path
        {"only.txt", "res/only.txt"},
        {"missing.txt", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string full = fu->fullPathForFilename(c.name);
        // For a miss, the full path is the bare name, so it cannot tell a miss apart from a hit;
        // isFileExist and a null Data are the checks.
        if (c.expected.empty())
        {
            EXPECT_EQ(full, c.name); // a miss answers the name itself
            EXPECT_FALSE(fu->isFileExist(c.name));
            EXPECT_TRUE(fu->getDataFromFile(c.name).isNull());
        }
        else
        {
            EXPECT_EQ(full, pkg.path() + c.expected);
            EXPECT_TRUE(fu->isFileExist(c.name));
        }
    }
    // An empty name resolves to an empty path and never exists.
    EXPECT_EQ(fu->fullPathForFilename(""), "");
    EXPECT_FALSE(fu->isFileExist(""));

    // The purge is needed because both.lua was resolved to src and cached in the loop above;
    // without it, the path put at the front would not be consulted.
    fu->addSearchPath("extra", true);
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->getStringFromFile("both.lua"), "extra");
}

TEST_F(FileUtilsTest, ResolutionDirectoriesComeInsideEachSearchPath)
{
    pkg.write("res/hd/pic.png", "hd");
    pkg.write("res/pic.png", "sd");
    pkg.write("src/hd/pic.png", "src-hd");
    fu->addSearchPath("res");
    fu->addSearchPath("src");
    // The order ["hd"] comes back as "hd/" followed by an empty entry, so each search path is
    // tried with hd/ first and then bare. res/hd/pic.png wins over res/pic.png through the
    // resolution order, and over src/hd/pic.png because res is the earlier search path.
    fu->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(fu->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", ""}));
    EXPECT_EQ(fu->getStringFromFile("pic.png"), "hd");
}

TEST_F(FileUtilsTest, AbsoluteNamesAndNoWorkingDirectoryFallback)
{
    // The content holds a zero byte, so the read must go by size and not by string end.
    const std::string abs = pkg.write("elsewhere/file.bin", std::string("a\0b", 3));
    EXPECT_EQ(fu->fullPathForFilename(abs), abs);
    EXPECT_TRUE(fu->isFileExist(abs));
    EXPECT_FALSE(fu->isFileExist(abs + ".nope"));
    EXPECT_EQ(str(fu->getDataFromFile(abs)), std::string("a\0b", 3));
    EXPECT_FALSE(fu->isFileExist(pkg.path() + "elsewhere")); // a directory is not a file

    // A file that exists only in the working directory is not part of the package.
    TempFolder cwd;
    cwd.write("stray.txt", "stray");
    char old[4096];
    // The current directory is saved so the chdir below can be undone at the end of the test.
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    ASSERT_EQ(chdir(cwd.path().c_str()), 0);
    EXPECT_FALSE(fu->isFileExist("stray.txt"));
    EXPECT_TRUE(fu->getDataFromFile("stray.txt").isNull());
    // A file that cannot be found has a size of -1.
    EXPECT_EQ(fu->getFileSize("stray.txt"), -1);
    ASSERT_EQ(chdir(old), 0);
}

// Resolutions are cached by name. After x.txt resolves to res, a new src/x.txt is not seen, though
// src comes first, until purgeCachedEntries runs.
TEST_F(FileUtilsTest, CacheKeepsResolutionUntilPurged)
{
    pkg.write("res/x.txt", "res");
    fu->addSearchPath("src");
    fu->addSearchPath("res");
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "res");
    pkg.write("src/x.txt", "src");
    EXPECT_EQ(fu->fullPathForFilename("x.txt"), pkg.path() + "res/x.txt"); // cached
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "src");

    // Misses are not cached: a file that appears later is found at once.
    EXPECT_FALSE(fu->isFileExist("late.txt"));
    pkg.write("late.txt", "late");
    EXPECT_TRUE(fu->isFileExist("late.txt"));

    // A new package root purges the cache.
    TempFolder other;
    other.write("res/x.txt", "other");
    // The root changes on the live instance fu, not only on instances made later, and the old
    // resolution of x.txt is not reused.
    FileUtils::setResourceRoot(other.path());
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "other");
}

TEST_F(FileUtilsTest, DataStringAndFileData)
{
    pkg.write("bin.dat", std::string("\x01\x00\x02", 3));
    pkg.write("empty.txt", "");
    EXPECT_EQ(str(fu->getDataFromFile("bin.dat")), std::string("\x01\x00\x02", 3));
    EXPECT_EQ(fu->getStringFromFile("bin.dat"), std::string("\x01\x00\x02", 3));
    // An empty file gives a null Data, the same as a missing one; getStringFromFile turns a miss
    // into an empty string.
    EXPECT_TRUE(fu->getDataFromFile("empty.txt").isNull());
    EXPECT_EQ(fu->getStringFromFile("nothing.txt"), "");

    ssize_t size = -1;
    // The buffer belongs to the caller, who releases it with free.
    unsigned char* buf = fu->getFileData("bin.dat", "rb", &size);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(buf[2], 2);
    free(buf);
    // size starts at 99, so the check proves that a miss writes 0 into it; a null size pointer is
    // accepted too.
    size = 99;
    EXPECT_EQ(fu->getFileData("nothing.txt", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(fu->getFileData("nothing.txt", "rb", nullptr), nullptr);
    EXPECT_EQ(fu->getFileSize("bin.dat"), 3);
}

TEST_F(FileUtilsTest, PropertyLists)
{
    pkg.write("frames.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<plist version=\"1.0\"><dict>"
              "<key>frames</key><dict><key>a.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string>"
              "<key>rotated</key><false/></dict></dict>"
              "<key>metadata</key><dict><key>format</key><integer>2</integer><key>scale</key><real>0.5</real>"
              "<key>ok</key><true/></dict>"
              "<key>list</key><array><string>x</string><integer>-3</integer></array>"
              "</dict></plist>");
    // binaryPlist converts and frees each list, so dict and arr are not used after their writes.
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "name", plist_new_string("\xE4\xB8\xAD"));
    plist_dict_set_item(dict, "count", plist_new_uint(7));
    pkg.write("bin.plist", binaryPlist(dict));
    plist_t arr = plist_new_array();
    plist_array_append_item(arr, plist_new_string("one"));
    plist_array_append_item(arr, plist_new_real(1.25));
    pkg.write("arr.plist", binaryPlist(arr));
    pkg.write("junk.plist", "this is not a property list");

    ValueMap m = fu->getValueMapFromFile("frames.plist");
    // Three top keys: frames, metadata and list.
    ASSERT_EQ(m.size(), 3u);
    ValueMap& frame = m["frames"].asValueMap()["a.png"].asValueMap();
    EXPECT_EQ(frame["frame"].asString(), "{{0,0},{8,8}}");
    EXPECT_FALSE(frame["rotated"].asBool());
    ValueMap& meta = m["metadata"].asValueMap();
    EXPECT_EQ(meta["format"].asInt(), 2);
    EXPECT_FLOAT_EQ(meta["scale"].asFloat(), 0.5f);
    EXPECT_TRUE(meta["ok"].asBool());
    EXPECT_EQ(m["list"].asValueVector().at(1).asInt(), -3);
    // The kinds of 3.2's reader: integers, reals and booleans are not texts.
    EXPECT_EQ(meta["format"].getType(), Value::Type::INTEGER);
    EXPECT_EQ(meta["scale"].getType(), Value::Type::DOUBLE);
    EXPECT_EQ(meta["ok"].getType(), Value::Type::BOOLEAN);
    EXPECT_EQ(meta["ok"].asString(), "true");

    ValueMap b = fu->getValueMapFromFile("bin.plist");
    EXPECT_EQ(b["name"].asString(), "\xE4\xB8\xAD");
    EXPECT_EQ(b["count"].asInt(), 7);

    ValueVector v = fu->getValueVectorFromFile("arr.plist");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].asString(), "one");
    EXPECT_DOUBLE_EQ(v[1].asDouble(), 1.25);

    // Wrong root kinds, junk and missing files give empty results.
    EXPECT_TRUE(fu->getValueVectorFromFile("frames.plist").empty());
    EXPECT_TRUE(fu->getValueMapFromFile("arr.plist").empty());
    EXPECT_TRUE(fu->getValueMapFromFile("junk.plist").empty());
    EXPECT_TRUE(fu->getValueMapFromFile("missing.plist").empty());

    // Written maps read back.
    ValueMap out{{"s", Value("text & <more>")}, {"i", Value(5)}, {"nested", Value(ValueVector{Value(true)})}};
    // getWritablePath ends with a slash, so the file name is appended directly.
    const std::string path = fu->getWritablePath() + "out.plist";
    ASSERT_TRUE(fu->writeToFile(out, path));
    ValueMap back = fu->getValueMapFromFile(path);
    EXPECT_EQ(back["s"].asString(), "text & <more>");
    EXPECT_EQ(back["i"].asInt(), 5);
    EXPECT_TRUE(back["nested"].asValueVector().at(0).asBool());
    // Writing fails when the parent directories do not exist; they are not created.
    EXPECT_FALSE(fu->writeToFile(out, pkg.path() + "no/such/dir/out.plist"));
}

TEST_F(FileUtilsTest, WritablePathAndFileOperations)
{
    const std::string w = fu->getWritablePath();
    EXPECT_EQ(w, pkg.path() + "writable/");
    // The writable directory already exists when the test begins.
    EXPECT_TRUE(fu->isDirectoryExist(w));

    const std::string deep = w + "a/b/c";
    // One call creates every missing level of a/b/c, and a repeated call still answers true.
    EXPECT_TRUE(fu->createDirectory(deep));
    EXPECT_TRUE(fu->isDirectoryExist(deep));
    EXPECT_TRUE(fu->createDirectory(deep)); // already there

    pkg.write("writable/a/b/c/f.txt", "12345");
    EXPECT_EQ(fu->getFileSize(deep + "/f.txt"), 5);
    // renameFile takes the directory and two bare names; the new name may contain a space.
    EXPECT_TRUE(fu->renameFile(deep, "f.txt", "g name.txt"));
    EXPECT_FALSE(fu->isFileExist(deep + "/f.txt"));
    EXPECT_TRUE(fu->isFileExist(deep + "/g name.txt"));
    EXPECT_TRUE(fu->removeFile(deep + "/g name.txt"));
    EXPECT_FALSE(fu->isFileExist(deep + "/g name.txt"));
    // Removing a file that is already gone answers false.
    EXPECT_FALSE(fu->removeFile(deep + "/g name.txt"));

    pkg.write("writable/a/x.txt", "x");
    EXPECT_FALSE(fu->removeDirectory(w + "a")); // must end with "/"
    EXPECT_TRUE(fu->removeDirectory(w + "a/"));
    EXPECT_FALSE(fu->isDirectoryExist(w + "a"));

    pkg.write("res/sub/f", "");
    fu->addSearchPath("res");
    // Relative directory names resolve through the search paths, so "sub" is found under res.
    EXPECT_TRUE(fu->isDirectoryExist("sub"));
    EXPECT_FALSE(fu->isDirectoryExist("nosub"));
    EXPECT_TRUE(fu->isAbsolutePath("/x"));
    EXPECT_FALSE(fu->isAbsolutePath("x"));
    EXPECT_FALSE(fu->isAbsolutePath(""));
}

// A stand-in for the program's own file utilities, installed through the factory hook.
class CountingFileUtils : public FileUtilsLinux
{
public:
    // Counts every call to make, including calls whose instance then fails init.
    static int created;
    // When set, init fails before FileUtilsLinux::init runs, because && stops at the first false
    // operand.
    static bool failInit;
    static FileUtils* make()
    {
        ++created;
        return new CountingFileUtils();
    }

protected:
    bool init() override { return !failInit && FileUtilsLinux::init(); }
};
int CountingFileUtils::created = 0;
bool CountingFileUtils::failInit = false;

// With the factory set, getInstance builds through make. A failed init answers nullptr, the next
// call builds again, and created reaches two. The built instance starts with only the root entry
// in its search paths.
TEST_F(FileUtilsTest, FactoryAndDelegateHooks)
{
    FileUtils::destroyInstance();
    FileUtils::setFactory(&CountingFileUtils::make);
    CountingFileUtils::created = 0;
    CountingFileUtils::failInit = true;
    EXPECT_EQ(FileUtils::getInstance(), nullptr); // a failed init answers null ...
    CountingFileUtils::failInit = false;
    FileUtils* made = FileUtils::getInstance(); // ... and the next call tries again
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<CountingFileUtils*>(made), nullptr);
    EXPECT_EQ(FileUtils::getInstance(), made);
    EXPECT_EQ(CountingFileUtils::created, 2);
    EXPECT_EQ(made->getSearchPaths(), std::vector<std::string>{""});
    FileUtils::setFactory(nullptr);

    CountingFileUtils::created = 0;
    // setDelegate installs an instance made directly, which then replaces made as the one
    // getInstance answers.
    FileUtils::setDelegate(CountingFileUtils::make());
    EXPECT_NE(FileUtils::getInstance(), made);
}

} // namespace
