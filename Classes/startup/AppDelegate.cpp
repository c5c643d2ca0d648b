#include "startup/AppDelegate.h"

#include <cstdio>

#include "startup/ArchivesCheckScene.h"
#include "utils/SoftRestart.h"
#include "CCLuaStack.h"
#include "Cocos2dxLuaLoader.h"
#include "EngineAdditions.h"
#include "FileUtilsAppleWithArchives.h"
#include "FrameRecorder.h"
#include "LocalNotifier.h"
#include "PatchManager.h"
#include "device_services/ThirdpartySdk.h"
#include "audio/SimpleAudioEngine.h"
#include "cocostudio/CCArmatureDataManager.h"
#include "network/CurlSupport.h"
#include "network/DownloadMgr.h"
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"

using namespace cocos2d;

namespace {

// The one application delegate, made before main runs; the engine application's constructor
// registers it.
AppDelegate s_appDelegate;

const char* const kShippedArchives[] = {"archives.data", "patch/loading.data"};

void playClickSound(const char* baseName)
{
    char path[256];
    snprintf(path, sizeof(path), "%s%s%s", "sound/", baseName, ".mp3");
    CocosDenshion::SimpleAudioEngine::getInstance()->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

} // namespace

AppDelegate::AppDelegate()
{
    // The program's file utilities and script searcher take the engine's place before anything
    // asks for them: every later FileUtils::getInstance() and every new Lua stack uses them.
    FileUtilsAppleWithArchives::install();
    LuaStack::setDefaultLuaLoader(cocos2dx_lua_loader);
    // Frames purged from the sprite-frame cache come back from the sheet that supplied them.
    FrameRecorder::install();
}

AppDelegate::~AppDelegate()
{
    // Quitting waits for no transfer: the patch thread's, the requests' and the downloads' abort.
    zw_curl_abort_transfers();
    CocosDenshion::SimpleAudioEngine::end();
    DownloadMgr::getInstace();
    DownloadMgr::releaseInstace();
}

bool AppDelegate::applicationDidFinishLaunching()
{
    Director* director = Director::getInstance();
    GLView* glview = director->getOpenGLView();
    if (!glview) {
        glview = GLView::createWithRect("TulskMobile", Rect(0, 0, 1280, 768), 1.0f);
        director->setOpenGLView(glview);
    }

    // The design area is 1280 x 768; its centre 960 x 640 stays visible on every screen shape.
    glview->setDesignResolutionSize(Size(1280, 768), Rect(160, 64, 960, 640));

    if (UserDefault::getInstance()->getBoolForKey("low_armature_texture", true)) {
        // Armature sheets take half the texture memory; a document can keep its own format.
        cocostudio::ArmatureDataManager::getInstance()->setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    }

    install_engine_additions();
    register_ui_effect();
    director->setAnimationInterval(1.0 / 60);

    FileUtils* files = FileUtils::getInstance();
    files->addSearchPath("src");
    files->addSearchPath("res");

    // Later archives replace entries of earlier ones. A name that resolves to an entry of an
    // archive already mounted is no file of its own and is not mounted.
    PatchManager* patches = PatchManager::getInstance();
    for (const char* name : kShippedArchives) {
        if (!files->isFileExist(name)) continue;
        const std::string fullPath = files->fullPathForFilename(name);
        if (!files->isAbsolutePath(fullPath)) continue;
        if (patches->checkPatchFie(fullPath, 0))
            patches->addPatchFile(fullPath);
        else
            log("start-up: the shipped archive \"%s\" is not a valid patch archive; not mounted", fullPath.c_str());
    }

    // Runtime code restarts the client here without knowing the scene.
    zw_set_soft_restart([] { Director::getInstance()->resetWithScene(ArchivesCheckScene::scene()); });
    director->runWithScene(ArchivesCheckScene::scene());
    return true;
}

// The engine's part of the life cycle; the shell (AppController) forwards to the SDK after these.
void AppDelegate::applicationDidEnterBackground()
{
    Director::getInstance()->stopAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground()
{
    Director::getInstance()->startAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}

void button_sound_cb() { playClickSound("UI_click"); }

void checkbox_sound_cb() { playClickSound("UI_tab"); }

void register_ui_effect()
{
    ui::Button::addSoundCallback(button_sound_cb);
    ui::CheckBox::addSoundCallback(checkbox_sound_cb);
}
