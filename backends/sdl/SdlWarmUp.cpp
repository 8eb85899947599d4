#include "backends/sdl/SdlWarmUp.h"

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvella {

namespace {

// Every enabled picture under node, shown or not, sized as the draw list would size it.
// The items point into the tree: use them before it changes.
void CollectPictures(const Node& node, const Canvas& canvas, std::vector<DrawItem>& out) {
    if (node.IsDestroyed()) return;
    const Image* image = node.GetComponent<Image>();
    if (image && image->Enabled && !image->Sprite.empty()) {
        Vec2 rect = node.RectSize();
        // Each axis on its own: a node squeezed flat along one axis (turning over) still
        // has its size along the other, which Transform2D::Scale loses with the first.
        Transform2D toCanvas = node.CanvasTransform();
        Vec2 axisScale = {std::hypot(toCanvas.A, toCanvas.C), std::hypot(toCanvas.B, toCanvas.D)};
        float pixels = canvas.ScaleFactor();
        DrawItem item;
        item.Type = DrawItem::Kind::Sprite;
        item.Size = {rect.x * axisScale.x * pixels, rect.y * axisScale.y * pixels};
        item.Sprite = &image->Sprite;
        item.PreserveAspect = image->PreserveAspect;
        // A sliced picture has one raster for every size: its corners' scale decides it.
        if (image->SliceBorder > 0 && image->SliceSpan > 2 * image->SliceBorder) {
            item.SliceBorder = image->SliceBorder * axisScale.y * pixels;
            item.SliceShare = image->SliceBorder / image->SliceSpan;
        }
        out.push_back(item);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) CollectPictures(*node.Child(i), canvas, out);
}

} // namespace

SdlTextureWork WarmTextures(SdlRenderer& renderer, const DrawList& list, const Node& root, const Canvas& canvas) {
    SdlTextureWork shown = renderer.Prepare(list.Items());
    std::vector<DrawItem> pictures;
    CollectPictures(root, canvas, pictures);
    SdlTextureWork hidden = renderer.Prepare(pictures);
    return {shown.Sprites + hidden.Sprites, shown.Texts + hidden.Texts, shown.Ms + hidden.Ms};
}

void SdlWarmUpQueue::AddPictures(const Node& root, const Canvas& canvas) {
    std::vector<DrawItem> pictures;
    CollectPictures(root, canvas, pictures);
    for (DrawItem& item : pictures) {
        names.push_back(*item.Sprite);
        item.Sprite = &names.back();
        batches.push_back({item});
    }
}

void SdlWarmUpQueue::AddItems(std::span<const DrawItem> items) {
    struct Group {
        const Text* First;
        size_t Batch;
    };
    std::vector<Group> groups;
    auto sameGroup = [](const Text& a, const Text& b) {
        return a.ShrinkScope == b.ShrinkScope && a.ShrinkGroup == b.ShrinkGroup;
    };
    for (const DrawItem& item : items) {
        if (item.Type == DrawItem::Kind::Solid) continue;
        const Text* label = item.Type == DrawItem::Kind::Text ? item.Label : nullptr;
        if (!label || !label->ShrinkToFit || label->ShrinkGroup.empty()) {
            batches.push_back({item});
            continue;
        }
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& known) { return sameGroup(*known.First, *label); });
        if (group == groups.end()) {
            groups.push_back({label, batches.size()});
            batches.push_back({item});
        } else {
            batches[group->Batch].push_back(item);
        }
    }
}

SdlTextureWork SdlWarmUpQueue::Step(SdlRenderer& renderer, double budgetMs) {
    const Uint64 start = SDL_GetPerformanceCounter();
    const double budgetTicks = budgetMs * static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    SdlTextureWork made;
    double longest = 0; // the dearest batch of this step: the next may cost as much
    while (Pending()) {
        const Uint64 batchStart = SDL_GetPerformanceCounter();
        const std::vector<DrawItem>& batch = batches[next];
        bool done = true;
        SdlTextureWork work = batch.size() == 1 ? renderer.PrepareStep(batch.front(), done) : renderer.Prepare(batch);
        if (done) ++next;
        made.Sprites += work.Sprites;
        made.Texts += work.Texts;
        made.Ms += work.Ms;
        const Uint64 now = SDL_GetPerformanceCounter();
        longest = std::max(longest, static_cast<double>(now - batchStart));
        if (static_cast<double>(now - start) + longest > budgetTicks) break;
    }
    if (!Pending()) Clear();
    return made;
}

void SdlWarmUpQueue::Clear() {
    batches.clear();
    names.clear();
    next = 0;
}

} // namespace corvella
