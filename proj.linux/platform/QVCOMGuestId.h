#pragma once
// The guest identifier: a random UUID kept in the keychain item "UUID", made on first need, that
// identifies a player who has no account yet.
#include <string>

class QVCOMGuestId {
public:
    // The identifier without its hyphens (32 uppercase hexadecimal digits). Makes and stores a new
    // one (standard form, with hyphens) when the item is empty or missing.
    static std::string getGuestId();
    // Empties the item, so that the next getGuestId makes a new identifier.
    static void cleanGuestId();

    // The keychain item's identifier.
    static constexpr const char* kItem = "UUID";
};
