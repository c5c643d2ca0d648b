#pragma once
// A check box: a box image (normal, pressed, disabled) with a cross image shown while selected;
// a touch that ends on the box toggles it and reports SELECTED or UNSELECTED.
#include "ui/UIWidget.h"

namespace cocos2d {

class Sprite;

namespace ui {

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    typedef std::function<void(Ref*, CheckBox::EventType)> ccCheckBoxCallback;

    CheckBox();
    virtual ~CheckBox();
    static CheckBox* create();
    static CheckBox* create(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);

    void loadTextures(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                      const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                      TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& backGround, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& backGroundSelected,
                                       TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& crossTextureName, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& backGroundDisabled,
                                       TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& frontCrossDisabled,
                                       TextureResType texType = TextureResType::LOCAL);

    void setSelectedState(bool selected);
    bool getSelectedState() const { return _isSelected; }
    void addEventListener(const ccCheckBoxCallback& callback) { _checkBoxEventCallback = callback; }

    // The click sound of every check box (null: silent); replaces the previous one.
    static void addSoundCallback(void (*callback)());
    // Plays the click sound unless this check box's sound is switched off.
    void sound();
    // Sounds whenever a touch the box accepted ends, inside or outside it.
    void onTouchEnded(Touch* touch, Event* unusedEvent) override;

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    std::string getDescription() const override { return "CheckBox"; }

    bool init() override;
    virtual bool init(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                      const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                      TextureResType texType = TextureResType::LOCAL);

protected:
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void releaseUpEvent() override;
    void selectedEvent();
    void unSelectedEvent();
    void onSizeChanged() override;
    void adaptRenderers() override;
    void fitRenderer(Sprite* renderer);
    // Shows `file` (a file or a sprite frame) in `renderer`.
    static void loadImage(Sprite* renderer, const std::string& file, TextureResType texType);
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    Sprite* _backGroundBoxRenderer;
    Sprite* _backGroundSelectedBoxRenderer;
    Sprite* _frontCrossRenderer;
    Sprite* _backGroundBoxDisabledRenderer;
    Sprite* _frontCrossDisabledRenderer;
    bool _isSelected;
    ccCheckBoxCallback _checkBoxEventCallback;

    TextureResType _backGroundTexType;
    TextureResType _backGroundSelectedTexType;
    TextureResType _frontCrossTexType;
    TextureResType _backGroundDisabledTexType;
    TextureResType _frontCrossDisabledTexType;
    std::string _backGroundFileName;
    std::string _backGroundSelectedFileName;
    std::string _frontCrossFileName;
    std::string _backGroundDisabledFileName;
    std::string _frontCrossDisabledFileName;
    bool _renderersAdaptDirty;

    static void (*g_sound_cb)();
};

} // namespace ui
} // namespace cocos2d
