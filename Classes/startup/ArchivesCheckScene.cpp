/*
 * Runs the first scene of each start: on the first show of the process it plays splash images on a
 * white layer, then starts the patch check and polls the shared PatchCheckState from update each
 * frame. Each poll turns the state's counters into a status line and a bar fraction. Once the
 * state reports done, it waits 31 more frames and then runs the boot function or lua_boot.
 * Process-wide statics keep the splash flag across soft restarts, so a later scene goes straight
 * to the check. The download question is answered through dialogState: 1 means asked and waiting,
 * 2 means accepted.
 */
#include "startup/ArchivesCheckScene.h"

#include <cstdio>
#include <cstdlib>

#include "device_services/ThirdpartySdk.h"
#include "startup/LuaBoot.h"
#include "MessageBox2.h"
#include "cccp.h"
#include "int_convert.h"
#include "network/ZWNetSocketWrapper.h"
#include "patch/PatchThread.h"

USING_NS_CC;
USING_NS_CC_EXT;

namespace {

// Used only when UserDefault holds no "patch_server" value; onEnter reads it again on every entry.
const char* const kDefaultPatchServer = "https://patch.tulsk.invalid/patch/version.php";
const char* const kBarImage = "loading/gui_common_bg_auto_update_06.png";
const char* const kFillImage = "loading/gui_common_bg_auto_update_07.png";
// Particle glow that runs along the filled edge; it lives inside the bar's clipping node, so it
// never shows past the track.
const char* const kGlowParticles = "loading/jindutiao.plist";

// Process-wide state of the scene, kept across soft restarts.
bool s_isFirstShow = false;
// Set only when the zezaro image exists, and passed to the patch job as its zezaro flag.
bool s_isZezaroCheck = false;
std::string s_channelId;
std::string s_patchServer;
// Counts frames since the check reported done; it is reset on every frame that is not done.
int s_waitCounter = 0;
// Both splash pointers are cleared when the splash sequence ends, and the per-image steps test
// s_splashSprite before touching it.
LayerColor* s_splashLayer = nullptr;
Sprite* s_splashSprite = nullptr;
// Tests set this to false and drive the shared state themselves.
bool s_startsThread = true;

// Function-local static, built on first use; while it is empty, update falls back to lua_boot.
std::function<void()>& bootFunction()
{
    static std::function<void()> boot;
    return boot;
}

const Rect kBarRect(0, 0, 120, 57);
// Only the 1 x 1 centre of the 120 x 57 source stretches; the 60-pixel left cap and 59-pixel right
// side keep their size.
const Rect kBarInsets(60, 28, 1, 1);

} // namespace

// Thresholds are strict and the divisions truncate. 1048576 bytes gives "1024K", 3000000 gives
// "2M", 1500 gives "1K", 512 gives "0.50K", and zero or a negative count gives "". The buffer must
// hold the longest result; callers pass 64 chars.
const char* sizeString(long long bytes, char* buffer)
{
    if (bytes > 1048576) {
        sprintf(buffer, "%lldM", bytes / 1048576);
    } else if (bytes > 1024) {
        sprintf(buffer, "%lldK", bytes / 1024);
    } else if (bytes > 0) {
        float k = static_cast<float>(bytes) * (1.0f / 1024.0f);
        sprintf(buffer, "%.2fK", static_cast<double>(k));
    } else {
        buffer[0] = '\0';
    }
    return buffer;
}

// On init failure the sprite is deleted and nullptr is returned. The source width is kept for the
// auto-hide test.
AutoHideScale9Sprite* AutoHideScale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    auto* sprite = new AutoHideScale9Sprite();
    if (sprite->initWithFile(file, rect, capInsets)) {
        sprite->_sourceWidth = rect.size.width;
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

void AutoHideScale9Sprite::setContentSize(const Size& size)
{
    Scale9Sprite::setContentSize(size);
    // A fill narrower than its source rectangle would be narrower than its two caps, so it is
    // hidden instead of drawn.
    setVisible(size.width >= _sourceWidth);
}

bool ProgressBarWithParticle::init()
{
    if (!Node::init()) {
        return false;
    }
    // A missing image leaves the bar without that piece; the check goes on all the same.
    auto* background = Scale9Sprite::create(kBarImage, kBarRect, kBarInsets);
    Node* parent = this;
    if (background) {
        background->setAnchorPoint(Vec2(0.5f, 0.5f));
        background->setPosition(Vec2(0, 0));
        background->setContentSize(Size(920, 57));
        addChild(background);
        parent = background;
    }
    fill = AutoHideScale9Sprite::create(kFillImage, kBarRect, kBarInsets);
    if (fill) {
        fill->setAnchorPoint(Vec2(0, 0.5f));
        fill->setPosition(Vec2(0, 28));
        parent->addChild(fill);
    }
    // Only the stencil's shape counts, not its colour: an 840-wide window at (40, 21) that matches
    // the 840 units setPercent spreads the fraction over.
    auto* stencil = LayerColor::create(Color4B(255, 0, 0, 255), 840, 100);
    auto* clip = ClippingNode::create(stencil);
    clip->setPosition(Vec2(40, 21));
    parent->addChild(clip);
    particles = ParticleSystemQuad::create(kGlowParticles);
    if (particles) {
        clip->addChild(particles);
    }
    // Starts empty: a fill width of 80 is below the 120 source width, so the fill is hidden and
    // the particles are off.
    setPercent(0, false);
    return true;
}

// Clamps to [0, 1] and ignores the animated flag. At 0.5 the particles sit at x 410 and the fill
// is 500 wide. The fill only shows from about 0.048, where 840 * v + 80 reaches 120. The particles
// show from 0.03 up to, but not including, 0.99.
void ProgressBarWithParticle::setPercent(float value, bool)
{
    if (value < 0) {
        value = 0;
    } else if (value > 1) {
        value = 1;
    }
    if (particles) {
        particles->setVisible(value >= 0.03f && value < 0.99f);
        particles->stopAllActions();
        particles->setPosition(Vec2(840 * value - 10, 5));
    }
    if (fill) {
        fill->stopAllActions();
        fill->setContentSize(Size(840 * value + 80, 57));
    }
    percent = value;
}

Scene* ArchivesCheckScene::scene()
{
    Scene* scene = Scene::create();
    ArchivesCheckScene* layer = ArchivesCheckScene::create();
    if (scene && layer) {
        scene->addChild(layer);
    }
    return scene;
}

bool ArchivesCheckScene::init()
{
    if (!Layer::init()) {
        return false;
    }
    // Each scene gets its own state; the patch job holds another reference, so the thread outlives
    // a scene replaced by a soft restart.
    _state = std::make_shared<PatchCheckState>();

    // A loading picture downloaded into the writable patch folder wins over the shipped one.
    std::string background = FileUtils::getInstance()->getWritablePath() + "patch/loading.jpg";
    if (!FileUtils::getInstance()->isFileExist(background)) {
        background = "loading/gui_common_bg_auto_update_01.jpg";
    }
    Sprite* sprite = Sprite::create(background);
    if (sprite) {
        Size visible = Director::getInstance()->getVisibleSize();
        Size image = sprite->getContentSize();
        if (image.width > 0 && image.height > 0) {
            // Scales to cover the visible area, cropping the overflow: a 1280 x 768 image on a 960
            // x 640 view uses max(0.75, 0.833) = 0.833.
            sprite->setScale(std::max(visible.width / image.width, visible.height / image.height));
        }
        sprite->setPosition(cccp(0, 0, "cc"));
        addChild(sprite, -2);
    }

    label = Label::createWithSystemFont("正在加载游戏", "hei", 24);
    label->setColor(Color3B(0, 0, 0));
    label->setPosition(cccp(0, -250, "cc"));
    addChild(label);

    progressBar = ProgressBarWithParticle::create();
    progressBar->setPosition(cccp(0, -200, "cc"));
    addChild(progressBar);
    return true;
}

// The channel and patch server are read on every entry, so a soft restart picks up a changed
// "patch_server" setting.
void ArchivesCheckScene::onEnter()
{
    Layer::onEnter();
    s_channelId = thirdparty_get_channel_id();
    s_patchServer = UserDefault::getInstance()->getStringForKey("patch_server", kDefaultPatchServer);
    if (s_isFirstShow) {
        startCheckPatch();
        return;
    }
    s_isFirstShow = true;

    Size win = Director::getInstance()->getWinSize();
    s_splashLayer = LayerColor::create(Color4B(255, 255, 255, 255), win.width, win.height);
    s_splashLayer->setCascadeOpacityEnabled(true);
    addChild(s_splashLayer, 10);
    s_splashSprite = Sprite::create();
    s_splashSprite->setPosition(cccp(0, 0, "cc"));
    s_splashLayer->addChild(s_splashSprite);

    Vector<FiniteTimeAction*> steps;
    std::vector<std::string> images;
    FileUtils* files = FileUtils::getInstance();
    // Order is the zezaro image, then slash_1, then the channel's own image, then slash_2, each
    // only if the file exists. With no images at all, the sequence goes straight to the final
    // step.
    if (files->isFileExist("loading/zezaro.png")) {
        s_isZezaroCheck = true;
        images.push_back("loading/zezaro.png");
    }
    for (const std::string& name : {std::string("loading/slash_1.jpg"), "loading/slash_" + s_channelId + ".jpg",
                                    std::string("loading/slash_2.jpg")}) {
        if (files->isFileExist(name)) {
            images.push_back(name);
        }
    }
    for (const std::string& image : images) {
        // Each image shows at full opacity for 1 s and fades for 0.3 s; the following 1.3 s delay
        // starts the next image as the fade ends, so three images take 3.9 s.
        steps.pushBack(CallFunc::create([image] {
            if (!s_splashSprite) {
                return;
            }
            s_splashSprite->setTexture(image);
            s_splashSprite->setOpacity(255);
            s_splashSprite->runAction(Sequence::create(DelayTime::create(1.0f), FadeOut::create(0.3f), nullptr));
        }));
        steps.pushBack(DelayTime::create(1.3f));
    }
    // Last step: removes the splash layer, clears its pointers and only then starts the check.
    steps.pushBack(CallFunc::create([this] {
        if (s_splashLayer) {
            s_splashLayer->removeFromParent();
        }
        s_splashLayer = nullptr;
        s_splashSprite = nullptr;
        startCheckPatch();
    }));
    runAction(Sequence::create(steps));
}

// The job gets copies of the server, channel and flag plus a reference to the state;
// scheduleUpdate then starts the per-frame polling.
void ArchivesCheckScene::startCheckPatch()
{
    if (s_startsThread) {
        PatchCheckJob job;
        job.state = _state;
        job.patchServer = s_patchServer;
        job.channelId = s_channelId;
        job.zezaro = s_isZezaroCheck;
        job.patchDir = FileUtils::getInstance()->getWritablePath() + "patch/";
        start_patch_check(std::move(job));
    }
    ZWNetSocketWrapper::destoryInstance();
    scheduleUpdate();
}

void ArchivesCheckScene::onOK()
{
    // Same effect as the dialog's confirm button.
    _state->dialogState.store(2, std::memory_order_release);
}

void ArchivesCheckScene::onCancel()
{
    exit(0);
}

void ArchivesCheckScene::update(float)
{
    PatchCheckState& state = *_state;
    char text[512];
    char size[64];
    // Once done, the final status and a full bar are shown every frame until the wait counter
    // passes 30; the boot runs on the 32nd done frame.
    if (state.isDone()) {
        const char* status = state.status.load(std::memory_order_acquire);
        if (label && status) {
            label->setString(status);
        }
        progressBar->setPercent(1.0f, true);
        if (s_waitCounter > 30) {
            unscheduleUpdate();
            s_waitCounter = 0;
            if (bootFunction()) {
                bootFunction()();
            } else {
                lua_boot();
            }
        } else {
            ++s_waitCounter;
        }
        return;
    }
    s_waitCounter = 0;
    long long toDownload = state.toDownload.load();
    // The question is asked once: state 0 opens the dialog, and state 1 returns before any text
    // update until the answer sets 2. Cancelling exits the process.
    if (toDownload > 0 && state.dialogState.load() < 2) {
        if (state.dialogState.load() == 1) {
            return;
        }
        state.dialogState.store(1);
        snprintf(text, sizeof(text), "更新需要下载%s，是否开始下载？", sizeString(toDownload, size));
        // The scene may be gone when the answer comes: the callbacks hold the shared state only.
        std::shared_ptr<PatchCheckState> shared = _state;
        MessageBox2(text, "下载提示", "确定", "取消",
                    [shared] { shared->dialogState.store(2, std::memory_order_release); },
                    [] { exit(0); });
    }
    const char* status = state.status.load(std::memory_order_acquire);
    long long total = state.total.load();
    long long downloaded = state.downloaded.load();
    float bar = 0;
    // Before the total is known only the status is shown, and the bar stays at 0.
    if (total <= 0) {
        snprintf(text, sizeof(text), "%s", status ? status : "");
    } else {
        char remainingText[96] = "";
        // The remaining size counts bytes still to fetch plus the unstarted download. With a total
        // of 2097152, 1048576 downloaded and nothing else to fetch, it reads "1024K" and the
        // percent is 50.
        sizeString(total + state.toDownload.load() - downloaded, size);
        if (size[0]) {
            snprintf(remainingText, sizeof(remainingText), "(剩余%s)", size);
        }
        // The counts come from the server's replies: more bytes than announced may arrive.
        int percent = i32_from_double(downloaded * 100.0 / total);
        int count = state.count.load();
        // Without a file count the "(index/count)" part is left out.
        if (count < 1) {
            snprintf(text, sizeof(text), "%s ... %d%%%s", status ? status : "", percent, remainingText);
        } else {
            snprintf(text, sizeof(text), "%s(%d/%d) ... %d%%%s", status ? status : "", state.index.load(), count,
                     percent, remainingText);
        }
        // Can exceed 1 when more bytes arrive than announced; setPercent clamps it.
        bar = static_cast<float>(downloaded) / static_cast<float>(total);
    }
    progressBar->setPercent(bar, true);
    if (label) {
        label->setString(text);
    }
}

void ArchivesCheckScene::setBootFunction(std::function<void()> boot)
{
    bootFunction() = std::move(boot);
}

void ArchivesCheckScene::setStartsThread(bool starts)
{
    s_startsThread = starts;
}

// Channel, server, thread switch and boot function are kept.
void ArchivesCheckScene::resetProcessState()
{
    s_isFirstShow = false;
    s_isZezaroCheck = false;
    s_waitCounter = 0;
    s_splashLayer = nullptr;
    s_splashSprite = nullptr;
}
