#pragma once
// Armature documents of the earlier editor's XML form: a <skeleton> root (its "version" the
// exporting tool's) with <armatures> of bones (<b>, their images <d>), <animations> of movements
// (<mov>, each bone's frames <f> laid end to end by duration) and a <TextureAtlas> of pivots
// (<SubTexture>). Frames are stored in the armature's space with y down; they are turned into
// each bone's parent space and y up, into the same data classes the JSON documents fill.
#include <cstddef>

#include "cocostudio/CCDataReaderHelper.h"

namespace cocostudio {

// Decodes `size` bytes of XML text into `out` (its references owned by `out`). Animations take
// their bones' parents from the armature of their name in the same document, or, when
// `findArmature` is given and the document has none, from what it returns. False, with a log line
// naming `dataInfo->filename`, when the text is no XML document or its root holds none of the
// three sections.
bool decodeXmlArmatureDocument(const char* text, size_t size, DataInfo* dataInfo, DecodedDocument* out,
                               ArmatureData* (*findArmature)(const std::string& name));

} // namespace cocostudio
