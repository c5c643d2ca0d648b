/*
 * Checks the settings store against its XML file in a temporary writable folder. The tests cover
 * defaults for missing keys, round trips through flush and a fresh instance, the reading of
 * well-formed, damaged and truncated files, and the refusal of keys that cannot be element names.
 * Each test begins with both singletons destroyed and the roots set, so the first getInstance
 * reads from this folder. Reading the file again always means destroyInstance followed by
 * getInstance.
 */
#include <gtest/gtest.h>
#include "base/CCUserDefault.h"
#include "platform/CCFileUtils.h"
#include "temp_folder.h"
#include "read_file.h"

#include <sys/stat.h>
#include <cstdio>

using namespace cocos2d;

namespace {

class UserDefaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        FileUtils::setFactory(nullptr);
        FileUtils::setResourceRoot(dir.path());
        FileUtils::setWritableRoot(dir.path() + "w");
    }
    void TearDown() override
    {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
    }
    // The path lies under the writable root that SetUp points at the folder's "w";
    // DefaultsWhenAbsent checks that getXMLFilePath answers this same path.
    std::string file() const { return dir.path() + "w/UserDefault.xml"; }
    TempFolder dir;
};

// With no file, each getter answers its given default, or false, 0 or a null Data when none is
// given, and the file is still not created.
TEST_F(UserDefaultTest, DefaultsWhenAbsent)
{
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_FALSE(ud->getBoolForKey("b"));
    EXPECT_TRUE(ud->getBoolForKey("low_armature_texture", true));
    EXPECT_EQ(ud->getIntegerForKey("i"), 0);
    EXPECT_EQ(ud->getIntegerForKey("i", -4), -4);
    EXPECT_FLOAT_EQ(ud->getFloatForKey("f", 1.5f), 1.5f);
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("d", 2.5), 2.5);
    EXPECT_EQ(ud->getStringForKey("s", "dflt"), "dflt");
    EXPECT_TRUE(ud->getDataForKey("data").isNull());
    EXPECT_FALSE(UserDefault::isXMLFileExist());
    EXPECT_EQ(UserDefault::getXMLFilePath(), file());
}

TEST_F(UserDefaultTest, RoundTripThroughTheFile)
{
    UserDefault* ud = UserDefault::getInstance();
    ud->setBoolForKey("low_armature_texture", false);
    ud->setIntegerForKey("level", -123456);
    ud->setFloatForKey("volume", 0.1f);
    ud->setDoubleForKey("ratio", 0.1234567890123);
    // The text mixes multibyte characters, XML special characters, quotes and CR LF, all of which
    // must come back unchanged.
    ud->setStringForKey("name", "\xE4\xB8\xAD <&> \"q\"\r\nline");
    ud->setStringForKey("empty", "");
    Data blob;
    // The blob begins with a zero byte, so it is copied by length.
    blob.copy(reinterpret_cast<const unsigned char*>("\x00\xFF\x10z"), 4);
    ud->setDataForKey("blob", blob);
    EXPECT_FALSE(UserDefault::isXMLFileExist()); // nothing written before flush
    ud->flush();
    ASSERT_TRUE(UserDefault::isXMLFileExist());

    const std::string xml = readFile(file());
    EXPECT_NE(xml.find("<userDefaultRoot>"), std::string::npos);
    // Each key becomes one element under userDefaultRoot, with integers and booleans written as
    // element text.
    EXPECT_NE(xml.find("<level>-123456</level>"), std::string::npos);
    EXPECT_NE(xml.find("<low_armature_texture>false</low_armature_texture>"), std::string::npos);

    UserDefault::destroyInstance(); // next instance reads the file again
    ud = UserDefault::getInstance();
    EXPECT_FALSE(ud->getBoolForKey("low_armature_texture", true));
    EXPECT_EQ(ud->getIntegerForKey("level"), -123456);
    // The comparison is exact, so the written text must carry enough digits to restore the same
    // float and double.
    EXPECT_EQ(ud->getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(ud->getDoubleForKey("ratio"), 0.1234567890123);
    EXPECT_EQ(ud->getStringForKey("name"), "\xE4\xB8\xAD <&> \"q\"\r\nline");
    EXPECT_EQ(ud->getStringForKey("empty", "x"), "");
    Data back = ud->getDataForKey("blob");
    ASSERT_EQ(back.getSize(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back.getBytes()), 4), std::string("\x00\xFF\x10z", 4));
}

TEST_F(UserDefaultTest, ReadsEngineFilesAndSurvivesDamage)
{
    struct Case
    {
        const char* doc;
        const char* key;
        const char* expected; // nullptr = absent
    };
    // A nullptr expectation means the key is absent, so the getter's "<absent>" default comes
    // back. A truncated document still yields the settings closed before the cut, and an empty
    // element reads as an empty string.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>\n  <a>1</a>\n  <b>two</b>\n</userDefaultRoot>",
         "b", "two"},
        {"<userDefaultRoot><a>x &amp; &lt;y&gt; &#20013;</a></userDefaultRoot>", "a", "x & <y> \xE4\xB8\xAD"},
        {"<userDefaultRoot><e/><a>1</a></userDefaultRoot>", "e", ""},
        {"<userDefaultRoot><a>kept</a><b>cut off", "a", "kept"},
        {"<userDefaultRoot><a>kept</a><b>cut off", "b", nullptr},
        {"garbage", "a", nullptr},
        {"", "a", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.doc);
        UserDefault::destroyInstance();
        dir.write("w/UserDefault.xml", c.doc);
        std::string got = UserDefault::getInstance()->getStringForKey(c.key, "<absent>");
        EXPECT_EQ(got, c.expected ? c.expected : "<absent>");
    }
}

TEST_F(UserDefaultTest, ReadsPastWhatItCannotReadAndKeepsTheFileBeforeSaving)
{
    // Each document is damaged between a and c by an attribute, a bad name, a stray closing tag,
    // an unclosed element or a processing instruction; the reader must skip the damage and still
    // find c.
    const char* const docs[] = {
        "<userDefaultRoot><a>1</a><b x=\"1\">skipped</b><c>3</c></userDefaultRoot>",
        "<userDefaultRoot><a>1</a><b x=\"1\"/><c>3</c></userDefaultRoot>",
        "<userDefaultRoot><a>1</a><1bad>z</1bad><c>3</c></userDefaultRoot>",
        "<userDefaultRoot><a>1</a></stray><c>3</c></userDefaultRoot>",
        "<userDefaultRoot><a>1</a><b>never closed<c>3</c></userDefaultRoot>",
        "<userDefaultRoot><a>1</a><?pi x?><c>3</c></userDefaultRoot>",
    };
    for (const char* doc : docs)
    {
        SCOPED_TRACE(doc);
        UserDefault::destroyInstance();
        // The previous document's copy is removed first, so the checks below see only this
        // document's copy.
        std::remove((file() + ".bak").c_str());
        dir.write("w/UserDefault.xml", doc);
        UserDefault* ud = UserDefault::getInstance();
        EXPECT_EQ(ud->getStringForKey("a"), "1");
        EXPECT_EQ(ud->getStringForKey("c"), "3"); // a setting after the damage
        ud->setIntegerForKey("added", 7);
        ud->flush();
        // The file as it was, with what this reader could not read, is kept once.
        EXPECT_EQ(readFile(file() + ".bak"), doc);
        // A second flush must not overwrite the copy with the file that was already saved once.
        ud->setIntegerForKey("added", 8);
        ud->flush();
        EXPECT_EQ(readFile(file() + ".bak"), doc);
        UserDefault::destroyInstance();
        ud = UserDefault::getInstance();
        EXPECT_EQ(ud->getStringForKey("a"), "1");
        EXPECT_EQ(ud->getStringForKey("c"), "3");
        EXPECT_EQ(ud->getIntegerForKey("added"), 8);
    }
    // A file read whole leaves no copy behind.
    UserDefault::destroyInstance();
    std::remove((file() + ".bak").c_str());
    dir.write("w/UserDefault.xml", "<userDefaultRoot><a>1</a></userDefaultRoot>");
    UserDefault::getInstance()->setIntegerForKey("added", 1);
    UserDefault::getInstance()->flush();
    struct stat st;
    // A failing stat shows that no .bak was made.
    EXPECT_NE(0, stat((file() + ".bak").c_str(), &st));
}

// Keys with a space, a leading digit or markup are refused by the setter. The flushed file
// therefore still parses, and good_key reads back.
TEST_F(UserDefaultTest, KeysThatCannotBeElementNamesAreRefused)
{
    UserDefault* ud = UserDefault::getInstance();
    ud->setStringForKey("good_key", "v");
    ud->setStringForKey("bad key", "v");
    ud->setStringForKey("1bad", "v");
    ud->setStringForKey("</userDefaultRoot>", "v");
    ud->flush();
    UserDefault::destroyInstance();
    ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getStringForKey("good_key"), "v"); // the file stays readable
    EXPECT_EQ(ud->getStringForKey("bad key", "no"), "no");
}

} // namespace
