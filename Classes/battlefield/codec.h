// The battle messages: the setup "Battlefield" and the outcome "BattlefieldResult", read and
// written through the schema "battlefield/battlefield.pb" (loaded through readFileData on first
// use, and again on later calls while it could not be loaded).
#pragma once

#include <vector>

#include "battle_types.h"

// Writes the setup message. The bytes are copied into buffer only when capacity is at least
// the length; the length is returned in every case (0 when no schema is loaded).
int32_t battlefield_encode(battlefield* bf, unsigned char* buffer, int32_t capacity);
// The setup message in a buffer of exactly its size (empty when no schema is loaded).
std::vector<unsigned char> battlefield_encode_bytes(battlefield* bf);
// 0, or -1 when data is not a "Battlefield" message (bf unchanged then). bf must be initialised.
int32_t battlefield_decode(battlefield* bf, const unsigned char* data, int32_t size);
// 0, or -1 when data cannot be read (scene 30097, name "战斗" then). The name is cut to fit
// nameSize bytes including its NUL.
int32_t battlefield_get_scene_info(const unsigned char* data, int32_t size, int32_t* outScene,
                                   char* outName, size_t nameSize);
// Writes the result message; same copying rule as battlefield_encode.
int32_t battlefield_encode_result(battlefield* bf, unsigned char* buffer, int32_t capacity);
std::vector<unsigned char> battlefield_encode_result_bytes(battlefield* bf);
// Loads the operations of a result for a replay. 1 on success, 0 on failure.
int32_t battlefield_decode_operation(battlefield* bf, const unsigned char* data, int32_t size);
// Reads a result; every output may be NULL. *outRewards (a list the caller frees with
// battle_reward_list_free) merges equal type and id, newest first. 0 or -1.
int32_t battlefield_decode_result(const unsigned char* data, int32_t size, int64_t* outId,
                                  int32_t* outWinner, int32_t* outTime,
                                  battle_reward** outRewards, int64_t* ownLeft, int32_t ownCount,
                                  int64_t* otherLeft, int32_t otherCount);
// Compares result A (optional: NULL or size 0) with result B: 0 when they agree, -1 when they
// differ (other battle id, other winner, a reward of A missing in B) or cannot be read. The
// outputs describe B; when the ids differ only an empty reward list is given.
int32_t battlefield_post_check(const unsigned char* dataA, int32_t sizeA,
                               const unsigned char* dataB, int32_t sizeB, int64_t* outId,
                               int32_t* outWinner, int32_t* outTime, battle_reward** outRewards,
                               int64_t* ownLeft, int32_t ownCount, int64_t* otherLeft,
                               int32_t otherCount);
