/*
 * Checks how a loader rooted at an assets folder turns names into UI node trees, sprite files,
 * picture sizes, text and sound files, and what it logs when it cannot. The template tests build
 * trees under the engine's root and compare nodes and components with the JSON, while the lookup
 * tests compare paths, sizes or contents with the files in fixtures/assets. Failures come back as
 * null, an empty string, an empty list or no value, so the captured log is what tells a missing
 * resource from a refused name.
 */
#include "engine/ResourceLoader.h"

#include "base/Log.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace corvella {
namespace {

namespace fs = std::filesystem;

// fixtures/assets is a small assets folder; fixtures/secret.txt sits just outside it, where
// a name with ".." would reach.
std::string FixtureAssets() { return (fs::path(__FILE__).parent_path() / "fixtures" / "assets").string(); }

// The size check comes first because sizes are unsigned: for a 3-character text and a 5-character
// suffix the subtraction would wrap to a huge start, and compare throws when its start lies past
// the end.
bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

size_t CountLevel(const std::vector<LogLine>& lines, LogLevel level) {
    size_t count = 0;
    for (const LogLine& line : lines) count += line.Level == level ? 1 : 0;
    return count;
}

void ForEachNode(Node& node, const std::function<void(Node&)>& visit) {
    visit(node);
    for (size_t i = 0; i < node.ChildCount(); ++i) ForEachNode(*node.Child(i), visit);
}

class ResourceLoaderTest : public ::testing::Test {
protected:
    // A constructor's body runs after the members below are built, and a destructor's body before
    // they are torn down, so echo is off just for the test itself and the setting does not leak
    // into other suites.
    ResourceLoaderTest() { Log::SetEcho(false); }
    ~ResourceLoaderTest() override { Log::SetEcho(true); }

    LogCapture log;
    Engine engine{Services{}};
    ResourceLoader loader{FixtureAssets()};
};

TEST_F(ResourceLoaderTest, TemplateBuildsNestedNodesWithPlacementAndComponents) {
    const char* json = R"({
      "name": "Panel", "stretch": true, "size": [-20, -40],
      "children": [
        { "name": "Top", "anchor": "top", "pos": [0, -50, 2], "size": [200, 100], "scale": 2, "rotation": 15,
          "alpha": 0.5 },
        { "name": "Bar", "anchor": "top-left", "anchorMax": [1, 1], "size": [0, 110] },
        { "name": "Hidden", "active": false, "scale": [0.5, 3] },
        { "name": "Bottom", "anchorMin": [0, 0], "anchorMax": [1, 0], "size": [0, 150],
          "image": { "sprite": "GamePlay/bar", "color": "#10203040", "touchable": false, "preserveAspect": true,
                     "slice": [44, 120] },
          "children": [
            { "name": "BtnHint", "image": { "color": [255, 0, 51] },
              "button": { "onClick": 4, "interactable": false, "disabledColor": "#FF000080" },
              "children": [
                { "name": "Label", "text": { "file": "UI", "key": "GamePlay.Hint", "size": 24, "color": [0, 0, 0, 128],
                  "align": "left", "valign": "bottom", "bold": true, "shrink": true } } ] },
            { "name": "BtnPlain", "button": {}, "text": { "value": "Go" } }
          ] }
      ] })";
    Node* panel = ResourceLoader::InstantiateFromText(json, "Sample", engine.Root());
    ASSERT_NE(panel, nullptr);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().Text;
    EXPECT_EQ(panel->Parent(), &engine.Root());
    EXPECT_EQ(panel->Name(), "Panel");

    // Stretched with an inset: the parent's size plus "size".
    EXPECT_EQ(panel->RectSize(), (Vec2{700, 1240}));
    ASSERT_EQ(panel->ChildCount(), 4u);
    EXPECT_EQ(panel->Child(0)->Name(), "Top");
    EXPECT_EQ(panel->Child(3)->Name(), "Bottom");

    Node* top = panel->Find("Top");
    // The shorthand "top" puts both anchors on one point, the middle of the top edge; y counts
    // upwards, so 1 is the top.
    EXPECT_EQ(top->AnchorMin, (Vec2{0.5f, 1}));
    EXPECT_EQ(top->AnchorMax, (Vec2{0.5f, 1}));
    EXPECT_EQ(top->Position, (Vec3{0, -50, 2}));
    EXPECT_EQ(top->Size, (Vec2{200, 100}));
    // One number scales x and y together and leaves z at 1. Hidden, further down, gives two
    // numbers, one per axis, with the same z.
    EXPECT_EQ(top->Scale, (Vec3{2, 2, 1}));
    EXPECT_FLOAT_EQ(top->Rotation, 15);
    EXPECT_FLOAT_EQ(top->Alpha, 0.5f);
    // Canvas positions count from the centre: the panel's top edge is at 1240 / 2 = 620, and 620 -
    // 50 = 570.
    EXPECT_EQ(top->CanvasPosition(), (Vec2{0, 570})); // 50 below the panel's top edge

    // An explicit anchor refines the shorthand: a full-width bar along the top.
    Node* bar = panel->Find("Bar");
    // "top-left" puts both anchors at (0, 1), then "anchorMax" moves the second to (1, 1). The
    // anchors now span the panel's width but no height, so the rect is 700 + 0 wide and 0 + 110
    // high.
    EXPECT_EQ(bar->AnchorMin, (Vec2{0, 1}));
    EXPECT_EQ(bar->AnchorMax, (Vec2{1, 1}));
    EXPECT_EQ(bar->RectSize(), (Vec2{700, 110}));

    Node* hidden = panel->Find("Hidden");
    EXPECT_FALSE(hidden->IsActiveSelf());
    EXPECT_EQ(hidden->Scale, (Vec3{0.5f, 3, 1}));

    auto* barImage = panel->Find("Bottom")->GetComponent<Image>();
    ASSERT_NE(barImage, nullptr);
    EXPECT_EQ(barImage->Sprite, "GamePlay/bar");
    // Eight hex digits read as red, green, blue and alpha, two digits each; the disabled colour
    // below ends in 80, which is 128.
    EXPECT_EQ(barImage->Tint, Color::FromBytes(0x10, 0x20, 0x30, 0x40));
    EXPECT_FALSE(barImage->Touchable);
    EXPECT_TRUE(barImage->PreserveAspect);
    EXPECT_FLOAT_EQ(barImage->SliceBorder, 44);
    EXPECT_FLOAT_EQ(barImage->SliceSpan, 120);

    // A path steps down one child name at a time, starting from the panel's children and leaving
    // out the panel's own name.
    Node* hint = panel->Find("Bottom/BtnHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetComponent<Image>()->Tint, Color::FromBytes(255, 0, 51));
    EXPECT_TRUE(hint->GetComponent<Image>()->Touchable);
    auto* button = hint->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->OnClickIndex, 4);
    EXPECT_FALSE(button->Interactable);
    EXPECT_EQ(button->DisabledColor, Color::FromBytes(255, 0, 0, 128));

    auto* label = panel->Find("Bottom/BtnHint/Label")->GetComponent<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Value, ""); // a keyed text waits for its localised value
    EXPECT_EQ(label->LocalizationFile, "UI");
    EXPECT_EQ(label->LocalizationKey, "GamePlay.Hint");
    EXPECT_FLOAT_EQ(label->FontSize, 24);
    EXPECT_EQ(label->Tint, Color::FromBytes(0, 0, 0, 128));
    EXPECT_EQ(label->HorizontalAlign, TextAlign::Start);
    EXPECT_EQ(label->VerticalAlign, TextAlign::End);
    EXPECT_TRUE(label->Bold);
    EXPECT_TRUE(label->ShrinkToFit);

    // An empty "button" object is enough to add the component, and neither it nor the text brings
    // an image along.
    Node* plain = panel->Find("Bottom/BtnPlain");
    EXPECT_FALSE(plain->GetComponent<Button>()->OnClickIndex.has_value()); // bound to no index
    EXPECT_EQ(plain->GetComponent<Image>(), nullptr);
    EXPECT_EQ(plain->GetComponent<Text>()->Value, "Go");
    EXPECT_EQ(panel->Find("Bottom/BtnMissing"), nullptr);
}

// Each bad template must give null, leave the root without children and log something that tells
// which one failed. "Cut" stops in the middle of a child, so it also shows that no half-built
// parent stays attached.
TEST_F(ResourceLoaderTest, BrokenOrMissingTemplatesBuildNothingAndSayWhich) {
    struct Case {
        const char* Name;
        const char* Text; // null: load the template from the fixture assets by name
        const char* Expected;
    };
    const Case cases[] = {
        {"Malformed", nullptr, "Malformed"}, // a trailing comma and no closing brace
        {"ArrayRoot", nullptr, "ArrayRoot"}, // valid JSON, but not a node object
        {"Nope", nullptr, "missing UI template: Nope"},
        {"../Config", nullptr, "../Config"}, // UI/../Config.json exists, outside UI/
        {"Empty", "", "Empty"},
        {"Cut", R"({ "name": "Cut", "children": [ { "name": )", "Cut"},
        {"Number", "42", "Number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        log.Take();
        Node* built = c.Text ? ResourceLoader::InstantiateFromText(c.Text, c.Name, engine.Root())
                             : loader.Instantiate(c.Name, engine.Root());
        EXPECT_EQ(built, nullptr);
        EXPECT_EQ(engine.Root().ChildCount(), 0u);
        EXPECT_TRUE(log.Contains(c.Expected));
        EXPECT_GE(CountLevel(log.Lines(), LogLevel::Error) + CountLevel(log.Lines(), LogLevel::Warning), 1u);
    }
}

// A template is parsed once and kept: each build must still be a tree of its own, and a
// file rewritten, broken or removed during the run must be seen at the next build.
TEST_F(ResourceLoaderTest, AKeptTemplateBuildsFreshTreesAndFollowsItsFile) {
    // mkdtemp fills in the six X characters in place, so the pattern has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/corvella-templates-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "UI");
    const fs::path file = root / "UI" / "Card.json";
    // Each version gets its own modification time: a rewrite within one clock tick of the
    // file system would otherwise look unchanged when the size matches.
    int version = 0;
    auto write = [&](const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is written before
        // the time is set; a later close could stamp the file with the current time again.
        std::ofstream(file, std::ios::trunc) << text;
        fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(++version));
    };
    ResourceLoader kept(root.string());

    write(R"({ "name": "Card", "children": [ { "name": "Face", "pos": [1, 2] } ] })");
    Node* first = kept.Instantiate("Card", engine.Root());
    ASSERT_NE(first, nullptr);
    // One changed value and one added child: if the second build showed either, the trees would
    // share nodes with each other or with the kept template.
    first->Find("Face")->Position = {50, 60, 0};
    first->Find("Face")->AddChild("Extra");
    Node* second = kept.Instantiate("Card", engine.Root());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Find("Face")->Position, (Vec3{1, 2, 0})) << "a change to one tree leaks into the next";
    EXPECT_EQ(second->Find("Face")->ChildCount(), 0u);

    struct Step {
        const char* Text;     // null: the file is removed
        const char* Expected; // a child the next build has, or the error it logs
        bool Builds;
    };
    // The order matters: a valid version follows each failure, which shows that a broken or
    // removed file does not block later builds, and that the earlier tree is not served in its
    // place.
    const Step steps[] = {
        {R"({ "name": "Card", "children": [ { "name": "Back" } ] })", "Back", true},
        {R"({ "name": "Card", "children": [ )", "not valid JSON", false},
        {R"({ "name": "Card", "children": [ { "name": "Rank" } ] })", "Rank", true},
        {nullptr, "missing UI template: Card", false},
        {R"({ "name": "Card", "children": [ { "name": "Suit" } ] })", "Suit", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Expected);
        if (step.Text) write(step.Text);
        else fs::remove(file);
        log.Take();
        Node* built = kept.Instantiate("Card", engine.Root());
        ASSERT_EQ(built != nullptr, step.Builds);
        if (built) {
            EXPECT_NE(built->Find(step.Expected), nullptr);
            EXPECT_EQ(built->ChildCount(), 1u);
        } else {
            EXPECT_TRUE(log.Contains(step.Expected));
        }
    }
    fs::remove_all(root);
}

// A member of the wrong type is skipped on its own: the node and its components are still made,
// and the field keeps its default.
TEST_F(ResourceLoaderTest, MembersOfTheWrongTypeKeepDefaultsAndWarnWithTheNodePath) {
    Node* root = loader.Instantiate("WrongTypes", engine.Root());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "WrongTypes");
    ASSERT_EQ(root->ChildCount(), 2u); // the number among the children is skipped
    EXPECT_EQ(root->Find("Kids")->ChildCount(), 0u);

    Node* child = root->Find("Child");
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->IsActiveSelf());
    EXPECT_EQ(child->Position, (Vec3{}));
    EXPECT_EQ(child->Size, (Vec2{}));
    EXPECT_EQ(child->Scale, (Vec3{1, 1, 1}));
    EXPECT_EQ(child->AnchorMin, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(child->AnchorMax, (Vec2{0.5f, 0.5f}));
    auto* image = child->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Sprite, "");
    EXPECT_EQ(image->Tint, Color::White());
    EXPECT_TRUE(image->Touchable);
    EXPECT_FLOAT_EQ(image->SliceBorder, 0) << "corners wider than half the picture";
    auto* text = child->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Value, "");
    EXPECT_FLOAT_EQ(text->FontSize, 32);
    EXPECT_EQ(text->HorizontalAlign, TextAlign::Center);
    auto* button = child->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->OnClickIndex.has_value());
    EXPECT_EQ(button->DisabledColor, Button().DisabledColor);

    const std::vector<LogLine>& lines = log.Lines();
    // The checks below tell apart 15 messages: 13 for members of Child, one for the root and one
    // for Kids. The exact count also covers the sixteenth, which they do not single out.
    EXPECT_EQ(CountLevel(lines, LogLevel::Warning), 16u) << "one warning per bad member";
    EXPECT_EQ(CountLevel(lines, LogLevel::Warning), lines.size());
    for (const char* member :
         {"\"pos\"", "\"size\"", "\"active\"", "\"scale\"", "\"anchor\"", "\"sprite\"", "\"color\"", "\"touchable\"",
          "\"slice\"", "\"value\"", "\"align\"", "\"onClick\"", "\"disabledColor\""}) {
        // The prefix holds the template's name and then the node's path from the template's root,
        // so a warning leads to one place in one file.
        EXPECT_TRUE(log.Contains(std::string("UI template WrongTypes: node \"WrongTypes/Child\": ") + member))
            << member;
    }
    EXPECT_TRUE(log.Contains("node \"WrongTypes\": \"children[1]\""));
    EXPECT_TRUE(log.Contains("node \"WrongTypes/Kids\": \"children\""));
    EXPECT_FALSE(log.Contains("futureMember")); // unknown members are silently ignored
}

// The blocks share one loader, so their order matters: the log and the remembered misses carry
// over from one to the next until they are cleared.
TEST_F(ResourceLoaderTest, SpritesPreferSvgAndListOneFolderLevel) {
    EXPECT_TRUE(EndsWith(loader.SpriteFile("Test/both"), "/Sprites/Test/both.svg"));
    EXPECT_TRUE(EndsWith(loader.SpriteFile("Test/only_png"), "/Sprites/Test/only_png.png"));
    EXPECT_TRUE(loader.HasSprite("Test/Sub/deep"));

    EXPECT_EQ(loader.SpriteFile("Test/none"), "");
    EXPECT_FALSE(loader.HasSprite("Test/none"));
    // SpriteFile and HasSprite have both asked for the same missing name by now, yet just one line
    // may be logged.
    size_t misses = 0;
    for (const LogLine& line : log.Lines()) misses += line.Text == "missing sprite: Test/none" ? 1 : 0;
    EXPECT_EQ(misses, 1u) << "a miss is remembered, not looked up and logged again";

    // A file on its way is missing without a word, and found once it has landed.
    const std::string none = FixtureAssets() + "/Sprites/Test/none.png";
    // The callback is given a candidate's full path, hence the comparison with the path built
    // above. It captures a local by reference while the loader outlives the test body, so it has
    // to be cleared again below.
    loader.SetArriving([&](std::string_view file) { return file == none; });
    // Without this, the miss remembered above could keep the lookup quiet, and the check for
    // silence would pass for the wrong reason.
    loader.ForgetMissing();
    log.Take();
    EXPECT_EQ(loader.SpriteFile("Test/none"), "");
    EXPECT_FALSE(log.Contains("missing sprite"));
    EXPECT_EQ(loader.SpriteFile("Test/not_coming"), "");
    EXPECT_TRUE(log.Contains("missing sprite: Test/not_coming"));
    loader.SetArriving(nullptr);

    // Both resolve to real files when the ".." is followed.
    EXPECT_EQ(loader.SpriteFile("../Sprites/Test/both"), "");
    EXPECT_EQ(loader.SpriteFile("Test/../Test/both"), "");

    // Sorted names without extensions: "both" appears once for its two files, and Test/Sub/deep is
    // left out because it lies one level further down.
    const std::vector<std::string> expected = {"Test/bad", "Test/both", "Test/half", "Test/only_png", "Test/viewbox"};
    EXPECT_EQ(loader.SpritesUnder("Test"), expected);
    EXPECT_EQ(loader.SpritesUnder("Test/"), expected);
    EXPECT_EQ(loader.SpritesUnder("Test/Sub"), std::vector<std::string>{"Test/Sub/deep"});
    EXPECT_TRUE(loader.SpritesUnder("Missing").empty());
    EXPECT_TRUE(loader.SpritesUnder("../Sprites/Test").empty());
}

TEST_F(ResourceLoaderTest, NativeSizeComesFromThePngHeaderOrTheSvgRoot) {
    struct Case {
        const char* Sprite;
        std::optional<Vec2> Size;
    };
    const Case cases[] = {
        {"Test/only_png", Vec2{3, 5}},
        {"Test/both", Vec2{40, 24}},     // the SVG ("40px" by "24"), not the 7 × 7 PNG next to it
        {"Test/viewbox", Vec2{92, 128}}, // a percentage width gives way to the view box
        {"Test/half", Vec2{46, 64}},     // one length keeps the view box's proportions
        {"Test/bad", std::nullopt},      // a ".png" that is not one
        {"Test/none", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sprite);
        EXPECT_EQ(loader.SpriteNativeSize(c.Sprite), c.Size);
    }
}

// Takes ints because a value such as 0xFF may not fit a char inside braces, and appends one by one
// so that zero bytes do not end the string.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes += static_cast<char>(value);
    return bytes;
}

std::string FixtureBytes(const std::string& file) {
    std::ifstream in(fs::path(FixtureAssets()) / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A JPEG's start, a JFIF segment, a Huffman table segment (whose bytes would read as a
// 2 × 1 frame), fill bytes and a 64 × 48 baseline frame.
const std::string jpeg64x48 =
    Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00,
           0x01, 0x00, 0x00, 0xFF, 0xC4, 0x00, 0x08, 0x08, 0x00, 0x01, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0xC0, 0x00,
           0x11, 0x08, 0x00, 0x30, 0x00, 0x40, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01});

// HasSprite and SpriteNativeSize look in memory before they look for files, but SpriteFile and
// SpritesUnder speak of files alone. An empty SpriteFile therefore does not mean that the sprite
// is missing.
TEST_F(ResourceLoaderTest, MemorySpritesComeBeforeFilesAndGoWhenRemovedOrReplaced) {
    const std::string png = FixtureBytes("Sprites/Test/only_png.png");
    ASSERT_FALSE(png.empty());
    loader.AddMemorySprite("NativeAd/7_icon", png);
    EXPECT_TRUE(loader.HasSprite("NativeAd/7_icon"));
    EXPECT_EQ(loader.SpriteFile("NativeAd/7_icon"), "");
    EXPECT_EQ(loader.SpriteNativeSize("NativeAd/7_icon"), (Vec2{3, 5}));
    EXPECT_TRUE(loader.SpritesUnder("NativeAd").empty()) << "the listing is of files";
    EXPECT_FALSE(log.Contains("missing sprite")) << "a memory sprite is not looked for as a file";

    // The weak pointer watches the bytes without keeping them alive: if it is still valid after
    // this statement the loader holds them, and once expired the loader has let go.
    std::weak_ptr<const std::string> held = loader.MemorySprite("NativeAd/7_icon");
    ASSERT_FALSE(held.expired());
    EXPECT_EQ(*held.lock(), png);
    loader.AddMemorySprite("NativeAd/7_icon", jpeg64x48);
    EXPECT_TRUE(held.expired()) << "a replacement lets the old bytes go";
    EXPECT_EQ(loader.SpriteNativeSize("NativeAd/7_icon"), (Vec2{64, 48}));
    held = loader.MemorySprite("NativeAd/7_icon");
    loader.RemoveMemorySprite("NativeAd/7_icon");
    loader.RemoveMemorySprite("NativeAd/7_icon");
    EXPECT_TRUE(held.expired());
    EXPECT_FALSE(loader.MemorySprite("NativeAd/7_icon"));
    EXPECT_EQ(loader.MemorySpriteCount(), 0u);

    // Bytes in memory stand in for a file of the same name until they go.
    loader.AddMemorySprite("Test/only_png", jpeg64x48);
    EXPECT_EQ(loader.SpriteNativeSize("Test/only_png"), (Vec2{64, 48}));
    loader.RemoveMemorySprite("Test/only_png");
    EXPECT_EQ(loader.SpriteNativeSize("Test/only_png"), (Vec2{3, 5}));
    EXPECT_TRUE(EndsWith(loader.SpriteFile("Test/only_png"), "/Sprites/Test/only_png.png"));

    loader.AddMemorySprite("", png);
    EXPECT_EQ(loader.MemorySpriteCount(), 0u);
    EXPECT_TRUE(log.Contains("refused a memory sprite without a name"));
}

// The cases reuse one sprite name, so each replaces the bytes of the one before, and a size left
// over from an earlier case would show up as a wrong answer.
TEST_F(ResourceLoaderTest, MemorySpriteSizesComeFromPngAndJpegHeaders) {
    const std::string png = FixtureBytes("Sprites/Test/only_png.png");
    std::string progressive = jpeg64x48;
    // Just the frame's marker byte changes, so a progressive picture has to give the same 64 × 48
    // as the baseline one.
    progressive[32] = static_cast<char>(0xC2);
    struct Case {
        const char* Name;
        std::string Bytes;
        std::optional<Vec2> Size;
    };
    // The cuts fall just before a number that is needed: a PNG's height starts at byte 20, after 8
    // bytes of signature, 8 of chunk header and 4 of width, while 38 bytes of this JPEG end
    // between the frame's height and its width. Damaged input must give no size rather than a
    // guess.
    const Case cases[] = {
        {"png", png, Vec2{3, 5}},
        {"baseline jpeg after other segments", jpeg64x48, Vec2{64, 48}},
        {"progressive jpeg", progressive, Vec2{64, 48}},
        {"png cut inside its header", png.substr(0, 20), std::nullopt},
        {"jpeg cut inside its frame", jpeg64x48.substr(0, 38), std::nullopt},
        {"jpeg whose data starts before a frame", Bytes({0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 0, 0, 0, 0, 0, 0}),
         std::nullopt},
        {"jpeg segment shorter than its length field", Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01}), std::nullopt},
        {"gif", "GIF89a\x01\x00\x01\x00", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        loader.AddMemorySprite("NativeAd/1_image0", c.Bytes);
        EXPECT_EQ(loader.SpriteNativeSize("NativeAd/1_image0"), c.Size);
    }
}

TEST_F(ResourceLoaderTest, TextResourcesTryExtensionsAndStayInsideTheAssets) {
    struct Found {
        const char* Name;
        const char* Bytes;
    };
    const Found found[] = {
        {"BillingMode", "Google"},
        {"SaveData/Draw1/13", "line one\r\nline two\r\n"}, // bytes as stored, line ends kept
        {"Config", "{\"Draw\": 3}\n"},
    };
    for (const Found& f : found) {
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(loader.LoadText(f.Name), std::optional<std::string>(f.Bytes));
    }

    EXPECT_EQ(loader.LoadText("Nope"), std::nullopt);
    EXPECT_TRUE(log.Contains("missing text resource: Nope"));
    EXPECT_EQ(loader.LoadText("SaveData"), std::nullopt); // a folder is no text

    // A plain climb, one behind a real folder, one with a backslash, an absolute path and an empty
    // name. The absolute one matters because joining a folder and an absolute path with
    // std::filesystem drops the folder.
    for (const char* name : {"../secret", "SaveData/../../secret", "..\\secret", "/etc/hostname", ""}) {
        SCOPED_TRACE(name);
        log.Take();
        EXPECT_EQ(loader.LoadText(name), std::nullopt);
        EXPECT_TRUE(log.Contains("refused"));
    }
}

TEST_F(ResourceLoaderTest, AudioClipsPreferWav) {
    EXPECT_TRUE(EndsWith(loader.AudioClipFile("Sound/click"), "/Sound/click.wav"));
    EXPECT_TRUE(EndsWith(loader.AudioClipFile("Sound/put"), "/Sound/put.ogg"));
    EXPECT_EQ(loader.AudioClipFile("Sound/none"), "");
    // This path leads back into the assets folder and still finds nothing: a name is judged as
    // written, not by where it ends up.
    EXPECT_EQ(loader.AudioClipFile("../assets/Sound/click"), "");
}

} // namespace

} // namespace corvella
