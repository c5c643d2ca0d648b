#pragma once
// The engine's umbrella header: everything the client includes through "cocos2d.h".
#include "platform/CCPlatformMacros.h"
#include "base/ccMacros.h"
#include "base/CCConsole.h"
#include "base/CCRef.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCScriptSupport.h"
#include "base/CCData.h"
#include "base/CCValue.h"
#include "base/ccUTF8.h"
#include "base/CCUserDefault.h"
#include "platform/CCFileUtils.h"
