/*
 * Turns a battle's encoded setup into the set of armature ExportJson paths its kings and units
 * need, then hands them all to the armature data manager. collectBattleResources decodes into a
 * throwaway battle, walks both kings and the role list, and passes each look through
 * appendResourceOfAppearance, which builds paths with createAnimationFileName. The std::set drops
 * duplicates when several units share a look. loadBattleResources runs after collection and leaves
 * the set empty for the next battle.
 */
#include "battlescene/BattlefieldPreload.h"

#include <cstdio>

#include "battlefield/battlefield.h"
#include "battlefield/codec.h"
#include "battlefield/timing.h"
#include "battlescene/RoleSprite.h"
#include "cocostudio/CCArmatureDataManager.h"

std::string createAnimationFileName(const char* name, const char* kind)
{
    // Example: name "1203" with kind "skin" gives "battlefield/role/skin/1203/1203.ExportJson";
    // the name appears twice, as folder and file.
    std::string path = "battlefield/role/";
    path += kind;
    path += '/';
    path += name;
    path += '/';
    path += name;
    path += ".ExportJson";
    return path;
}

namespace {

// Bodies drawn by an armature of their own, named after the body id, without skins.
bool isFixedBody(int32_t body)
{
    // Both ends are included, so 105901 and 106099 count, while 106000 falls in neither range.
    return (body >= 106001 && body <= 106099) || (body >= 105901 && body <= 105999);
}

} // namespace

void appendResourceOfAppearance(const Appearance* look, std::set<std::string>& files)
{
    // A buffer that stays empty adds no file. Sixty-four bytes hold any int32 in decimal.
    char bone[64] = "";
    char body[64] = "";
    char mount[64] = "";
    // A fixed body adds only its bone file. For example, body 106005 adds just
    // "battlefield/role/mode/106005/106005.ExportJson", with no skins.
    if (isFixedBody(look->body_id)) {
        std::snprintf(bone, sizeof bone, "%d", look->body_id);
    } else {
        std::snprintf(bone, sizeof bone, "%s", role_bone_from_appearance(look));
        // An id of zero or below adds no body or mount skin.
        if (look->body_id >= 1) std::snprintf(body, sizeof body, "%d", look->body_id);
        if (look->mounts_id >= 1) std::snprintf(mount, sizeof mount, "%d", look->mounts_id);
    }
    if (bone[0]) files.insert(createAnimationFileName(bone, "mode"));
    if (body[0]) files.insert(createAnimationFileName(body, "skin"));
    if (mount[0]) files.insert(createAnimationFileName(mount, "skin"));
}

void collectBattleResources(const char* setup, unsigned long length, std::set<std::string>& files)
{
    battlefield tmp;
    battlefield_init(&tmp, 1000, 0);
    // A length above INT32_MAX is decoded as zero bytes rather than cut down to a wrong size. A
    // null setup also decodes nothing.
    const int32_t size = length > 0x7fffffffUL ? 0 : static_cast<int32_t>(length);
    battlefield_decode(&tmp, reinterpret_cast<const unsigned char*>(setup), setup ? size : 0);
    // A king without a body is not shown, so its (empty) look needs no files.
    for (const Appearance& king : tmp.king_appearance) {
        if (king.body_id >= 1) appendResourceOfAppearance(&king, files);
    }
    for (role* r = battlefield_next_role(&tmp, nullptr); r; r = battlefield_next_role(&tmp, r)) {
        appendResourceOfAppearance(&r->appearance, files);
        if (r->appearance.weapon_id >= 1) {
            // The result is discarded. The call runs only for units with a weapon id of at least
            // 1.
            RoleSprite::findWeaponFile(r->appearance.weapon_id, r->appearance.weapon_type);
        }
    }
    // Released only after every role is walked, because the role pointers belong to the temporary
    // battle.
    battlefield_release(&tmp);
}

void loadBattleResources(std::set<std::string>& files)
{
    auto* manager = cocostudio::ArmatureDataManager::getInstance();
    for (const std::string& name : files) manager->addArmatureFileInfo(name);
    files.clear();
}
