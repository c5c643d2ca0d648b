#pragma once
// One cell of the recycling list: its size, margins, view node and placement come from script
// callbacks named by handler ids, so the scripts decide what a cell shows.
#include "2d/CCNode.h"
#include "math/CCGeometry.h"
#include "math/Vec2.h"

// The margins of a cell.
struct Boundary {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

class Cell {
public:
    enum EventHandler { GET_CONTENT_SIZE = 0, GET_BOUNDARY = 1, GET_VIEW_NODE = 2, SET_POSITION = 3 };
    static const int kHandlerCount = 4;

    explicit Cell(int identity = 0);
    // Releases the handlers and forgets the view node (which stays where it is in the scene).
    virtual ~Cell();
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    // The size with the margins added.
    virtual cocos2d::Size getContentSize();
    virtual Boundary getBoundary();
    // Asks the script for its node (keeping the previous one when it fails) and answers it.
    virtual cocos2d::Node* getViewNode();
    virtual void setPosition(float x, float y);

    // Kinds 0 to 3; others are ignored. The handler held before is released.
    void registerEvent(int kind, int handler);
    void unRegisterEvent(int kind);
    int eventHanlder(int kind) const;

    int identity() const { return _identity; }
    // The last view node without asking the script again.
    cocos2d::Node* viewNode() const { return _viewNode; }
    const cocos2d::Vec2& position() const { return _position; }
    void storePosition(const cocos2d::Vec2& p) { _position = p; }
    Cell* next() const { return _next; }
    void setNext(Cell* next) { _next = next; }

protected:
    // Replaces the kept view node. The cell holds a reference of its own, so a node that the
    // scripts remove from the scene cannot be moved after it was freed.
    void keepViewNode(cocos2d::Node* node);

    int _identity;
    int _handlers[kHandlerCount] = {-1, -1, -1, -1};
    cocos2d::Node* _viewNode = nullptr;
    cocos2d::Vec2 _position;
    Cell* _next = nullptr;
};
