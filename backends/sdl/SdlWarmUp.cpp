#include "backends/sdl/SdlWarmUp.h"

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Node.h"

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

} // namespace corvella
