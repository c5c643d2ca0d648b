/*
 * Builds a king's banner from the banner armature and swaps in a piece armature for each nonzero
 * piece id of the flag. create rejects flags without an id or pieces before loading anything; init
 * loads the banner data, then each piece by a name derived from its part and id, and starts the
 * idle1 movement.
 */
#include "KingFlagSprite.h"

#include <cstdio>

#include "platform/CCFileUtils.h"

using namespace cocos2d;
using namespace cocostudio;

namespace {

const char* const kBodyFile = "battlefield/flag/mode/btflag/btflag.ExportJson";

}  // namespace

KingFlagSprite* KingFlagSprite::create(KingFlag* flag)
{
    if (!flag || flag->id == 0) return nullptr;
    // Summed in 64 bits so that six 32-bit ids cannot overflow.
    const int64_t pieces = int64_t(flag->head) + flag->surface + flag->bottom + flag->pend1 + flag->pend2 + flag->pend3;
    if (pieces == 0) return nullptr;
    auto* sprite = new (std::nothrow) KingFlagSprite();
    if (sprite && sprite->init(flag)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

bool KingFlagSprite::init(KingFlag* flag)
{
    FileUtils* files = FileUtils::getInstance();
    if (!flag || !files->isFileExist(kBodyFile)) {
        log("KingFlagSprite: no banner file \"%s\"", kBodyFile);
        return false;
    }
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    manager->addArmatureFileInfo(kBodyFile);
    if (!manager->getArmatureData("btflag") || !Armature::init("btflag")) {
        log("KingFlagSprite: no banner armature \"btflag\"");
        return false;
    }

    const struct {
        const char* part;
        int32_t id;
    } pieces[] = {{"head", flag->head},   {"surface", flag->surface}, {"bottom", flag->bottom},
                  {"pend1", flag->pend1}, {"pend2", flag->pend2},     {"pend3", flag->pend3}};
    for (const auto& piece : pieces) {
        if (piece.id == 0) continue;
        char name[64], file[256];
        // For the head with id 7 this gives btflag_head_0007 and the file
        // battlefield/flag/piece/btflag_head_0007/btflag_head_0007.ExportJson.
        std::snprintf(name, sizeof name, "btflag_%s_%04d", piece.part, piece.id);
        std::snprintf(file, sizeof file, "battlefield/flag/piece/%s/%s.ExportJson", name, name);
        // A missing piece leaves the bone with the banner's own display.
        if (!files->isFileExist(file)) {
            log("KingFlagSprite: no piece file \"%s\"", file);
            continue;
        }
        manager->addArmatureFileInfo(file);
        // The piece is shown only when its file registered armature data under the same name.
        if (manager->getArmatureData(name)) changeBoneDisplay(piece.part, Armature::create(name), 0);
    }
    play("idle1", -1);
    return true;
}
