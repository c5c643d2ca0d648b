#pragma once
#include <string>
#include <vector>

#include "base/CCRef.h"

namespace cocos2d {

class Node;

// Behaviour attached to a node by name. onEnter runs when it is added and when its owner enters
// the stage; onExit when it is removed, when its owner leaves the stage and when its owner is destroyed.
class Component : public Ref {
public:
    static Component* create();

    Component();
    virtual ~Component();
    virtual bool init();

    virtual void onEnter();
    virtual void onExit();
    virtual void update(float delta);
    virtual bool serialize(void* r);

    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool b) { _enabled = b; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    Node* getOwner() const { return _owner; }
    void setOwner(Node* owner) { _owner = owner; }

protected:
    Node* _owner;
    std::string _name;
    bool _enabled;
};

// The components of one node, by name.
class ComponentContainer {
public:
    explicit ComponentContainer(Node* node);
    virtual ~ComponentContainer();

    virtual Component* get(const std::string& name) const;
    virtual bool add(Component* com);
    virtual bool remove(const std::string& name);
    virtual bool remove(Component* com);
    virtual void removeAll();
    virtual void visit(float delta);
    void onEnter();
    void onExit();
    bool isEmpty() const;

private:
    std::vector<Component*> _components;
    Node* _owner;
};

} // namespace cocos2d
