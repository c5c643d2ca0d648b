#pragma once
// The text rules of the edit box, apart from any drawing: the inset of its text, what its text reads
// as once the maximum length and the clean-up apply, and what a password shows.
#include <string>

#include "math/CCGeometry.h"

namespace cocos2d {
namespace extension {

// Inset of the text from the box's left and right edges (and from its top while editing), in points.
constexpr float kEditBoxPadding = 15.0f;

// Where the text is typed, in the box's own coordinates (y up): one padding in from the left, the
// right and the top, none from the bottom.
Rect editBoxEditingRect(const Size& boxSize);

// The widest the inactive text may be drawn in a box of this width.
float editBoxInactiveTextWidth(float boxWidth);

// The text as it is read from the box: every U+FFFC (object replacement character, inserted by
// some input methods) removed, then cut to its first `maxLength` UTF-16 code units when it is
// longer. `maxLength` compares as an unsigned number, so -1 (no limit) never cuts. A cut never
// splits a character outside the Basic Multilingual Plane: such a character that does not fit
// whole is left out. Bytes that are not UTF-8 are dropped.
std::string editBoxReadText(const std::string& text, int maxLength);

// What a password field shows when inactive: one "●" per byte of the text.
std::string editBoxSecureText(const std::string& text);

// The code points of a UTF-8 text; bytes that do not form a character are skipped.
std::u32string editBoxDecodeUtf8(const std::string& text);
std::string editBoxEncodeUtf8(const std::u32string& text);

} // namespace extension
} // namespace cocos2d
