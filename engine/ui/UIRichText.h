#pragma once
// Rich text: a run of elements (texts in their own font, size and colour, images, any node) laid
// out on one line, or broken into lines of the widget's custom width.
#include "ui/UIWidget.h"

namespace cocos2d {
namespace ui {

class RichElement : public Ref {
public:
    enum class Type { TEXT, IMAGE, CUSTOM };

    RichElement() = default;
    virtual ~RichElement() = default;
    bool init(int tag, const Color3B& color, GLubyte opacity);

    Type getType() const { return _type; }
    int getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    GLubyte getOpacity() const { return _opacity; }

protected:
    Type _type = Type::TEXT;
    int _tag = 0;
    Color3B _color = Color3B::WHITE;
    GLubyte _opacity = 255;
    friend class RichText;
};

class RichElementText : public RichElement {
public:
    RichElementText() { _type = Type::TEXT; }
    static RichElementText* create(int tag, const Color3B& color, GLubyte opacity, const std::string& text,
                                   const std::string& fontName, float fontSize);
    bool init(int tag, const Color3B& color, GLubyte opacity, const std::string& text, const std::string& fontName,
              float fontSize);

    const std::string& getText() const { return _text; }
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }

protected:
    std::string _text;
    std::string _fontName;
    float _fontSize = 0;
    friend class RichText;
};

class RichElementImage : public RichElement {
public:
    RichElementImage() { _type = Type::IMAGE; }
    static RichElementImage* create(int tag, const Color3B& color, GLubyte opacity, const std::string& filePath);
    bool init(int tag, const Color3B& color, GLubyte opacity, const std::string& filePath);

    const std::string& getFilePath() const { return _filePath; }

protected:
    std::string _filePath;
    friend class RichText;
};

class RichElementCustomNode : public RichElement {
public:
    RichElementCustomNode() { _type = Type::CUSTOM; }
    virtual ~RichElementCustomNode();
    static RichElementCustomNode* create(int tag, const Color3B& color, GLubyte opacity, Node* customNode);
    bool init(int tag, const Color3B& color, GLubyte opacity, Node* customNode);

    Node* getCustomNode() const { return _customNode; }

protected:
    Node* _customNode = nullptr;
    friend class RichText;
};

class RichText : public Widget {
public:
    RichText();
    virtual ~RichText();
    static RichText* create();

    void insertElement(RichElement* element, int index);
    void pushBackElement(RichElement* element);
    void removeElement(int index);
    void removeElement(RichElement* element);
    void setVerticalSpace(float space) { _verticalSpace = space; }
    float getVerticalSpace() const { return _verticalSpace; }
    void setAnchorPoint(const Vec2& pt) override;
    Size getVirtualRendererSize() const override;
    // Builds the nodes of the elements again when they changed.
    void formatText();
    void ignoreContentAdaptWithSize(bool ignore) override;
    std::string getDescription() const override { return "RichText"; }

    // The rendered nodes, in the container that is centred in the widget.
    Node* getRenderersContainer() const { return _elementRenderersContainer; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    bool init() override;

protected:
    void initRenderer() override;
    void pushToContainer(Node* renderer);
    void handleTextRenderer(const std::string& text, const std::string& fontName, float fontSize,
                            const Color3B& color, GLubyte opacity);
    void handleImageRenderer(const std::string& filePath, const Color3B& color, GLubyte opacity);
    void handleCustomRenderer(Node* renderer);
    void formarRenderers();
    void addNewLine();

    bool _formatTextDirty;
    Vector<RichElement*> _richElements;
    std::vector<Vector<Node*>> _elementRenders;
    float _leftSpaceWidth;
    float _verticalSpace;
    Node* _elementRenderersContainer;
};

} // namespace ui
} // namespace cocos2d
