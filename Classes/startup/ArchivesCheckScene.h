#pragma once
// The first scene of every start and soft restart: splash images on the first start, then the
// patch check with its status line, progress bar and download question, then the Lua boot.
#include <memory>

#include "cocos2d.h"
#include "extensions/GUI/CCScale9Sprite.h"

#include "patch/PatchCheckState.h"

// A nine-slice sprite that hides itself while it is narrower than its source rectangle.
class AutoHideScale9Sprite : public cocos2d::extension::Scale9Sprite {
public:
    static AutoHideScale9Sprite* create(const std::string& file, const cocos2d::Rect& rect, const cocos2d::Rect& capInsets);
    void setContentSize(const cocos2d::Size& size) override;

private:
    float _sourceWidth = 0;
};

class ProgressBarWithParticle : public cocos2d::Node {
public:
    CREATE_FUNC(ProgressBarWithParticle);
    bool init() override;
    void setPercent(float percent, bool animated);
    float getPercent() const { return percent; }

    cocos2d::ParticleSystem* particles = nullptr;
    AutoHideScale9Sprite* fill = nullptr;
    float percent = 0;
};

class ArchivesCheckScene : public cocos2d::Layer {
public:
    static cocos2d::Scene* scene();
    CREATE_FUNC(ArchivesCheckScene);

    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    void startCheckPatch();
    void onOK();
    void onCancel();

    // The check state shared with the patch thread.
    std::shared_ptr<PatchCheckState> checkState() const { return _state; }
    cocos2d::Label* getLabel() const { return label; }
    ProgressBarWithParticle* getProgressBar() const { return progressBar; }

    // The boot that runs in the 32nd frame that finds the check done. Tests replace it.
    static void setBootFunction(std::function<void()> boot);
    // Whether the check really starts a patch thread (tests drive the state themselves).
    static void setStartsThread(bool starts);
    // Forgets the process-wide splash and zezaro flags, for tests.
    static void resetProcessState();

protected:
    cocos2d::Label* label = nullptr;
    ProgressBarWithParticle* progressBar = nullptr;
    std::shared_ptr<PatchCheckState> _state;
};

// "%lldM", "%lldK", "%.2fK" or "" for a byte count (see the patch check's question and texts).
const char* sizeString(long long bytes, char* buffer);
