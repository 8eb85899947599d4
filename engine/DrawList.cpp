/*
 * Flattens the node tree into a list of draw items in screen pixels, back to front, and digests
 * that list into a signature. Build gathers the scale goals of the running tweens, then Visit
 * walks the tree depth first, handing the accumulated alpha and raster scale down to the children.
 * The signature is taken last, from the finished items. Items point into the Image and Text
 * components rather than copying them, so a list must not be read after those components change or
 * go.
 */
#include "engine/DrawList.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

namespace corvella {

namespace {

// A tween from nothing would ask for textures without bound; its first frames are specks.
constexpr float MaxRasterScale = 64;
// Past its end a tween's texture is enlarged by at most this much before it is made again.
constexpr float MinRasterScale = 0.8f;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

struct Placement {
    Vec2 Center;
    Vec2 Size;
    float Rotation;
    float VerticalScale; // canvas pixels per layout unit along the node's y axis
};

// The centre is the node's local origin carried to the canvas and then to pixels. Size keeps the
// sign of the scale, so a flip survives, while VerticalScale drops it because font and border
// sizes must stay positive: a y scale of -1.5 at 2 pixels per unit gives 3.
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

namespace {

// FNV-1a over the bytes of what an item shows.
class Digest {
public:
    void Add(const void* data, size_t size) {
        // Unsigned bytes, so that values above 127 are not sign-extended into the upper bits of
        // the hash.
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of the value, so T must be a plain type without padding or pointers;
    // otherwise equal values could give different digests.
    template <class T>
    void AddValue(const T& plain) {
        Add(&plain, sizeof plain);
    }
    // The length goes in first, so that "ab" then "c" differs from "a" then "bc".
    void AddText(const std::string& text) {
        AddValue(text.size());
        Add(text.data(), text.size());
    }
    uint64_t Value() const { return value; }

private:
    uint64_t value = 14695981039346656037ull;
};

// A new DrawItem field that changes the picture must be added here too. RasterScale is not
// digested, so a change in it alone leaves the signature as it was.
uint64_t SignatureOf(const std::vector<DrawItem>& items) {
    Digest digest;
    digest.AddValue(items.size());
    for (const DrawItem& item : items) {
        digest.AddValue(item.Type);
        const float numbers[] = {item.Center.x, item.Center.y,   item.Size.x,      item.Size.y,
                                 item.Rotation, item.Tint.r,     item.Tint.g,      item.Tint.b,
                                 item.Tint.a,   item.FontPixels, item.SliceBorder, item.SliceShare};
        digest.Add(numbers, sizeof numbers);
        digest.AddValue(item.PreserveAspect);
        if (item.Sprite) digest.AddText(*item.Sprite);
        if (item.Label) {
            const Text& label = *item.Label;
            digest.AddText(label.Value);
            digest.AddValue(label.Bold);
            digest.AddValue(label.ShrinkToFit);
            digest.AddValue(label.HorizontalAlign);
            digest.AddValue(label.VerticalAlign);
        }
    }
    return digest.Value();
}

} // namespace

void DrawList::Build(const Node& root, const Canvas& canvas, const Tweens* tweens) {
    items.clear();
    goals.clear();
    if (tweens) {
        for (const Tweens::ScaleGoal& goal : tweens->ScaleGoals())
            goals.push_back({goal.Target, std::max(std::abs(goal.To.x), std::abs(goal.To.y))});
    }
    Visit(root, canvas, 1.0f, 1.0f);
    signature = SignatureOf(items);
}

float DrawList::GrowthLeft(const Node& node) const {
    for (const ScaleGoalView& goal : goals) {
        if (goal.Id != node.Id()) continue;
        // A shrink to nothing keeps the textures of its start.
        if (goal.To < 1e-3f) return 1;
        const float now = std::max(std::abs(node.Scale.x), std::abs(node.Scale.y));
        // From nothing the first frames are specks: the end size is what the texture is
        // for. An overshoot past the end (a dialog's spring) is drawn a little enlarged.
        return std::clamp(goal.To / std::max(now, 1.0f / MaxRasterScale), MinRasterScale, MaxRasterScale);
    }
    return 1;
}

// Each early return drops the whole subtree, not just this node. The raster scale is clamped again
// after multiplying because nested growths compound: 10 inside 10 would ask for 100 and gets 64.
void DrawList::Visit(const Node& node, const Canvas& canvas, float parentAlpha, float parentRasterScale) {
    if (!node.IsActiveSelf() || node.IsDestroyed()) return;
    float alpha = parentAlpha * node.Alpha;
    if (alpha <= 0) return;
    const float rasterScale =
        goals.empty() ? 1.0f : std::clamp(parentRasterScale * GrowthLeft(node), MinRasterScale, MaxRasterScale);

    bool hasImage = false;
    const Text* label = nullptr;
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        const Component* component = node.ComponentAt(i);
        if (!component->Enabled) continue;
        // Nothing has been added for this node yet, so leaving here hides it completely. A
        // disabled component was skipped above and cannot hold the node back.
        if (!component->ReadyToDraw()) return;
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
            // An image tinted fully transparent adds no item, yet the walk goes on: the tint's
            // alpha is not part of what the children inherit.
            if (tint.a > 0) {
                DrawItem item;
                item.Type = image->Sprite.empty() ? DrawItem::Kind::Solid : DrawItem::Kind::Sprite;
                item.Center = place.Center;
                item.Size = place.Size;
                item.Rotation = place.Rotation;
                item.Tint = tint;
                item.Sprite = &image->Sprite;
                item.PreserveAspect = image->PreserveAspect;
                item.RasterScale = rasterScale;
                // The span must exceed both corners together, or no middle would be left to
                // stretch; the picture is then stretched whole. A border of 24 in a span of 100 at
                // 2 pixels per unit gives a 48 pixel corner and a share of 0.24.
                if (image->SliceBorder > 0 && image->SliceSpan > 2 * image->SliceBorder) {
                    item.SliceBorder = image->SliceBorder * place.VerticalScale;
                    item.SliceShare = image->SliceBorder / image->SliceSpan;
                }
                items.push_back(item);
            }
        }
        // Added after the image, so a node's text lies over its own picture. The button's tint
        // does not reach it.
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
                item.RasterScale = rasterScale;
                items.push_back(item);
            }
        }
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) Visit(*node.Child(i), canvas, alpha, rasterScale);
}

} // namespace corvella
