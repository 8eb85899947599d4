#pragma once
// Makes textures before the frame that first shows them, so showing a picture later
// (a card turning face up) rasterises nothing in that frame.

#include "backends/sdl/SdlRenderer.h"
#include "engine/DrawList.h"

#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <vector>

namespace corvella {

class Canvas;
class Node;

// Makes the textures of the frame in list and of every picture in the tree under root
// that is hidden now (an inactive or transparent node: a card's face while the card lies
// face down), each at the size its node would draw it if shown. Call it after a frame's
// logic and before drawing that frame's list. Hidden texts are left out: they often
// change before they show, and cost little to make when they do. Returns what it made.
SdlTextureWork WarmTextures(SdlRenderer& renderer, const DrawList& list, const Node& root, const Canvas& canvas);

// The same work a little at a time, for a page that must never stall a frame: textures
// queued now are made in later steps, each step stopping once its budget is spent. A
// texture a frame needs before its turn is simply made by that frame, as without a queue.
class SdlWarmUpQueue {
public:
    // Every picture in the tree under root, shown or hidden, at the size its node would draw
    // it. The names are copied: the tree may change before they are made.
    void AddPictures(const Node& root, const Canvas& canvas);
    // The items of a list not drawn yet (a dialog before it opens). Their sprite names and
    // texts must outlive the queue's work on them (until Pending() turns false). The texts
    // of one shrinking group are made together, as a frame fits them.
    void AddItems(std::span<const DrawItem> items);
    // Makes queued textures within budgetMs: at least one batch, and another only while the
    // dearest so far would still fit. Returns what it made.
    SdlTextureWork Step(SdlRenderer& renderer, double budgetMs);
    bool Pending() const { return next < batches.size(); }
    size_t Queued() const { return batches.size(); } // batches added so far, made or not
    size_t Made() const { return next; }
    void Clear();

private:
    std::vector<std::vector<DrawItem>> batches;
    size_t next = 0;
    std::deque<std::string> names; // the copied sprite names queued pictures point to
};

} // namespace corvella
