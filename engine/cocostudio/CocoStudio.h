#pragma once
// Everything of the cocostudio module.
#include "cocostudio/CCArmatureDataManager.h"
#include "cocostudio/CCArmatureDefine.h"
#include "cocostudio/CCDataReaderHelper.h"
#include "cocostudio/CCDatas.h"
#include "cocostudio/CCSpriteFrameCacheHelper.h"
#include "cocostudio/CCTweenFunction.h"
#include "cocostudio/DictionaryHelper.h"
