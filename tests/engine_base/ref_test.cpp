/*
 * Tests reference counting and autorelease pools with a Ref subclass whose static counter tracks
 * live instances, so each test can see exactly when an object is deleted. The tests share that
 * counter, so each one must end with every object it made freed and the counter back at zero.
 */
#include <gtest/gtest.h>

#include "cocos2d.h"

using namespace cocos2d;

namespace {
// The constructor raises alive and the destructor lowers it, so alive equals the number of Counted
// objects not yet deleted.
struct Counted : Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;
}

TEST(Ref, CountStartsAtOneAndDeletesAtZero)
{
    auto* r = new Counted();
    EXPECT_EQ(1u, r->getReferenceCount());
    r->retain();
    EXPECT_EQ(2u, r->getReferenceCount());
    r->release();
    EXPECT_EQ(1, Counted::alive);
    // The count goes from 1 to 0 here, and reaching zero deletes the object.
    r->release();
    EXPECT_EQ(0, Counted::alive);
}

TEST(AutoreleasePool, ClearDropsTheAutoreleasedReference)
{
    auto* r = new Counted();
    r->autorelease();
    r->retain();
    EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(r));
    // Clearing drops only the reference that autorelease added; the extra retain keeps r alive
    // with a count of 1.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(1u, r->getReferenceCount());
    EXPECT_FALSE(PoolManager::getInstance()->isObjectInPools(r));
    r->release();
    EXPECT_EQ(0, Counted::alive);
}

TEST(AutoreleasePool, NestedPoolCollectsOnlyItsOwnObjects)
{
    auto* outer = new Counted();
    outer->autorelease();
    {
        // A pool built on the stack becomes the current pool until its scope ends, and its objects
        // are released then.
        AutoreleasePool inner("inner");
        (new Counted())->autorelease();
        EXPECT_EQ(&inner, PoolManager::getInstance()->getCurrentPool());
    }
    EXPECT_EQ(1, Counted::alive); // the inner pool's object is gone, outer remains
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(0, Counted::alive);
}
