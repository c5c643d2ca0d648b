/*
 * Attaches game logic to a node. On entering, it asks its owner to schedule per-frame updates, and
 * its own `update` does nothing until a subclass overrides it. `serialize` only takes a name from
 * a scene entry.
 */
#include "cocostudio/CCComController.h"

#include "2d/CCNode.h"
#include "cocostudio/DictionaryHelper.h"

using namespace cocos2d;

namespace cocostudio {

ComController* ComController::create()
{
    auto* com = new ComController();
    com->init();
    com->autorelease();
    return com;
}

ComController::ComController() { _name = "CCComController"; }

ComController::~ComController() {}

bool ComController::init() { return true; }

void ComController::onEnter()
{
    // A component entered without an owner schedules nothing.
    if (_owner) _owner->scheduleUpdate();
}

void ComController::onExit() {}

void ComController::update(float delta) { (void)delta; }

bool ComController::serialize(void* r)
{
    // A null entry fails before the pointer is dereferenced.
    if (!r) return false;
    const rapidjson::Value& v = *static_cast<const rapidjson::Value*>(r);
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    const char* className = dict->getStringValue_json(v, "classname");
    if (!className) return false;
    const char* comName = dict->getStringValue_json(v, "name");
    // Falls back to the class name when the entry has no "name" string.
    setName(comName ? comName : className);
    return true;
}

} // namespace cocostudio
