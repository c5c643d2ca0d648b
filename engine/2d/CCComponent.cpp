/*
 * Implements the base component, whose hooks do nothing, and the per-node container that owns
 * components by name. add retains a component, sets its owner and calls its onEnter at once;
 * remove undoes this as onExit, clear owner, release. The owner is scheduled for updates when the
 * first component arrives and unscheduled by removeAll. visit, onEnter and onExit forward only to
 * components still owned by that node.
 */
#include "2d/CCComponent.h"

#include <algorithm>

#include "2d/CCNode.h"
#include "base/ccMacros.h"

namespace cocos2d {

Component::Component() : _owner(nullptr), _enabled(true) {}

Component::~Component() {}

bool Component::init() { return true; }

Component* Component::create()
{
    auto* ret = new Component();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

void Component::onEnter() {}

void Component::onExit() {}

void Component::update(float delta) { CC_UNUSED_PARAM(delta); }

bool Component::serialize(void* r)
{
    CC_UNUSED_PARAM(r);
    return false;
}

ComponentContainer::ComponentContainer(Node* node) : _owner(node) {}

// removeAll also unschedules the owner's update, if any components remain.
ComponentContainer::~ComponentContainer() { removeAll(); }

Component* ComponentContainer::get(const std::string& name) const
{
    for (Component* c : _components) {
        if (c->getName() == name) return c;
    }
    return nullptr;
}

bool ComponentContainer::add(Component* com)
{
    // A component that already has an owner is refused, whichever node owns it.
    if (!com || com->getOwner() != nullptr) {
        CCLOG("ComponentContainer::add: the component is null or already has an owner");
        return false;
    }
    // Names are unique within one container, so a second component with a taken name is refused.
    if (get(com->getName())) {
        CCLOG("ComponentContainer::add: a component named '%s' is already added", com->getName().c_str());
        return false;
    }
    if (_components.empty()) {
        // Components are updated through their owner's update.
        _owner->scheduleUpdate();
    }
    com->retain();
    com->setOwner(_owner);
    _components.push_back(com);
    com->onEnter();
    return true;
}

bool ComponentContainer::remove(const std::string& name)
{
    return remove(get(name));
}

bool ComponentContainer::remove(Component* com)
{
    auto it = std::find(_components.begin(), _components.end(), com);
    // Null or a component not held here returns false with no effect, as does remove(name) with an
    // unknown name.
    if (!com || it == _components.end()) return false;
    _components.erase(it);
    com->onExit();
    com->setOwner(nullptr);
    // Released last, because this may destroy the component.
    com->release();
    return true;
}

void ComponentContainer::removeAll()
{
    if (_components.empty()) return;
    std::vector<Component*> components;
    // Emptying the container before any onExit runs means a hook that looks up or removes
    // components finds none.
    components.swap(_components);
    for (Component* com : components) {
        com->onExit();
        com->setOwner(nullptr);
        com->release();
    }
    _owner->unscheduleUpdate();
}

void ComponentContainer::visit(float delta)
{
    // Walks a retained copy, so an update may add or remove components. A component removed
    // mid-walk has its owner cleared and is skipped, and the retain keeps it alive until the walk
    // ends.
    std::vector<Component*> components = _components;
    for (Component* com : components) com->retain();
    for (Component* com : components) {
        if (com->getOwner() == _owner) com->update(delta);
    }
    for (Component* com : components) com->release();
}

void ComponentContainer::onEnter()
{
    std::vector<Component*> components = _components;
    for (Component* com : components) com->retain();
    for (Component* com : components) {
        if (com->getOwner() == _owner) com->onEnter();
    }
    for (Component* com : components) com->release();
}

void ComponentContainer::onExit()
{
    std::vector<Component*> components = _components;
    for (Component* com : components) com->retain();
    for (Component* com : components) {
        if (com->getOwner() == _owner) com->onExit();
    }
    for (Component* com : components) com->release();
}

bool ComponentContainer::isEmpty() const { return _components.empty(); }

} // namespace cocos2d
