#pragma once
// The ui widgets.
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "ui/UIHelper.h"
#include "ui/UIImageView.h"
#include "ui/UILayout.h"
#include "ui/UILayoutParameter.h"
#include "ui/UILoadingBar.h"
#include "ui/UIRichText.h"
#include "ui/UIScrollView.h"
#include "ui/UISlider.h"
#include "ui/UIText.h"
#include "ui/UIWidget.h"
