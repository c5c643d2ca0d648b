/*
 * Builds an autoreleased TableViewCell, deleting it and returning null when init fails.
 */
#include "extensions/GUI/CCTableViewCell.h"

namespace cocos2d {
namespace extension {

TableViewCell* TableViewCell::create()
{
    auto* ret = new TableViewCell();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

} // namespace extension
} // namespace cocos2d
