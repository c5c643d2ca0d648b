// libFuzzer target: a unit look assembled from hostile files. The input gives the weapon id, then,
// split by "\n--8<--\n", a weapon sheet's property list, the weapon sheet's export document and a
// body skin's export document; the unit is made, acts, changes body and floats numbers. Every
// run uses a weapon type of its own, as the sprite's weapon index keeps every type it has seen.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "armature_writer.h"
#include "battlefield/battle_types.h"
#include "battlescene/RoleSprite.h"
#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"
#include "demo_art.h"

using namespace cocos2d;

namespace {

// Shared stage for every run: the demo art is written into a temporary folder that also becomes
// the resource root, and a scene runs on a headless 1280 by 768 view. Two frames are stepped so
// the scene is active before any unit joins it. A failure to write the art aborts the process.
struct Stage {
    TempFolder dir;
    Scene* scene = nullptr;

    Stage()
    {
        std::string error;
        if (!armature_gen::writeDemoArt(dir.path(), &error)) std::abort();
        auto* director = Director::getInstance();
        GLView* view = GLView::createNull("fuzz", Size(1280, 768));
        director->setOpenGLView(view);
        view->setDesignResolutionSize(1280, 768, ResolutionPolicy::EXACT_FIT);
        FileUtils::setResourceRoot(dir.path());
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60);
        director->mainLoop(1.0f / 60);
    }
};

Stage& stage()
{
    // Built on the first call and never deleted, so the folder, the director and the scene outlive
    // every run.
    static Stage* s = new Stage();
    return *s;
}

// Splits only at the first two cut markers. Anything after the second, further markers included,
// stays in the third piece, and resize pads missing pieces with empty strings: a, cut, b gives
// {"a", "b", ""}.
std::vector<std::string> chunks(const uint8_t* data, size_t size)
{
    static const std::string cut = "\n--8<--\n";
    std::vector<std::string> out;
    const std::string all(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    while (out.size() < 2) {
        const size_t next = all.find(cut, at);
        if (next == std::string::npos) break;
        out.push_back(all.substr(at, next - at));
        at = next + cut.size();
    }
    out.push_back(all.substr(at));
    out.resize(3);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Stage& s = stage();
    static int run = 0;
    if (size < 2) return 0;
    // Big-endian 16-bit id from 0 to 65535: the bytes 0x01 0x2D give 301.
    const int weaponId = data[0] << 8 | data[1];
    const std::vector<std::string> files = chunks(data + 2, size - 2);

    const std::string type = "fz" + std::to_string(++run);
    const std::string sheet = "weapon_" + type;
    const std::string mode = "Bones_" + type;
    // The sheet's file name appends 0 to its folder name, so run 1 writes
    // weapon_fz1/weapon_fz10.plist. The skin path below is the same in every run; it is
    // overwritten each time and never removed.
    s.dir.write("battlefield/role/weapon/" + sheet + "/" + sheet + "0.plist", files[0]);
    s.dir.write("battlefield/role/weapon/" + sheet + "/" + sheet + ".ExportJson", files[1]);
    s.dir.write("battlefield/role/skin/109999/109999.ExportJson", files[2]);
    armature_gen::Options unit;
    unit.name = mode;
    unit.framePrefix = "body_";
    // The unit's frame armature is generated, not read from the input. It is named Bones_ plus the
    // type, the same pattern the tests' looks use for their frames.
    s.dir.write("battlefield/role/mode/" + mode + "/" + mode + ".ExportJson", armature_gen::exportJson(unit));
    // Drops cached file lookups so the files just written are seen.
    FileUtils::getInstance()->purgeCachedEntries();

    Appearance look{};
    look.body_id = 109999;
    look.weapon_id = weaponId;
    std::snprintf(look.weapon_type, sizeof look.weapon_type, "%s", type.c_str());
    // The second argument alternates between 1 and 0 from run to run.
    if (RoleSprite* sprite = RoleSprite::create(&look, run % 2)) {
        s.scene->addChild(sprite);
        sprite->setHP(weaponId, 100);
        sprite->play("attack1", 5);
        sprite->setShader(1);
        // The mask keeps bits 0, 1 and 7 of the id: the flag values 1, 2 and 128 that the number
        // tests use.
        sprite->showNumber(weaponId, (weaponId & 1) != 0, weaponId & 0x83);
        sprite->containPoint(0, 0);
        sprite->getHead();
        // Switches to body 105901, then back to the look's own body with 0, so both a named and an
        // ordinary body are built.
        sprite->changeBody(105901, 10);
        sprite->changeBody(0, -10);
        Director::getInstance()->mainLoop(1.0f / 60);
        Director::getInstance()->mainLoop(0.5f);
        sprite->removeFromParent();
    }
    // Teardown for the next run: the children leave the scene, the armature data manager is
    // destroyed so no armature data loaded in this run is reused, and the current autorelease pool
    // is drained.
    s.scene->removeAllChildren();
    cocostudio::ArmatureDataManager::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    // Only this run's weapon and mode files are deleted, since no later run uses this type name
    // again.
    for (const std::string& f : {"battlefield/role/weapon/" + sheet + "/" + sheet + "0.plist",
                                 "battlefield/role/weapon/" + sheet + "/" + sheet + ".ExportJson",
                                 "battlefield/role/mode/" + mode + "/" + mode + ".ExportJson"}) {
        std::remove((s.dir.path() + f).c_str());
    }
    return 0;
}
