// The battle messages: the setup "Battlefield" and the outcome "BattlefieldResult".
#pragma once

#include "battle_types.h"

int32_t battlefield_encode(battlefield* bf, unsigned char* buffer, int32_t capacity);
int32_t battlefield_decode(battlefield* bf, const unsigned char* data, int32_t size);
int32_t battlefield_get_scene_info(const unsigned char* data, int32_t size, int32_t* outScene,
                                   char* outName, size_t nameSize);
int32_t battlefield_encode_result(battlefield* bf, unsigned char* buffer, int32_t capacity);
// 1 on success, 0 on failure.
int32_t battlefield_decode_operation(battlefield* bf, const unsigned char* data, int32_t size);
int32_t battlefield_decode_result(const unsigned char* data, int32_t size, int64_t* outId,
                                  int32_t* outWinner, int32_t* outTime,
                                  battle_reward** outRewards, int64_t* ownLeft, int32_t ownCount,
                                  int64_t* otherLeft, int32_t otherCount);
int32_t battlefield_post_check(const unsigned char* dataA, int32_t sizeA,
                               const unsigned char* dataB, int32_t sizeB, int64_t* outId,
                               int32_t* outWinner, int32_t* outTime, battle_reward** outRewards,
                               int64_t* ownLeft, int32_t ownCount, int64_t* otherLeft,
                               int32_t otherCount);
