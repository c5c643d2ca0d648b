// Text files that begin with a UTF-8 byte-order mark (as some editors write every file) read like
// those without: sprite sheets, armature exports and their sheets, particle files, scene JSON,
// property lists given as text.
#include <dirent.h>

#include "../support/armature_scene_fixture.h"
#include "image_fixture.h"

using namespace cocos2d;

namespace {

// The three bytes of the UTF-8 byte-order mark.
const std::string kBom = "\xEF\xBB\xBF";

// A format 1 sheet with one 4 x 4 frame named "dot" at the origin, whose texture is given by name.
std::string oneFrameSheet(const std::string& texture)
{
    return fixture::plist("<key>frames</key><dict><key>dot</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
                          "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{4,4}</string></dict>"
                          "</dict><key>metadata</key><dict><key>format</key><integer>1</integer>"
                          "<key>textureFileName</key><string>" + texture + "</string></dict>");
}

// Puts a byte-order mark before every file of `folder` whose name ends in one of the suffixes.
void prependBom(const std::string& folder, std::initializer_list<const char*> suffixes)
{
    // Each matching file is read whole and then rewritten with the mark first. A name must be
    // longer than the suffix, so a file named only ".plist" is skipped. A failed ASSERT leaves
    // this helper only, not the test.
    DIR* d = opendir(folder.c_str());
    ASSERT_NE(d, nullptr);
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        for (const char* s : suffixes) {
            const std::string suffix = s;
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                const std::string path = folder + "/" + name;
                const std::string text = imgw::readAll(path);
                FILE* fp = fopen(path.c_str(), "wb");
                ASSERT_NE(fp, nullptr);
                fwrite(kBom.data(), 1, 3, fp);
                fwrite(text.data(), 1, text.size(), fp);
                fclose(fp);
            }
        }
    }
    closedir(d);
}

} // namespace

// The same marked text is read four ways: through the sprite frame cache, as a file, from memory,
// and as a plain string, which must start at "<?xml" with the mark gone.
TEST_F(HeadlessTest, PropertyListsWithAByteOrderMarkLoad)
{
    fixture::solidPng(dir, "ui/dot.png", 4, 4, {255, 255, 255, 255});
    dir.write("ui/bom.plist", kBom + oneFrameSheet("dot.png"));
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/bom.plist");
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("dot"), nullptr);

    EXPECT_FALSE(FileUtils::getInstance()->getValueMapFromFile("ui/bom.plist").empty());
    const std::string text = kBom + oneFrameSheet("dot.png");
    EXPECT_FALSE(FileUtils::getInstance()->getValueMapFromData(text.data(), int(text.size())).empty());
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("ui/bom.plist").compare(0, 5, "<?xml"), 0);
}

TEST_F(HeadlessTest, ParticleFileWithAByteOrderMarkLoads)
{
    fixture::solidPng(dir, "fx/spark.png", 4, 4, {255, 255, 255, 255});
    dir.write("fx/bom.plist", kBom + fixture::plist("<key>maxParticles</key><integer>10</integer>"
                                                    "<key>particleLifespan</key><real>1</real>"
                                                    "<key>textureFileName</key><string>spark.png</string>"));
    EXPECT_NE(ParticleSystemQuad::create("fx/bom.plist"), nullptr);
}

TEST_F(HeadlessTest, SceneJsonWithAByteOrderMarkLoads)
{
    dir.write("scene/bom.json", kBom + R"({"classname": "CCNode", "name": "root", "gameobjects": []})");
    EXPECT_NE(cocostudio::SceneReader::getInstance()->createNodeWithSceneFile("scene/bom.json"), nullptr);
}

class BomArmatureTest : public ArmatureSceneTest {};

TEST_F(BomArmatureTest, ExportWithByteOrderMarksLoadsItsFrames)
{
    makeDirector(Size(960, 640));
    FileUtils::setResourceRoot(dir.path());
    armature_gen::Options options;
    options.name = "bomhero";
    const std::string exportJson = writeArmature("units", options);
    prependBom(dir.path() + "units", {".plist", ".ExportJson"});
    runScene();
    cocostudio::ArmatureDataManager::getInstance()->addArmatureFileInfo(exportJson);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("body.png"), nullptr);
    auto* armature = cocostudio::Armature::create("bomhero");
    ASSERT_NE(armature, nullptr);
    ASSERT_NE(armature->getBone("body"), nullptr);
    EXPECT_NE(armature->getBone("body")->getDisplayRenderNode(), nullptr) << "the bone has its frame";
}
