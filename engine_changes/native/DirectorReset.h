#pragma once
// The director's soft restart: the whole scene graph is brought back to one fresh scene without
// ending the process. A request is performed by the next main-loop step, in place of drawing.
namespace cocos2d {

class Scene;

class DirectorReset {
public:
    // Requests a restart with the scene (retained while pending). A second request before the next
    // step replaces the first (whose scene is released); a null scene clears the request. Main thread.
    static void resetWithScene(Scene* scene);
    // The pending scene, or null.
    static Scene* pendingScene();
    // Performs the restart: every scheduled callback, event listener and action is dropped (the
    // action manager is scheduled again at system priority), the scene stack is emptied and the
    // pending scene comes next; animation is started. Called by the main-loop step.
    static void resetDirector();
};

} // namespace cocos2d
