#pragma once
#include "math/Vec3.h"
