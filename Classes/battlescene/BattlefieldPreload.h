// The unit armature files a battle needs, worked out from its setup message before the battle
// scene is shown, and loaded all at once.
#pragma once

#include <set>
#include <string>

#include "battlefield/battle_types.h"

// "battlefield/role/<kind>/<name>/<name>.ExportJson"; kind is "mode" (a unit's bones) or "skin"
// (a body or mount).
std::string createAnimationFileName(const char* name, const char* kind);

// Adds the armature files of one look: its bones and, unless the body is a fixed one that brings
// its own, the body and mount skins.
void appendResourceOfAppearance(const Appearance* look, std::set<std::string>& files);

// Decodes the setup into a temporary battle and adds the files of both kings and every unit;
// looks up each unit's weapon sheet as well, so the unit sprites find it cached. Kings without a
// body add nothing; unreadable setup bytes add nothing at all.
void collectBattleResources(const char* setup, unsigned long length, std::set<std::string>& files);

// Loads every file (synchronously, in set order) and empties the set.
void loadBattleResources(std::set<std::string>& files);
