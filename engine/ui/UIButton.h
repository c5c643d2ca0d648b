#pragma once
// A push button: normal, pressed and disabled images (files or sprite frames, plain or
// nine-slice with cap insets), a centred title, and an optional zoom while pressed.
#include "ui/UIWidget.h"

namespace cocos2d {

class Label;

namespace ui {

class Button : public Widget {
public:
    Button();
    virtual ~Button();
    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);

    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled = "",
                      TextureResType texType = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& selected, TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);

    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _capInsetsNormal; }
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    const Rect& getCapInsetsPressedRenderer() const { return _capInsetsPressed; }
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    const Rect& getCapInsetsDisabledRenderer() const { return _capInsetsDisabled; }

    virtual void setScale9Enabled(bool able);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _fontSize; }
    // A font file that exists makes the title a TTF label; any other name is a system font family.
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return _fontName; }
    Label* getTitleRenderer() const { return _titleRenderer; }

    // The click sound of every button (null: silent); replaces the previous one.
    static void addSoundCallback(void (*callback)());
    // Plays the click sound unless this button's sound is switched off.
    void sound();
    // Sets the shader of the normal, pressed and disabled images (not the title); hides
    // Node::setGLProgram for callers that hold a Button.
    void setGLProgram(GLProgram* program) override;

    void setFlippedX(bool flippedX) override;
    void setFlippedY(bool flippedY) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    std::string getDescription() const override { return "Button"; }

    bool init() override;
    virtual bool init(const std::string& normalImage, const std::string& selectedImage = "",
                      const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);

protected:
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void releaseUpEvent() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    void updateTitleLocation();
    void updateFlipped();
    void normalTextureScaleChangedWithSize();
    void pressedTextureScaleChangedWithSize();
    void disabledTextureScaleChangedWithSize();
    // Shows `image` (a sprite or a nine-slice sprite) from a file or a sprite frame.
    void loadImage(Node* image, const std::string& name, TextureResType texType, const Rect& capInsets);
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    Node* _buttonNormalRenderer;
    Node* _buttonClickedRenderer;
    Node* _buttonDisableRenderer;
    Label* _titleRenderer;

    std::string _normalFileName;
    std::string _clickedFileName;
    std::string _disabledFileName;
    bool _prevIgnoreSize;
    bool _scale9Enabled;
    Rect _capInsetsNormal;
    Rect _capInsetsPressed;
    Rect _capInsetsDisabled;
    TextureResType _normalTexType;
    TextureResType _pressedTexType;
    TextureResType _disabledTexType;
    Size _normalTextureSize;
    Size _pressedTextureSize;
    Size _disabledTextureSize;
    bool _pressedActionEnabled;
    float _normalTextureScaleXInSize;
    float _normalTextureScaleYInSize;
    float _pressedTextureScaleXInSize;
    float _pressedTextureScaleYInSize;
    bool _normalTextureLoaded;
    bool _pressedTextureLoaded;
    bool _disabledTextureLoaded;
    bool _normalTextureAdaptDirty;
    bool _pressedTextureAdaptDirty;
    bool _disabledTextureAdaptDirty;
    std::string _fontName;
    float _fontSize;
    bool _ttfTitle;

    static void (*g_sound_cb)();
};

} // namespace ui
} // namespace cocos2d
