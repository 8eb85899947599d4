#include "engine/DrawList.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Node.h"

namespace corvella {

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

struct Placement {
    Vec2 Center;
    Vec2 Size;
    float Rotation;
    float VerticalScale; // canvas pixels per layout unit along the node's y axis
};

Placement Place(const Node& node, const Transform2D& toCanvas, const Canvas& canvas) {
    Vec2 rect = node.RectSize();
    Vec2 axisScale = toCanvas.Scale();
    float pixels = canvas.ScaleFactor();
    return {canvas.LayoutToPixels(toCanvas.Apply({0, 0})),
            {rect.x * axisScale.x * pixels, rect.y * axisScale.y * pixels},
            -toCanvas.RotationDegrees(),
            std::abs(axisScale.y) * pixels};
}

} // namespace

void DrawList::Build(const Node& root, const Canvas& canvas) {
    items.clear();
    Visit(root, canvas, 1.0f);
}

void DrawList::Visit(const Node& node, const Canvas& canvas, float parentAlpha) {
    if (!node.IsActiveSelf() || node.IsDestroyed()) return;
    float alpha = parentAlpha * node.Alpha;
    if (alpha <= 0) return;

    bool hasImage = false;
    const Text* label = nullptr;
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        const Component* component = node.ComponentAt(i);
        if (!component->Enabled) continue;
        if (dynamic_cast<const Image*>(component)) hasImage = true;
        if (auto* text = dynamic_cast<const Text*>(component); text && !text->Value.empty()) label = text;
    }

    if (hasImage || label) {
        Transform2D toCanvas = node.CanvasTransform();
        Placement place = Place(node, toCanvas, canvas);
        if (hasImage) {
            const Image* image = node.GetComponent<Image>();
            Color tint = image->Tint;
            if (const Button* button = node.GetComponent<Button>(); button && button->Enabled)
                tint = Multiply(tint, button->CurrentTint());
            tint.a *= alpha;
            if (tint.a > 0) {
                DrawItem item;
                item.Type = image->Sprite.empty() ? DrawItem::Kind::Solid : DrawItem::Kind::Sprite;
                item.Center = place.Center;
                item.Size = place.Size;
                item.Rotation = place.Rotation;
                item.Tint = tint;
                item.Sprite = &image->Sprite;
                item.PreserveAspect = image->PreserveAspect;
                items.push_back(item);
            }
        }
        if (label) {
            Color tint = label->Tint;
            tint.a *= alpha;
            if (tint.a > 0) {
                DrawItem item;
                item.Type = DrawItem::Kind::Text;
                item.Center = place.Center;
                item.Size = place.Size;
                item.Rotation = place.Rotation;
                item.Tint = tint;
                item.Label = label;
                item.FontPixels = label->FontSize * place.VerticalScale;
                items.push_back(item);
            }
        }
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) Visit(*node.Child(i), canvas, alpha);
}

} // namespace corvella
