#pragma once
// The user defaults the event tracker keeps its identities and logged users in: an interface, and
// the implementation over the engine's user settings ("UserDefault.xml" in the writable folder).
#include <optional>
#include <string>

class TrackerDefaults {
public:
    virtual ~TrackerDefaults() {}
    // The text kept under the key; nothing when there is none.
    virtual std::optional<std::string> get(const std::string& key) = 0;
    virtual void set(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;
    // Writes what changed to storage now.
    virtual void synchronize() = 0;
};

// Over cocos2d::UserDefault. Its settings have no "absent" apart from a missing key, so a removed
// value is kept as the empty text and reads back as none.
class EngineTrackerDefaults : public TrackerDefaults {
public:
    std::optional<std::string> get(const std::string& key) override;
    void set(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    void synchronize() override;
};
