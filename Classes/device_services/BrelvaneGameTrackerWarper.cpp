/*
 * Adapts C-string and integer arguments to the tracker's std::string and Properties calls. Every
 * text goes through text() first, so a null pointer becomes an empty string instead of reaching
 * the std::string constructor.
 */
#include "device_services/BrelvaneGameTrackerWarper.h"

#include "QVCOMGuestId.h"
#include "tracker/BrelvaneGameTracker.h"

namespace {

std::string text(const char* s)
{
    return s ? std::string(s) : std::string();
}

} // namespace

void BrelvaneGameTrackerWarper::init(const char* appId, const char* channel)
{
    BrelvaneGameTracker::onStart(text(appId), text(channel), false);
}

void BrelvaneGameTrackerWarper::setUserInfo(const char* account, int type, int sex, int age)
{
    // Age is passed on with no range check, unlike type and sex.
    const int userType = type >= 0 && type <= 1 ? type : 1;
    const int userSex = sex >= 0 && sex <= 2 ? sex : 2;
    BrelvaneGameTracker::setUser(text(account), userType, userSex, age);
}

void BrelvaneGameTrackerWarper::setLevel(int level)
{
    BrelvaneGameTracker::setLevel(level);
}

void BrelvaneGameTrackerWarper::setServer(const char* server)
{
    BrelvaneGameTracker::setServer(text(server));
}

void BrelvaneGameTrackerWarper::onEvent(const char* name, const std::map<std::string, std::string>& params)
{
    Properties properties;
    // A std::map is ordered by key, so the properties are set in key order.
    for (const auto& param : params) properties.set(param.first, param.second);
    BrelvaneGameTracker::onEvent(text(name), properties);
}

std::string BrelvaneGameTrackerWarper::getGuestID()
{
    return QVCOMGuestId::getGuestId();
}
