#pragma once
#include <chrono>
#include <functional>
#include <stack>
#include <vector>

#include "base/CCRef.h"
#include "base/CCVector.h"
#include "base/ccTypes.h"
#include "math/CCMath.h"

namespace cocos2d {

class ActionManager;
class EventCustom;
class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

enum class MATRIX_STACK_TYPE {
    MATRIX_STACK_MODELVIEW,
    MATRIX_STACK_PROJECTION,
    MATRIX_STACK_TEXTURE
};

// Runs the game: the scene stack, the frame (update, scene switch, drawing, autorelease pool),
// and the shared scheduler, action manager, event dispatcher and renderer.
//
// One frame (mainLoop):
//   1. a pending end: the director is purged, nothing else happens;
//   2. the main-loop hook, if one is installed and returns true, replaces the rest of the frame;
//   3. unless animation is stopped: drawScene, then the current autorelease pool is emptied.
// drawScene: the scheduler update (when not paused; the action manager first, at system priority,
// then update targets by priority, then functions posted with performFunctionInCocosThread), the
// "director_after_update" event, the pending scene switch, the visit of the running scene and
// "director_after_visit", the renderer, "director_after_draw", the buffer swap.
class Director : public Ref {
public:
    static const char* EVENT_PROJECTION_CHANGED;
    static const char* EVENT_AFTER_UPDATE;
    static const char* EVENT_AFTER_VISIT;
    static const char* EVENT_AFTER_DRAW;

    enum class Projection {
        _2D,
        _3D,
        CUSTOM,
        DEFAULT = _3D,
    };

    static Director* getInstance();
    // Ends the running scene and deletes the director at once (tests use this to start clean);
    // the next getInstance makes a new one.
    static void destroyInstance();
    // Queues fn on the running director's scheduler (performFunctionInCocosThread). Safe from any
    // thread, and it never makes a director: once the director has ended (or before one exists)
    // fn is dropped and false is answered.
    static bool performInCocosThreadIfRunning(const std::function<void()>& fn);

    Director();
    virtual ~Director();
    virtual bool init();

    Scene* getRunningScene() { return _runningScene; }
    double getAnimationInterval() { return _animationInterval; }
    virtual void setAnimationInterval(double interval);
    bool isDisplayStats() { return _displayStats; }
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    float getSecondsPerFrame() { return _secondsPerFrame; }
    GLView* getOpenGLView() { return _openGLView; }
    void setOpenGLView(GLView* openGLView);
    TextureCache* getTextureCache() const { return _textureCache; }
    // The director makes its own cache at init and releases it when it goes; another one set here
    // is retained in its place (null leaves none until TextureCache::getInstance makes one).
    void setTextureCache(TextureCache* cache);
    bool isNextDeltaTimeZero() { return _nextDeltaTimeZero; }
    void setNextDeltaTimeZero(bool nextDeltaTimeZero) { _nextDeltaTimeZero = nextDeltaTimeZero; }
    bool isPaused() { return _paused; }
    unsigned int getTotalFrames() { return _totalFrames; }
    Projection getProjection() { return _projection; }
    void setProjection(Projection projection);
    void setViewport();
    bool isSendCleanupToScene() { return _sendCleanupToScene; }
    Node* getNotificationNode() const { return _notificationNode; }
    void setNotificationNode(Node* node);

    const Size& getWinSize() const { return _winSizeInPoints; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Screen (origin top left) to GL (origin bottom left) coordinates, in points, and back.
    Vec2 convertToGL(const Vec2& point);
    Vec2 convertToUI(const Vec2& point);
    float getZEye() const;

    // ---- scenes
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    void popToSceneStackLevel(int level);
    void replaceScene(Scene* scene);
    // Ends the director at the next frame.
    void end();
    // Stops updates (drawing and input go on).
    void pause();
    void resume();
    virtual void stopAnimation();
    virtual void startAnimation();
    void drawScene();
    // Frees what can be loaded again (caches); see addPurgeCachedDataHook.
    void purgeCachedData();
    void setDefaultValues();
    void setGLDefaultValues();
    void setAlphaBlending(bool on);
    void setDepthTest(bool on);

    // One frame with the time measured since the last one.
    virtual void mainLoop();
    // One frame with the given delta time, for tests and tools that drive time themselves.
    void mainLoop(float dt);
    void stepFrame(float dt) { mainLoop(dt); }

    // A factor that is not above 0 is ignored: the factor is always positive.
    void setContentScaleFactor(float scaleFactor);
    float getContentScaleFactor() const { return _contentScaleFactor; }
    // The director's content scale factor when there is a director, else 1; makes no director.
    static float contentScaleFactor();

    Scheduler* getScheduler() const { return _scheduler; }
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return _actionManager; }
    void setActionManager(ActionManager* actionManager);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher);
    Renderer* getRenderer() const { return _renderer; }

    float getDeltaTime() const { return _deltaTime; }
    float getFrameRate() const { return _frameRate; }

    // Inline: every node's visit pushes, loads and pops the model-view matrix.
    void pushMatrix(MATRIX_STACK_TYPE type)
    {
        std::stack<Mat4>& s = changingStack(type);
        s.push(s.top());
    }
    void popMatrix(MATRIX_STACK_TYPE type)
    {
        std::stack<Mat4>& s = changingStack(type);
        // The bottom matrix always stays.
        if (s.size() > 1) s.pop();
    }
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) { changingStack(type).top() = mat; }
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    Mat4 getMatrix(MATRIX_STACK_TYPE type);
    void resetMatrixStack();
    // Changes whenever the projection stack changes, so that a caller can tell cheaply that the
    // projection is still the one it saw.
    uint32_t getProjectionRevision() const { return _projectionRevision; }

    // A step that replaces drawing in some frames (the soft restart): called by mainLoop after
    // the purge check; when it returns true the frame ends there (no drawing, pool not emptied).
    void setMainLoopHook(const std::function<bool(Director*)>& hook) { _mainLoopHook = hook; }
    // Functions run by purgeCachedData (caches of textures, fonts, sprite frames, files).
    static void addPurgeCachedDataHook(const std::function<void()>& hook);

    // Soft restart: at the next frame, instead of drawing, everything scheduled, every event
    // listener, every action and every scene goes, and `scene` becomes the only scene. A later
    // request before that frame replaces the earlier one; null withdraws it. Main thread only.
    // Defined with the client's engine changes (engine_changes/DirectorSoftRestart.cpp).
    void resetWithScene(Scene* scene);
    // Performs the pending restart; run by the main loop.
    void resetDirector();
    Scene* getResetScene() const { return _resetScene; }

protected:
    void purgeDirector();
    void setNextScene();
    void calculateDeltaTime();
    void frameStep();
    void initMatrixStack();
    std::stack<Mat4>& matrixStack(MATRIX_STACK_TYPE type)
    {
        switch (type) {
        case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
            return _projectionMatrixStack;
        case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
            return _textureMatrixStack;
        default:
            return _modelViewMatrixStack;
        }
    }
    // The stack about to change; a change of the projection stack is counted.
    std::stack<Mat4>& changingStack(MATRIX_STACK_TYPE type)
    {
        if (type == MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) ++_projectionRevision;
        return matrixStack(type);
    }
    void destroyTextureCache();

    bool _purgeDirectorInNextLoop;
    bool _invalid;

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
    EventCustom* _eventProjectionChanged;
    EventCustom* _eventAfterDraw;
    EventCustom* _eventAfterVisit;
    EventCustom* _eventAfterUpdate;

    float _deltaTime;
    GLView* _openGLView;
    TextureCache* _textureCache;

    double _animationInterval;
    double _oldAnimationInterval;

    bool _displayStats;
    float _accumDt;
    float _frameRate;
    bool _paused;
    unsigned int _totalFrames;
    unsigned int _frames;
    float _secondsPerFrame;

    Scene* _runningScene;
    Scene* _nextScene;
    bool _sendCleanupToScene;
    Vector<Scene*> _scenesStack;

    std::chrono::steady_clock::time_point _lastUpdate;
    bool _haveLastUpdate;
    bool _nextDeltaTimeZero;

    Projection _projection;
    Size _winSizeInPoints;
    float _contentScaleFactor;
    Node* _notificationNode;
    Renderer* _renderer;

    std::stack<Mat4> _modelViewMatrixStack;
    std::stack<Mat4> _projectionMatrixStack;
    uint32_t _projectionRevision = 0;
    std::stack<Mat4> _textureMatrixStack;

    std::function<bool(Director*)> _mainLoopHook;
    // The scene of a pending soft restart, retained while pending.
    Scene* _resetScene = nullptr;

    static Director* s_sharedDirector;

    friend class GLViewProtocol;
    // The soft restart of the client changes the scene stack and events directly.
    friend class DirectorSoftRestart;
};

// The director of a display-link driven loop: the class the shared director is made of.
class DisplayLinkDirector : public Director {
public:
    DisplayLinkDirector() {}
};

} // namespace cocos2d
