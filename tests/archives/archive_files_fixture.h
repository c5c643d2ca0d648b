#pragma once
#include <gtest/gtest.h>

#include <string>

#include "FileUtilsAppleWithArchives.h"
#include "temp_folder.h"

// The archive-aware FileUtils installed over a temporary package directory (searched in "src" then
// "res"), with its writable root inside; removed again after each test.
class ArchiveFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cocos2d::FileUtils::destroyInstance();
        cocos2d::FileUtilsAppleWithArchives::install();
        cocos2d::FileUtils::setResourceRoot(pkg.path());
        cocos2d::FileUtils::setWritableRoot(pkg.path() + "writable");
        fu = cocos2d::FileUtils::getInstance();
        ASSERT_NE(dynamic_cast<cocos2d::FileUtilsAppleWithArchives*>(fu), nullptr);
        fu->addSearchPath("src");
        fu->addSearchPath("res");
    }
    void TearDown() override
    {
        cocos2d::FileUtils::destroyInstance();
        cocos2d::FileUtils::setFactory(nullptr);
    }

    static std::string str(const cocos2d::Data& d)
    {
        return d.isNull() ? std::string() : std::string(reinterpret_cast<const char*>(d.getBytes()), d.getSize());
    }

    TempFolder pkg;
    cocos2d::FileUtils* fu = nullptr;
};
