#pragma once
// Makes textures before the frame that first shows them, so showing a picture later
// (a card turning face up) rasterises nothing in that frame.

#include "backends/sdl/SdlRenderer.h"
#include "engine/DrawList.h"

namespace corvella {

class Canvas;
class Node;

// Makes the textures of the frame in list and of every picture in the tree under root
// that is hidden now (an inactive or transparent node: a card's face while the card lies
// face down), each at the size its node would draw it if shown. Call it after a frame's
// logic and before drawing that frame's list. Hidden texts are left out: they often
// change before they show, and cost little to make when they do. Returns what it made.
SdlTextureWork WarmTextures(SdlRenderer& renderer, const DrawList& list, const Node& root, const Canvas& canvas);

} // namespace corvella
