// The UI side of module "ccs" for scripts, with the 3.2 names: the UI file reader, the UI
// animations (ActionManagerEx, ActionObject, the key-frame kinds) and the scene components
// (ComRender, ComAudio, ComAttribute, ComController), plus the component base cc.Component and the
// node's component methods they need.
#include "LuaBindingTemplates.h"
#include "LuaScriptCallbacks.h"
#include "lua_cocos2dx_studio.h"
#include "cocostudio/CocoStudio.h"

using namespace cocos2d;
using namespace cocostudio;
using namespace lua_binding;

// Exposes the Cocostudio UI reader, the UI animation classes, the key-frame kinds and the scene
// components to Lua as classes of the ccs module, and adds cc.Component plus the component methods
// of cc.Node. Small adapter functions in the anonymous namespace turn script strings into the
// const char* the C++ API wants, give each C++ overload its own function, and build autoreleased
// objects for the script "new" entries. Each register function passes the adapters and direct
// member pointers to defineClass in method tables. The component classes name cc.Component as
// their parent, and register_cocos2dx_component is the function that defines cc.Component.
LUA_BIND_TYPE_NAME(Component, "cc.Component");
LUA_BIND_TYPE_NAME(GUIReader, "ccs.GUIReader");
LUA_BIND_TYPE_NAME(ActionManagerEx, "ccs.ActionManagerEx");
LUA_BIND_TYPE_NAME(ActionObject, "ccs.ActionObject");
LUA_BIND_TYPE_NAME(ActionNode, "ccs.ActionNode");
LUA_BIND_TYPE_NAME(ActionFrame, "ccs.ActionFrame");
LUA_BIND_TYPE_NAME(ActionMoveFrame, "ccs.ActionMoveFrame");
LUA_BIND_TYPE_NAME(ActionScaleFrame, "ccs.ActionScaleFrame");
LUA_BIND_TYPE_NAME(ActionRotationFrame, "ccs.ActionRotationFrame");
LUA_BIND_TYPE_NAME(ActionFadeFrame, "ccs.ActionFadeFrame");
LUA_BIND_TYPE_NAME(ActionTintFrame, "ccs.ActionTintFrame");
LUA_BIND_TYPE_NAME(ComRender, "ccs.ComRender");
LUA_BIND_TYPE_NAME(ComAudio, "ccs.ComAudio");
LUA_BIND_TYPE_NAME(ComAttribute, "ccs.ComAttribute");
LUA_BIND_TYPE_NAME(ComController, "ccs.ComController");

namespace {

// ---- reader and animation manager

GUIReader* guiReaderInstance() { return GUIReader::getInstance(); }
// The std::string is held only for the call, so the c_str pointer is valid while
// widgetFromJsonFile runs. The same applies to every adapter below that calls c_str.
ui::Widget* guiWidgetFromJsonFile(GUIReader* self, const std::string& file)
{
    return self->widgetFromJsonFile(file.c_str());
}
int guiVersionInteger(GUIReader* self, const std::string& version) { return self->getVersionInteger(version.c_str()); }
std::string guiFilePath(GUIReader* self) { return self->getFilePath(); }
// Returns the design size that the reader holds for the given file name.
Size guiDesignSize(GUIReader* self, const std::string& file) { return self->getFileDesignSize(file.c_str()); }
// Records a design size under a file name. guiDesignSize reads it back with the same name.
void guiStoreDesignSize(GUIReader* self, const std::string& file, const Size& size)
{
    self->storeFileDesignSize(file.c_str(), size);
}

// Each manager adapter gets the shared instance only through the script getInstance entry, and the
// script passes it back as self.
ActionManagerEx* actionManagerInstance() { return ActionManagerEx::getInstance(); }
ActionObject* managerGet(ActionManagerEx* self, const std::string& file, const std::string& name)
{
    return self->getActionByName(file.c_str(), name.c_str());
}
// This adapter and managerPlay3 are registered together as the two forms of playActionByName: file
// and name only, or file and name plus a CallFunc.
ActionObject* managerPlay2(ActionManagerEx* self, const std::string& file, const std::string& name)
{
    return self->playActionByName(file.c_str(), name.c_str());
}
ActionObject* managerPlay3(ActionManagerEx* self, const std::string& file, const std::string& name, CallFunc* func)
{
    return self->playActionByName(file.c_str(), name.c_str(), func);
}
ActionObject* managerStop(ActionManagerEx* self, const std::string& file, const std::string& name)
{
    return self->stopActionByName(file.c_str(), name.c_str());
}

// A plain new leaves the reference count at one with no owner. autorelease hands that count to the
// autorelease pool, so the object is freed when the pool drains unless something retains it first.
ActionObject* actionObjectNew()
{
    auto* action = new ActionObject();
    action->autorelease();
    return action;
}
// Converts the script string before passing it to setName. objectGetName copies the result back
// into a std::string for return.
void objectSetName(ActionObject* self, const std::string& name) { self->setName(name.c_str()); }
std::string objectGetName(ActionObject* self) { return self->getName(); }
// The no-argument and CallFunc forms of play are registered together as one script method.
void objectPlay0(ActionObject* self) { self->play(); }
void objectPlay1(ActionObject* self, CallFunc* func) { self->play(func); }

// ---- key frames

template <class F>
F* frameNew()
{
    // Shared by the "new" entry of the base frame and every frame kind. Each frame is autoreleased
    // in the same way as actionObjectNew.
    auto* frame = new F();
    frame->autorelease();
    return frame;
}
ActionInterval* frameAction1(ActionFrame* self, float duration) { return self->getAction(duration); }
// The form with src passes a second frame to getAction along with the duration.
ActionInterval* frameAction2(ActionFrame* self, float duration, ActionFrame* src) { return self->getAction(duration, src); }

// setEasingParameter({p0, p1, ...})
int lua_ActionFrame_setEasingParameter(lua_State* L)
{
    ActionFrame* self = selfOf<ActionFrame>(L);
    // The stack must hold exactly self and one table. The error names argument 1, which counts
    // script arguments after self.
    if (lua_gettop(L) != 2 || !lua_istable(L, 2)) raiseArgError(L, 1, "table of numbers");
    std::vector<float> values;
    // lua_objlen gives the table's sequence length. For {0.5, 1.5} it is 2, so indices 1 and 2 are
    // read. An empty table gives 0 and passes an empty vector to setEasingParameter.
    size_t count = lua_objlen(L, 2);
    for (size_t i = 1; i <= count; ++i) {
        // rawgeti pushes the element without invoking metamethods.
        lua_rawgeti(L, 2, int(i));
        // Any element that fails lua_isnumber stops the call. For {1, "x"} it fails on the second.
        // Numeric strings such as "2" pass, because lua_isnumber accepts them.
        if (!lua_isnumber(L, -1)) raiseArgError(L, 1, "table of numbers");
        values.push_back(float(lua_tonumber(L, -1)));
        // Popping each element keeps the stack balanced, so index -1 always names the element just
        // fetched.
        lua_pop(L, 1);
    }
    self->setEasingParameter(values);
    // Nothing is returned to the script.
    return 0;
}

// ---- components

Component* componentCreate() { return Component::create(); }
ComRender* renderCreate0() { return ComRender::create(); }
// Builds a render component around an existing node under the given name.
ComRender* renderCreate2(Node* node, const std::string& name) { return ComRender::create(node, name.c_str()); }
// The createInstance adapters return the generic Ref* type, so scripts receive these as cc.Ref and
// not as the concrete component class.
Ref* renderInstance() { return ComRender::createInstance(); }
// Unlike actionObjectNew, this calls init between construction and autorelease. The bool from init
// is not checked.
ComController* controllerNew()
{
    auto* com = new ComController();
    com->init();
    com->autorelease();
    return com;
}
Ref* controllerInstance() { return ComController::createInstance(); }
Ref* audioInstance() { return ComAudio::createInstance(); }
Ref* attributeInstance() { return ComAttribute::createInstance(); }

void audioPreloadMusic(ComAudio* self, const std::string& file) { self->preloadBackgroundMusic(file.c_str()); }
// The three playBackgroundMusic forms take no file, a file, or a file and a loop flag. They are
// registered together as one script method.
void audioPlayMusic0(ComAudio* self) { self->playBackgroundMusic(); }
void audioPlayMusic1(ComAudio* self, const std::string& file) { self->playBackgroundMusic(file.c_str()); }
void audioPlayMusic2(ComAudio* self, const std::string& file, bool loop) { self->playBackgroundMusic(file.c_str(), loop); }
void audioStopMusic0(ComAudio* self) { self->stopBackgroundMusic(); }
// Passes the release flag on to stopBackgroundMusic. audioStopMusic0 uses the library's default.
void audioStopMusic1(ComAudio* self, bool release) { self->stopBackgroundMusic(release); }
// Each playEffect form returns the unsigned id from the C++ call to the script.
unsigned int audioPlayEffect0(ComAudio* self) { return self->playEffect(); }
unsigned int audioPlayEffect1(ComAudio* self, const std::string& file) { return self->playEffect(file.c_str()); }
unsigned int audioPlayEffect2(ComAudio* self, const std::string& file, bool loop)
{
    return self->playEffect(file.c_str(), loop);
}
void audioPreloadEffect(ComAudio* self, const std::string& file) { self->preloadEffect(file.c_str()); }
void audioUnloadEffect(ComAudio* self, const std::string& file) { self->unloadEffect(file.c_str()); }
// setFile and getFile go through adapters because they use const char* and not std::string.
void audioSetFile(ComAudio* self, const std::string& file) { self->setFile(file.c_str()); }
std::string audioGetFile(ComAudio* self) { return self->getFile(); }

// Each getter comes in a one-argument form, which uses the library default for missing keys, and a
// form where the script supplies the default.
int attrGetInt1(ComAttribute* self, const std::string& key) { return self->getInt(key); }
int attrGetInt2(ComAttribute* self, const std::string& key, int def) { return self->getInt(key, def); }
float attrGetFloat1(ComAttribute* self, const std::string& key) { return self->getFloat(key); }
float attrGetFloat2(ComAttribute* self, const std::string& key, float def) { return self->getFloat(key, def); }
bool attrGetBool1(ComAttribute* self, const std::string& key) { return self->getBool(key); }
bool attrGetBool2(ComAttribute* self, const std::string& key, bool def) { return self->getBool(key, def); }
std::string attrGetString1(ComAttribute* self, const std::string& key) { return self->getString(key); }
std::string attrGetString2(ComAttribute* self, const std::string& key, const std::string& def)
{
    return self->getString(key, def);
}

// The named lookup returns whatever Node::getComponent returns for that name.
Component* nodeGetComponent(Node* self, const std::string& name) { return self->getComponent(name); }
// Both removal forms return the bool from Node::removeComponent. One matches by name and one by
// component pointer, and both are exposed as one script method.
bool nodeRemoveComponentByName(Node* self, const std::string& name) { return self->removeComponent(name); }
bool nodeRemoveComponent(Node* self, Component* com) { return self->removeComponent(com); }

// ---- scene reader

int lua_SceneReader_destroyInstance(lua_State*)
{
    // Takes no arguments and ignores the stack.
    SceneReader::destroyInstance();
    return 0;
}

int lua_SceneReader_getAttachComponentType(lua_State* L)
{
    // With nullptr as the default, a missing or nil first argument gives null, which is then
    // raised as a script error.
    auto* self = static_cast<SceneReader*>(tolua_tousertype(L, 1, nullptr));
    if (!self) return luaL_error(L, "ccs.SceneReader:getAttachComponentType expects a reader");
    // The attach type is cast to a plain integer for the script.
    lua_pushinteger(L, int(self->getAttachComponentType()));
    return 1;
}

// setTarget(function(component) ... end): called with each component the reader makes.
int lua_SceneReader_setTarget(lua_State* L)
{
    auto* self = static_cast<SceneReader*>(tolua_tousertype(L, 1, nullptr));
    if (!self) return luaL_error(L, "invalid 'self' in function 'ccs.SceneReader:setTarget'");
    // Exactly one argument after self is required. The count reported excludes self.
    if (lua_gettop(L) != 2) lua_binding::raiseArgCount(L, lua_gettop(L) - 1, "1");
    // The function at slot 2 is kept as an integer handler, tied to this reader, so the lambda can
    // call it later.
    int handler = customFunctionArg(L, 2, 1, self);
    // The handler is captured by value. The lambda ignores the second void* argument that the
    // reader passes.
    self->setTarget([handler](Ref* object, void*) {
        callHandler(handler, [object](lua_State* state) {
            // Pushes the component as cc.Ref. Returning 1 makes it the single argument the handler
            // receives.
            object_to_luaval<Ref>(state, "cc.Ref", object);
            return 1;
        });
    });
    return 0;
}

} // namespace

// Each defineClass call gives the Lua name, the full script name, the parent class name and the
// method table.
void register_cocos2dx_studio_gui(lua_State* L)
{
    // setFilePath is bound directly, while getFilePath goes through guiFilePath so a std::string
    // reaches the script.
    defineClass<GUIReader>(L, "GUIReader", "ccs.GUIReader", "cc.Ref", {
        {"getInstance", LUA_FN(&guiReaderInstance)},
        {"destroyInstance", LUA_FN(&GUIReader::destroyInstance)},
        {"widgetFromJsonFile", LUA_OVERLOADS(LUA_W(&guiWidgetFromJsonFile))},
        {"getVersionInteger", LUA_OVERLOADS(LUA_W(&guiVersionInteger))},
        {"setFilePath", LUA_FN(&GUIReader::setFilePath)},
        {"getFilePath", LUA_OVERLOADS(LUA_W(&guiFilePath))},
        {"getFileDesignSize", LUA_OVERLOADS(LUA_W(&guiDesignSize))},
        {"storeFileDesignSize", LUA_OVERLOADS(LUA_W(&guiStoreDesignSize))},
    });
    // playActionByName lists both adapters, so scripts can call it with or without a CallFunc.
    defineClass<ActionManagerEx>(L, "ActionManagerEx", "ccs.ActionManagerEx", "cc.Ref", {
        {"getInstance", LUA_FN(&actionManagerInstance)},
        {"destroyInstance", LUA_FN(&ActionManagerEx::destroyInstance)},
        {"getActionByName", LUA_OVERLOADS(LUA_W(&managerGet))},
        {"playActionByName", LUA_OVERLOADS(LUA_W(&managerPlay2), LUA_W(&managerPlay3))},
        {"stopActionByName", LUA_OVERLOADS(LUA_W(&managerStop))},
        {"releaseActions", LUA_FN(&ActionManagerEx::releaseActions)},
    });
    // Defined with no methods, so scripts can hold ActionNode values and pass them to ActionObject
    // addActionNode and removeActionNode.
    defineClass<ActionNode>(L, "ActionNode", "ccs.ActionNode", "cc.Ref", {});
    // All members bound directly work without adapters. Only name handling and the two play forms
    // go through the anonymous namespace.
    defineClass<ActionObject>(L, "ActionObject", "ccs.ActionObject", "cc.Ref", {
        {"new", LUA_FN(&actionObjectNew)},
        {"addActionNode", LUA_FN(&ActionObject::addActionNode)},
        {"removeActionNode", LUA_FN(&ActionObject::removeActionNode)},
        {"getCurrentTime", LUA_FN(&ActionObject::getCurrentTime)},
        {"setCurrentTime", LUA_FN(&ActionObject::setCurrentTime)},
        {"getLoop", LUA_FN(&ActionObject::getLoop)},
        {"setLoop", LUA_FN(&ActionObject::setLoop)},
        {"getName", LUA_OVERLOADS(LUA_W(&objectGetName))},
        {"setName", LUA_OVERLOADS(LUA_W(&objectSetName))},
        {"getTotalTime", LUA_FN(&ActionObject::getTotalTime)},
        {"getUnitTime", LUA_FN(&ActionObject::getUnitTime)},
        {"setUnitTime", LUA_FN(&ActionObject::setUnitTime)},
        {"isPlaying", LUA_FN(&ActionObject::isPlaying)},
        {"pause", LUA_FN(&ActionObject::pause)},
        {"play", LUA_OVERLOADS(LUA_W(&objectPlay0), LUA_W(&objectPlay1))},
        {"stop", LUA_FN(&ActionObject::stop)},
        {"simulationActionUpdate", LUA_FN(&ActionObject::simulationActionUpdate)},
        {"updateToFrameByTime", LUA_FN(&ActionObject::updateToFrameByTime)},
    });
    // setEasingParameter is a raw lua_CFunction and not a LUA_FN, because it reads a script table
    // by hand.
    defineClass<ActionFrame>(L, "ActionFrame", "ccs.ActionFrame", "cc.Ref", {
        {"new", LUA_FN(&frameNew<ActionFrame>)},
        {"getAction", LUA_OVERLOADS(LUA_W(&frameAction1), LUA_W(&frameAction2))},
        {"getEasingType", LUA_FN(&ActionFrame::getEasingType)},
        {"setEasingType", LUA_FN(&ActionFrame::setEasingType)},
        {"setEasingParameter", lua_ActionFrame_setEasingParameter},
        {"getFrameIndex", LUA_FN(&ActionFrame::getFrameIndex)},
        {"setFrameIndex", LUA_FN(&ActionFrame::setFrameIndex)},
        {"getFrameTime", LUA_FN(&ActionFrame::getFrameTime)},
        {"setFrameTime", LUA_FN(&ActionFrame::setFrameTime)},
        {"getFrameType", LUA_FN(&ActionFrame::getFrameType)},
        {"setFrameType", LUA_FN(&ActionFrame::setFrameType)},
    });
    // Each frame kind names ccs.ActionFrame as its parent and adds only its "new" entry and its
    // own getter and setter.
    defineClass<ActionMoveFrame>(L, "ActionMoveFrame", "ccs.ActionMoveFrame", "ccs.ActionFrame", {
        {"new", LUA_FN(&frameNew<ActionMoveFrame>)},
        {"getPosition", LUA_FN(&ActionMoveFrame::getPosition)},
        {"setPosition", LUA_FN(&ActionMoveFrame::setPosition)},
    });
    defineClass<ActionScaleFrame>(L, "ActionScaleFrame", "ccs.ActionScaleFrame", "ccs.ActionFrame", {
        {"new", LUA_FN(&frameNew<ActionScaleFrame>)},
        {"getScaleX", LUA_FN(&ActionScaleFrame::getScaleX)},
        {"setScaleX", LUA_FN(&ActionScaleFrame::setScaleX)},
        {"getScaleY", LUA_FN(&ActionScaleFrame::getScaleY)},
        {"setScaleY", LUA_FN(&ActionScaleFrame::setScaleY)},
    });
    defineClass<ActionRotationFrame>(L, "ActionRotationFrame", "ccs.ActionRotationFrame", "ccs.ActionFrame", {
        {"new", LUA_FN(&frameNew<ActionRotationFrame>)},
        {"getRotation", LUA_FN(&ActionRotationFrame::getRotation)},
        {"setRotation", LUA_FN(&ActionRotationFrame::setRotation)},
    });
    defineClass<ActionFadeFrame>(L, "ActionFadeFrame", "ccs.ActionFadeFrame", "ccs.ActionFrame", {
        {"new", LUA_FN(&frameNew<ActionFadeFrame>)},
        {"getOpacity", LUA_FN(&ActionFadeFrame::getOpacity)},
        {"setOpacity", LUA_FN(&ActionFadeFrame::setOpacity)},
    });
    defineClass<ActionTintFrame>(L, "ActionTintFrame", "ccs.ActionTintFrame", "ccs.ActionFrame", {
        {"new", LUA_FN(&frameNew<ActionTintFrame>)},
        {"getColor", LUA_FN(&ActionTintFrame::getColor)},
        {"setColor", LUA_FN(&ActionTintFrame::setColor)},
    });

    // LUA_F wraps the two create adapters, which take no self, whereas LUA_W is used for adapters
    // whose first parameter is self.
    defineClass<ComRender>(L, "ComRender", "ccs.ComRender", "cc.Component", {
        {"create", LUA_OVERLOADS(LUA_F(&renderCreate0), LUA_F(&renderCreate2))},
        {"createInstance", LUA_FN(&renderInstance)},
        {"getNode", LUA_FN(&ComRender::getNode)},
        {"setNode", LUA_FN(&ComRender::setNode)},
    });
    // Scripts can build a controller through "new", which is controllerNew, or through the
    // library's own create.
    defineClass<ComController>(L, "ComController", "ccs.ComController", "cc.Component", {
        {"new", LUA_FN(&controllerNew)},
        {"create", LUA_FN(&ComController::create)},
        {"createInstance", LUA_FN(&controllerInstance)},
        {"init", LUA_FN(&ComController::init)},
        {"isEnabled", LUA_FN(&ComController::isEnabled)},
        {"setEnabled", LUA_FN(&ComController::setEnabled)},
        {"update", LUA_FN(&ComController::update)},
    });
    // Overloaded names list one adapter per form. All other entries bind ComAudio members
    // directly.
    defineClass<ComAudio>(L, "ComAudio", "ccs.ComAudio", "cc.Component", {
        {"create", LUA_FN(&ComAudio::create)},
        {"createInstance", LUA_FN(&audioInstance)},
        {"init", LUA_FN(&ComAudio::init)},
        {"isEnabled", LUA_FN(&ComAudio::isEnabled)},
        {"setEnabled", LUA_FN(&ComAudio::setEnabled)},
        {"end", LUA_FN(&ComAudio::end)},
        {"preloadBackgroundMusic", LUA_OVERLOADS(LUA_W(&audioPreloadMusic))},
        {"playBackgroundMusic",
         LUA_OVERLOADS(LUA_W(&audioPlayMusic0), LUA_W(&audioPlayMusic1), LUA_W(&audioPlayMusic2))},
        {"stopBackgroundMusic", LUA_OVERLOADS(LUA_W(&audioStopMusic0), LUA_W(&audioStopMusic1))},
        {"pauseBackgroundMusic", LUA_FN(&ComAudio::pauseBackgroundMusic)},
        {"resumeBackgroundMusic", LUA_FN(&ComAudio::resumeBackgroundMusic)},
        {"rewindBackgroundMusic", LUA_FN(&ComAudio::rewindBackgroundMusic)},
        {"willPlayBackgroundMusic", LUA_FN(&ComAudio::willPlayBackgroundMusic)},
        {"isBackgroundMusicPlaying", LUA_FN(&ComAudio::isBackgroundMusicPlaying)},
        {"getBackgroundMusicVolume", LUA_FN(&ComAudio::getBackgroundMusicVolume)},
        {"setBackgroundMusicVolume", LUA_FN(&ComAudio::setBackgroundMusicVolume)},
        {"getEffectsVolume", LUA_FN(&ComAudio::getEffectsVolume)},
        {"setEffectsVolume", LUA_FN(&ComAudio::setEffectsVolume)},
        {"playEffect", LUA_OVERLOADS(LUA_W(&audioPlayEffect0), LUA_W(&audioPlayEffect1), LUA_W(&audioPlayEffect2))},
        {"pauseEffect", LUA_FN(&ComAudio::pauseEffect)},
        {"pauseAllEffects", LUA_FN(&ComAudio::pauseAllEffects)},
        {"resumeEffect", LUA_FN(&ComAudio::resumeEffect)},
        {"resumeAllEffects", LUA_FN(&ComAudio::resumeAllEffects)},
        {"stopEffect", LUA_FN(&ComAudio::stopEffect)},
        {"stopAllEffects", LUA_FN(&ComAudio::stopAllEffects)},
        {"preloadEffect", LUA_OVERLOADS(LUA_W(&audioPreloadEffect))},
        {"unloadEffect", LUA_OVERLOADS(LUA_W(&audioUnloadEffect))},
        {"setFile", LUA_OVERLOADS(LUA_W(&audioSetFile))},
        {"getFile", LUA_OVERLOADS(LUA_W(&audioGetFile))},
        {"setLoop", LUA_FN(&ComAudio::setLoop)},
        {"isLoop", LUA_FN(&ComAudio::isLoop)},
    });
    // The setters are bound directly. The getters go through adapters so that both the default and
    // the explicit-default form are available.
    defineClass<ComAttribute>(L, "ComAttribute", "ccs.ComAttribute", "cc.Component", {
        {"create", LUA_FN(&ComAttribute::create)},
        {"createInstance", LUA_FN(&attributeInstance)},
        {"init", LUA_FN(&ComAttribute::init)},
        {"parse", LUA_FN(&ComAttribute::parse)},
        {"setInt", LUA_FN(&ComAttribute::setInt)},
        {"setFloat", LUA_FN(&ComAttribute::setFloat)},
        {"setBool", LUA_FN(&ComAttribute::setBool)},
        {"setString", LUA_FN(&ComAttribute::setString)},
        {"getInt", LUA_OVERLOADS(LUA_W(&attrGetInt1), LUA_W(&attrGetInt2))},
        {"getFloat", LUA_OVERLOADS(LUA_W(&attrGetFloat1), LUA_W(&attrGetFloat2))},
        {"getBool", LUA_OVERLOADS(LUA_W(&attrGetBool1), LUA_W(&attrGetBool2))},
        {"getString", LUA_OVERLOADS(LUA_W(&attrGetString1), LUA_W(&attrGetString2))},
    });

    // SceneReader is not given a class table here. These three raw functions are added inside its
    // module between beginmodule and endmodule.
    tolua_beginmodule(L, "SceneReader");
    lua_binding::addFunction(L, "destroyInstance", lua_SceneReader_destroyInstance);
    lua_binding::addFunction(L, "getAttachComponentType", lua_SceneReader_getAttachComponentType);
    lua_binding::addFunction(L, "setTarget", lua_SceneReader_setTarget);
    tolua_endmodule(L);
}

// Defines cc.Component, which the scene component classes name as their parent, and adds component
// methods to cc.Node.
void register_cocos2dx_component(lua_State* L)
{
    defineClass<Component>(L, "Component", "cc.Component", "cc.Ref", {
        {"create", LUA_FN(&componentCreate)},
        {"init", LUA_FN(&Component::init)},
        {"getName", LUA_FN(&Component::getName)},
        {"setName", LUA_FN(&Component::setName)},
        {"isEnabled", LUA_FN(&Component::isEnabled)},
        {"setEnabled", LUA_FN(&Component::setEnabled)},
        {"getOwner", LUA_FN(&Component::getOwner)},
        {"setOwner", LUA_FN(&Component::setOwner)},
        {"update", LUA_FN(&Component::update)},
    });
    // extendClass adds these entries to the existing cc.Node. getComponent and removeComponent go
    // through adapters, while addComponent and removeAllComponents bind Node members directly.
    extendClass(L, "Node", "cc.Node", {
        {"addComponent", LUA_FN(&Node::addComponent)},
        {"getComponent", LUA_OVERLOADS(LUA_W(&nodeGetComponent))},
        {"removeComponent", LUA_OVERLOADS(LUA_W(&nodeRemoveComponentByName), LUA_W(&nodeRemoveComponent))},
        {"removeAllComponents", LUA_FN(&Node::removeAllComponents)},
    });
}
