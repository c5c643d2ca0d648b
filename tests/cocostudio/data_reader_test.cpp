// The export-document readers: the binary twin rule, text / binary / both files loaded
// synchronously and on the loader thread, malformed documents.
#include <chrono>
#include <thread>

#include "armature_fixture.h"
#include "jsonbin_writer.h"
#include "param_name.h"

using namespace cocos2d;
using namespace cocostudio;

namespace {

// Converts JSON text to the binary form with jsonbin::convertJsonText and returns the bytes in a
// std::string, which can hold zero bytes. A failed conversion is recorded as a test failure with
// the converter's message, and the test continues with whatever bytes were produced.
std::string binaryOf(const std::string& text)
{
    std::vector<unsigned char> bytes;
    std::string error;
    EXPECT_TRUE(jsonbin::convertJsonText(text, bytes, error)) << error;
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// ---- the twin rule of FileUtils::isFileExist

struct TwinCase {
    // The name passed to FileUtils::isFileExist.
    const char* query;
    // The expected answer.
    bool exists;
};

class TwinRuleTest : public ArmatureTest, public ::testing::WithParamInterface<TwinCase> {};

TEST_P(TwinRuleTest, ExportNameExistsWhenItsBinaryTwinDoes)
{
    // Case a exists only as its .ExportJsonBin twin and b only as text. The others test the limits
    // of the rule: c's twin differs in letter case, d is a .jsonBin, and BinBin is a bare name
    // ending in Bin.
    dir.write("units/a.ExportJsonBin", "x");
    dir.write("units/b.ExportJson", "{}");
    dir.write("units/c.exportjsonBin", "x");
    dir.write("d.jsonBin", "x");
    dir.write("BinBin", "x");
    EXPECT_EQ(FileUtils::getInstance()->isFileExist(GetParam().query), GetParam().exists) << GetParam().query;
}

// Each query maps to a file written above. a.ExportJson is found through a.ExportJsonBin, while
// d.json with d.jsonBin and Bin with BinBin show that an appended Bin counts only after the exact
// .ExportJson extension.
INSTANTIATE_TEST_SUITE_P(Names, TwinRuleTest,
                         ::testing::Values(TwinCase{"units/a.ExportJson", true}, TwinCase{"units/a.ExportJsonBin", true},
                                           TwinCase{"units/b.ExportJson", true},
                                           // Other letter case, other extensions, short names: no redirect.
                                           TwinCase{"units/c.exportjson", false}, TwinCase{"d.json", false},
                                           TwinCase{"Bin", false}, TwinCase{"units/missing.ExportJson", false}),
                         [](const ::testing::TestParamInfo<TwinCase>& info) {
                             // Test names are derived from the query path through
                             // testnames::fromLabel.
                             return testnames::fromLabel(info.param.query);
                         });

TEST_F(ArmatureTest, TwinRuleAppliesToAbsoluteNames)
{
    dir.write("units/a.ExportJsonBin", "x");
    // The same redirect holds when the name is prefixed with the directory's path.
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(dir.path() + "units/a.ExportJson"));
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(dir.path() + "units/b.ExportJson"));
}

// ---- text only, binary only, both; synchronous and asynchronous

struct LoadCase {
    const char* label;
    // Write the text document.
    bool text;
    // Write the binary twin.
    bool binary;
    // Load through addArmatureFileInfoAsync instead of the synchronous call.
    bool async;
    const char* loaded;  // the armature that must be there ("fromText" or "fromBin")
};

class LoadFormsTest : public ArmatureTest, public ::testing::WithParamInterface<LoadCase> {
protected:
    // units/hero.ExportJson holds armature "fromText", its twin armature "fromBin"; both bring
    // their own sheet.
    void writeForms(bool text, bool binary)
    {
        // Both armatures are first written normally, which also writes their sheets. The hero
        // document forms are then written on top, each holding one of the two armatures.
        armature_gen::Options t;
        t.name = "fromText";
        writeArmature("units", t);
        armature_gen::Options b;
        b.name = "fromBin";
        b.palette = 1;
        writeArmature("units", b);
        // The text form is the fromText document saved under the hero name, and the binary form is
        // the fromBin document converted by binaryOf.
        if (text) dir.write("units/hero.ExportJson", armature_gen::exportJson(t));
        if (binary) dir.write("units/hero.ExportJsonBin", binaryOf(armature_gen::exportJson(b)));
    }
};

TEST_P(LoadFormsTest, LoadsTheRightDocument)
{
    const LoadCase& c = GetParam();
    writeForms(c.text, c.binary);
    const std::string name = "units/hero.ExportJson";
    if (c.async) {
        float progress = -1;
        manager()->addArmatureFileInfoAsync(name, [&](float p) { progress = p; });
        EXPECT_EQ(manager()->getArmatureData(c.loaded), nullptr) << "data arrives on the main thread, later";
        // progress starts at -1, so any reported value, even 0, ends the wait.
        waitFor([&] { return progress >= 0; });
        EXPECT_FLOAT_EQ(progress, 1.0f);
    } else {
        manager()->addArmatureFileInfo(name);
    }
    // The armature that must not be loaded is the other one of the pair.
    std::string other = std::string(c.loaded) == "fromText" ? "fromBin" : "fromText";
    ASSERT_NE(manager()->getArmatureData(c.loaded), nullptr);
    EXPECT_NE(manager()->getAnimationData(c.loaded), nullptr);
    EXPECT_EQ(manager()->getArmatureData(other), nullptr);
    // Both generated documents define a body texture, so it is present whichever one was read.
    EXPECT_NE(manager()->getTextureData("body"), nullptr);
    // The document's own sheet came with it, and the list keeps the text name.
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("units/" + std::string(c.loaded) + "0.plist") ||
                SpriteFrameCache::getInstance()->getSpriteFrameByName("body.png") != nullptr);
    const auto& list = DataReaderHelper::getConfigFileList();
    EXPECT_NE(std::find(list.begin(), list.end(), name), list.end());
    // Relative data is keyed by the requested name too.
    EXPECT_NE(manager()->getRelativeData(name), nullptr);
}

// Synchronous loads prefer the binary twin when both files exist, while asynchronous loads then
// read the text. With only the binary present, the asynchronous path still finds it through the
// twin rule.
INSTANTIATE_TEST_SUITE_P(
    Forms, LoadFormsTest,
    ::testing::Values(LoadCase{"TextSync", true, false, false, "fromText"},
                      LoadCase{"BinarySync", false, true, false, "fromBin"},
                      LoadCase{"BothSyncPrefersBinary", true, true, false, "fromBin"},
                      LoadCase{"TextAsync", true, false, true, "fromText"},
                      LoadCase{"BinaryOnlyAsyncFindsTheTwin", false, true, true, "fromBin"},
                      LoadCase{"BothAsyncReadsText", true, true, true, "fromText"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.label); });

TEST_F(ArmatureTest, SynchronousLoadOfBothFormsNeverOpensTheText)
{
    // The text file is not even JSON: were it read, nothing would load.
    writeArmature("units", "hero", armature_gen::Twin::BinaryOnly);
    dir.write("units/hero.ExportJson", "this is not JSON");
    manager()->addArmatureFileInfo("units/hero.ExportJson");
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
}

TEST_F(ArmatureTest, AsyncResultArrivesAcrossASoftRestart)
{
    writeArmature("units", "hero", armature_gen::Twin::BinaryOnly);
    int calls = 0;
    float progress = 0;
    manager()->addArmatureFileInfoAsync("units/hero.ExportJson", [&](float p) {
        ++calls;
        progress = p;
    });
    // The director is reset while the load is in flight; the result must still be delivered
    // afterwards.
    Director::getInstance()->resetWithScene(Scene::create());
    waitFor([&] { return calls != 0; });
    // Exactly one callback is expected, with progress 1.
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(progress, 1.0f);
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("head.png"), nullptr);
    // A second request for the same document answers at once.
    int again = 0;
    // The document is already listed, so this callback runs inside the call before it returns,
    // which the count right after checks.
    manager()->addArmatureFileInfoAsync("units/hero.ExportJson", [&](float p) {
        ++again;
        EXPECT_FLOAT_EQ(p, 1.0f);
    });
    EXPECT_EQ(again, 1);
}

TEST_F(ArmatureTest, AsyncProgressCountsPendingLoads)
{
    writeArmature("units", "a");
    writeArmature("units", "b");
    std::vector<float> seen;
    manager()->addArmatureFileInfoAsync("units/a.ExportJson", [&](float p) { seen.push_back(p); });
    manager()->addArmatureFileInfoAsync("units/b.ExportJson", [&](float p) { seen.push_back(p); });
    waitFor([&] { return seen.size() >= 2; });
    ASSERT_EQ(seen.size(), 2u);
    // Progress is the share of queued requests finished: with two queued, the first completion
    // reports 1/2 = 0.5 and the second 2/2 = 1.0.
    EXPECT_FLOAT_EQ(seen[0], 0.5f);
    EXPECT_FLOAT_EQ(seen[1], 1.0f);
}

TEST_F(ArmatureTest, PurgeWithALoadInFlightIsSafe)
{
    writeArmature("units", "hero");
    int calls = 0;
    manager()->addArmatureFileInfoAsync("units/hero.ExportJson", [&](float) { ++calls; });
    // The manager is destroyed while the loader thread has the request. None of the following
    // steps may deliver the callback.
    ArmatureDataManager::destroyInstance();
    for (int i = 0; i < 20; ++i) {
        // Each pass sleeps 2 ms so the loader thread has time to finish and post its result before
        // the step.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        step();
    }
    EXPECT_EQ(calls, 0);
}

// ---- malformed documents load nothing, and can be loaded once mended

struct BadDocument {
    const char* label;
    // The file name under units/, either the text or the binary form; loading hero.ExportJson
    // reaches either through the twin rule.
    const char* file;
    // The raw content. Strings built with explicit lengths keep their zero bytes.
    std::string content;
};

class MalformedTest : public ArmatureTest, public ::testing::WithParamInterface<BadDocument> {};

TEST_P(MalformedTest, LoadsNothingAndStaysLoadable)
{
    const BadDocument& bad = GetParam();
    dir.write(std::string("units/") + bad.file, bad.content);
    // The load goes through the text name even in the binary cases.
    manager()->addArmatureFileInfo("units/hero.ExportJson");
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
    EXPECT_EQ(manager()->getAnimationData("hero"), nullptr);

    // The document is mended (a patch arrives): loading it again works.
    std::remove((dir.path() + "units/" + bad.file).c_str());
    FileUtils::getInstance()->purgeCachedEntries();
    writeArmature("units", "hero");
    // A failed load must not leave the name listed, or this load would be skipped like a repeat.
    manager()->addArmatureFileInfo("units/hero.ExportJson");
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
}

// The cases are: unparsable text, a root of the wrong kind, 100000 nested brackets, an empty file,
// and several short binary inputs.
INSTANTIATE_TEST_SUITE_P(
    Documents, MalformedTest,
    ::testing::Values(
        BadDocument{"NotJson", "hero.ExportJson", "armature, but not JSON"},
        BadDocument{"ArrayRoot", "hero.ExportJson", "[1, 2, 3]"},
        BadDocument{"DeepNesting", "hero.ExportJson", std::string(100000, '[')},
        BadDocument{"Empty", "hero.ExportJson", ""},
        BadDocument{"TruncatedBinary", "hero.ExportJsonBin", std::string("\x01\x00" "a\x00\x06\x01\x00\x02\x00", 9)},
        BadDocument{"BinaryMemberThroughEmptySlot", "hero.ExportJsonBin", std::string("\x00\x06\x01\x05\x00", 5)},
        BadDocument{"BinaryKeySlot255", "hero.ExportJsonBin", std::string("\x01\xff" "a\x00\x06\x01\xff\x00", 8)},
        BadDocument{"BinaryScalarRoot", "hero.ExportJsonBin", std::string("\x00\x02\x00\x00\x00\x07", 6)}),
    [](const ::testing::TestParamInfo<BadDocument>& info) { return std::string(info.param.label); });

TEST_F(ArmatureTest, WrongKindsInsideADocumentAreSkipped)
{
    // Most fields hold a kind other than the one expected: strings for numbers, numbers for
    // objects, null inside arrays, and an object where an array belongs.
    dir.write("units/odd.ExportJson", R"({
      "content_scale": "big", "keep_pix_format": "yes",
      "armature_data": [7, {"name": 5, "version": "x", "bone_data": [null, {"name": "b", "parent": "b",
          "display_data": [3, {"displayType": 1.5e300}], "color": [1]}]}, {"name": "ok"}],
      "animation_data": {"not": "an array"},
      "texture_data": [{"name": "t", "width": -1e300, "contour_data": [{"vertex": [1, {"x": "?"}]}]}],
      "config_file_path": [4, "missing.png"]
    })");
    manager()->addArmatureFileInfo("units/odd.ExportJson");
    // The first real armature has a number for its name and is stored under the empty name.
    ArmatureData* unnamed = manager()->getArmatureData("");
    ASSERT_NE(unnamed, nullptr);
    ASSERT_NE(unnamed->getBoneData("b"), nullptr);
    EXPECT_EQ(unnamed->getBoneData("b")->parentName, "") << "a bone is not its own parent";
    // Both display_data entries are kept, malformed as they are.
    EXPECT_EQ(unnamed->getBoneData("b")->displayDataList.size(), 2);
    // The malformed armature before it does not stop "ok" from loading.
    EXPECT_NE(manager()->getArmatureData("ok"), nullptr);
    // The texture with an out-of-range width and a broken contour still loads.
    EXPECT_NE(manager()->getTextureData("t"), nullptr);
}

TEST_F(ArmatureTest, OtherExportFormsLoadNothing)
{
    dir.write("units/hero.csb", "binary");
    dir.write("units/hero.xml", "<skeleton/>");
    manager()->addArmatureFileInfo("units/hero.csb");
    manager()->addArmatureFileInfo("units/hero.xml");
    // Neither file yields armature data, so the map stays empty.
    EXPECT_TRUE(manager()->getArmatureDatas().empty());
}

TEST_F(ArmatureTest, DecodeJsonBinReadsAFileThroughTheFileUtilities)
{
    // {"a": 1}
    dir.write("scene.jsonBin", std::string("\x01\x00" "a\x00\x06\x01\x00\x02\x00\x00\x00\x01", 12));
    rapidjson::Document doc;
    // The file is read by name through FileUtils and decoded into doc.
    DataReaderHelper::decodeJsonBin("scene.jsonBin", doc);
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc["a"].GetInt(), 1);
    // A missing file leaves doc null, replacing the object decoded just before.
    DataReaderHelper::decodeJsonBin("missing.jsonBin", doc);
    EXPECT_TRUE(doc.IsNull());
}

// ---- numbers out of the ordinary

namespace {

// One bone and one movement whose numbers lie far outside what their fields can hold.
const char* const kWildDocument = R"({
  "armature_data": [{"name": "wild", "version": 1.6, "bone_data": [
      {"name": "b", "z": 2147483647, "display_data": []}]}],
  "animation_data": [{"name": "wild", "mov_data": [
      {"name": "huge", "dr": 2147483647, "to": -2147483648, "drTW": 2147483647, "sc": 1e30, "twE": 99999,
       "lp": true, "mov_bone_data": [{"name": "b", "dl": -1e30, "frame_data": [
          {"fi": 0, "z": -2147483648, "twE": -99999, "evt": "e", "x": 1e38,
           "color": {"a": 99999, "r": -5, "g": 1e20, "b": 128}},
          {"fi": 2147483647, "z": 2147483647, "twE": 5, "x": -1e38, "evt": "f"}]}]},
      {"name": "tiny", "dr": -2147483648, "sc": -1e30, "mov_bone_data": [{"name": "b", "dl": 1e30,
          "frame_data": [{"fi": -2147483648}, {"fi": 10}]}]}]}]
})";

// The same in the old frame form, where frames give durations that add up to the movement's.
const char* const kWildOldDocument = R"({
  "armature_data": [{"name": "wildold", "version": 0.1, "bone_data": [{"name": "b"}]}],
  "animation_data": [{"name": "wildold", "mov_data": [{"name": "long", "dr": 2147483647,
      "mov_bone_data": [{"name": "b", "frame_data": [{"dr": 2147483647}, {"dr": 2147483647}, {"dr": 5}]}]}]}]
})";

} // namespace

// Out-of-range numbers are clamped. Frame counts and z orders go to ±1 << 20 = 1048576 (dr
// 2147483647 reads back as 1048576), scale to ±1000, bone delay to ±1, and colour channels to
// 0..255.
TEST_F(ArmatureTest, NumbersAreKeptWithinWhatTheirFieldsHold)
{
    const int maxFrames = 1 << 20;
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        // The manager is destroyed at the start of each pass, so the binary pass doesn't find the
        // names listed by the text pass and skip them.
        ArmatureDataManager::destroyInstance();
        const std::string name = binary ? "units/wild.ExportJsonBin" : "units/wild.ExportJson";
        dir.write(name, binary ? binaryOf(kWildDocument) : std::string(kWildDocument));
        const std::string oldName = binary ? "units/wildold.ExportJsonBin" : "units/wildold.ExportJson";
        dir.write(oldName, binary ? binaryOf(kWildOldDocument) : std::string(kWildOldDocument));
        // The files were just rewritten, so FileUtils' cached entries are purged before loading.
        FileUtils::getInstance()->purgeCachedEntries();
        manager()->addArmatureFileInfo(name);
        manager()->addArmatureFileInfo(oldName);

        AnimationData* animation = manager()->getAnimationData("wild");
        ASSERT_NE(animation, nullptr);
        MovementData* huge = animation->getMovement("huge");
        ASSERT_NE(huge, nullptr);
        EXPECT_EQ(huge->duration, maxFrames);
        EXPECT_EQ(huge->durationTo, -maxFrames);
        EXPECT_EQ(huge->durationTween, maxFrames);
        EXPECT_EQ(huge->scale, 1000.0f);
        // twE 99999 becomes TWEEN_EASING_MAX.
        EXPECT_EQ(huge->tweenEasing, cocostudio::tweenfunc::TWEEN_EASING_MAX);
        MovementBoneData* bone = huge->getMovementBoneData("b");
        ASSERT_NE(bone, nullptr);
        EXPECT_EQ(bone->delay, -1.0f);
        ASSERT_EQ(bone->frameList.size(), 2);
        FrameData* first = bone->frameList.at(0);
        FrameData* last = bone->frameList.at(1);
        EXPECT_EQ(first->zOrder, -(1 << 20));
        EXPECT_EQ(last->zOrder, 1 << 20);
        // A frame twE of -99999 becomes CUSTOM_EASING.
        EXPECT_EQ(first->tweenEasing, cocostudio::tweenfunc::CUSTOM_EASING);
        // a 99999 → 255, r -5 → 0, g 1e20 → 255, b 128 unchanged.
        EXPECT_EQ((std::vector<int>{first->a, first->r, first->g, first->b}), (std::vector<int>{255, 0, 255, 128}));
        EXPECT_EQ(last->frameID, maxFrames);
        EXPECT_EQ(manager()->getArmatureData("wild")->getBoneData("b")->zOrder, 1 << 20);
        MovementData* tiny = animation->getMovement("tiny");
        ASSERT_NE(tiny, nullptr);
        EXPECT_EQ(tiny->duration, -maxFrames);
        EXPECT_EQ(tiny->scale, -1000.0f);
        // dl 1e30 clamps to 1.
        EXPECT_EQ(tiny->getMovementBoneData("b")->delay, 1.0f);
        EXPECT_EQ(tiny->getMovementBoneData("b")->frameList.at(0)->frameID, -maxFrames);

        MovementData* old = manager()->getAnimationData("wildold")->getMovement("long");
        MovementBoneData* oldBone = old->getMovementBoneData("b");
        ASSERT_EQ(oldBone->frameList.size(), 4);  // and the closing copy of the last frame
        // The old form's frame IDs are sums of durations. The second frame starts at the first's
        // clamped duration, 1048576, and the closing copy at index 3 stays there too rather than
        // passing the limit.
        EXPECT_EQ(oldBone->frameList.at(1)->frameID, maxFrames);
        EXPECT_EQ(oldBone->frameList.at(3)->frameID, maxFrames);

        // They play, loop, jump and report their frames without fault.
        for (const char* armatureName : {"wild", "wildold"}) {
            // Every movement is played, then sped up to 1e6 to drive the frame index far beyond
            // its range, then jumped to frame 3, so the clamped values pass through playback.
            Armature* armature = Armature::create(armatureName);
            ASSERT_NE(armature, nullptr);
            scene->addChild(armature);
            int events = 0;
            armature->getAnimation()->setFrameEventCallFunc([&events](Bone*, const std::string&, int, int) { ++events; });
            for (const std::string& movement : armature->getAnimation()->getAnimationData()->movementNames) {
                armature->getAnimation()->play(movement);
                step(30);
                armature->getAnimation()->setSpeedScale(1e6f);
                step(30);
                armature->getAnimation()->gotoAndPlay(3);
                step(2);
                (void)armature->getAnimation()->getCurrentFrameIndex();
                armature->getAnimation()->setSpeedScale(1);
            }
            armature->removeFromParent();
        }
    }
}
