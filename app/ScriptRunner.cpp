#include "app/ScriptRunner.h"

#include "app/NodeLookup.h"
#include "app/Presenter.h"
#include "base/Log.h"
#include "core/TableAutomation.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "shell/PanelManager.h"

#include <cmath>
#include <iostream>
#include <vector>

namespace corvella {

using nlohmann::json;

namespace {

json Fail(const std::string& error) { return {{"ok", false}, {"error", error}}; }
json Ok() { return {{"ok", true}}; }

std::optional<std::string> StringField(const json& command, const char* name) {
    auto it = command.find(name);
    if (it == command.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<double> NumberField(const json& command, const char* name) {
    auto it = command.find(name);
    if (it == command.end() || !it->is_number()) return std::nullopt;
    double value = it->get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

ScriptRunner::ScriptRunner(Application& application, Presenter* framePresenter, double frameDt, bool everyFrame,
                           std::unique_ptr<LogCapture> startLog)
    : app(application), presenter(framePresenter), dt(frameDt), renderEveryFrame(everyFrame),
      log(startLog ? std::move(startLog) : std::make_unique<LogCapture>()) {
    if (GamePlay* table = app.Table()) {
        CardPoint = [table](const std::string& card) { return TableAutomation::CardPoint(*table, card); };
        PileDropPoint = [table](int pile) { return TableAutomation::PileDropPoint(*table, pile); };
    }
    // The off-screen frame turns as a phone does when the game locks an orientation: the
    // screen takes the other shape at the end of the frame that asked, so the next command
    // finds the turned layout.
    // The request is shared with the screen, so either may go first.
    if (Screen* screen = app.Services().Display.get()) {
        screen->OnOrientationRequest = [request = requestedOrientation](ScreenOrientation orientation) {
            *request = orientation;
        };
    }
}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::TurnToRequestedOrientation() {
    Screen* screen = app.Services().Display.get();
    if (!screen || !*requestedOrientation) return;
    const ScreenOrientation wanted = **requestedOrientation;
    requestedOrientation->reset();
    const bool portrait = wanted == ScreenOrientation::Portrait || wanted == ScreenOrientation::PortraitUpsideDown;
    const bool landscape = wanted == ScreenOrientation::LandscapeLeft || wanted == ScreenOrientation::LandscapeRight;
    const int width = screen->Width();
    const int height = screen->Height();
    if ((portrait && width > height) || (landscape && height > width)) {
        if (presenter) presenter->Resize(height, width);
        app.Resize(height, width);
    }
}

void ScriptRunner::RunFrame() {
    if (!renderEveryFrame || !presenter) {
        app.Frame(dt);
    } else {
        app.Frame(dt, [this] {
            frameList.Build(app.GetEngine().Root(), app.GetEngine().GetCanvas());
            presenter->Draw(frameList);
            presenter->Show();
        });
    }
    virtualTime += dt;
    TurnToRequestedOrientation();
}

void ScriptRunner::RunFor(double seconds) {
    // Frames of the fixed dt until that much time has passed (a tiny slack absorbs rounding).
    double end = virtualTime + seconds;
    while (virtualTime + dt * 1e-6 < end) RunFrame();
}

Node* ScriptRunner::ResolveNode(const std::string& path, std::string& error) const {
    std::vector<Node*> matches = ActiveNodesAt(app.GetEngine().Root(), path);
    if (matches.empty()) {
        error = "no active node at '" + path + "'";
        return nullptr;
    }
    if (matches.size() > 1) {
        error = "'" + path + "' names " + std::to_string(matches.size()) + " active nodes; give more of its path";
        return nullptr;
    }
    return matches.front();
}

std::optional<Vec2> ScriptRunner::BackgroundPoint() const {
    Engine& engine = app.GetEngine();
    Node* background = app.Scene() ? app.Scene()->FindDescendant("BackGroundImage") : nullptr;
    if (!background) return std::nullopt;
    // The first point of a coarse grid where nothing lies over the table background.
    int width = engine.GetCanvas().ScreenWidth();
    int height = engine.GetCanvas().ScreenHeight();
    for (int gy = 1; gy < 24; ++gy) {
        for (int gx = 1; gx < 16; ++gx) {
            Vec2 point{static_cast<float>(width * gx) / 16.0f, static_cast<float>(height * gy) / 24.0f};
            if (engine.Input().HitTest(point) == background) return point;
        }
    }
    return std::nullopt;
}

void ScriptRunner::TapAt(Vec2 pixels) {
    PointerInput& input = app.GetEngine().Input();
    input.QueuePointer(PointerPhase::Down, pixels);
    input.QueuePointer(PointerPhase::Up, pixels);
}

void ScriptRunner::DragBetween(Vec2 from, Vec2 to) {
    // Down, then moves spread over a few frames as a finger would, then up at the target.
    PointerInput& input = app.GetEngine().Input();
    constexpr int Steps = 8;
    input.QueuePointer(PointerPhase::Down, from);
    RunFrame();
    for (int i = 1; i <= Steps; ++i) {
        float t = static_cast<float>(i) / Steps;
        input.QueuePointer(PointerPhase::Move, from + (to - from) * t);
        RunFrame();
    }
    input.QueuePointer(PointerPhase::Up, to);
}

json ScriptRunner::Execute(const json& command, bool& fatal) {
    fatal = false;
    if (!command.is_object()) {
        fatal = true;
        return Fail("a command must be a JSON object");
    }
    std::optional<std::string> name = StringField(command, "cmd");
    if (!name) {
        fatal = true;
        return Fail("a command needs \"cmd\"");
    }
    const std::string& cmd = *name;
    Engine& engine = app.GetEngine();

    if (cmd == "step") {
        std::optional<double> seconds = NumberField(command, "seconds");
        if (!seconds || *seconds < 0 || *seconds > 86400) return Fail("step needs \"seconds\" (0..86400)");
        RunFor(*seconds);
        return Ok();
    }
    if (cmd == "frames") {
        std::optional<double> n = NumberField(command, "n");
        if (!n || *n < 0 || *n > 10'000'000 || std::floor(*n) != *n) return Fail("frames needs a whole \"n\"");
        for (int i = 0; i < static_cast<int>(*n); ++i) RunFrame();
        return Ok();
    }

    json answer = Ok();
    if (cmd == "tap") {
        std::optional<std::string> path = StringField(command, "node");
        if (!path) return Fail("tap needs \"node\"");
        std::string error;
        Node* node = ResolveNode(*path, error);
        if (!node) return Fail(error);
        TapAt(PixelCentre(*node));
    } else if (cmd == "click") {
        std::optional<std::string> panelName = StringField(command, "panel");
        std::optional<double> index = NumberField(command, "index");
        if (!panelName || !index) return Fail("click needs \"panel\" and \"index\"");
        std::string error;
        Node* panel = ResolveNode(*panelName, error);
        if (!panel) return Fail(error);
        Node* target = ActiveButton(*panel, static_cast<int>(*index));
        if (!target) return Fail("panel '" + *panelName + "' has no active button bound to " + std::to_string(static_cast<int>(*index)));
        TapAt(PixelCentre(*target));
    } else if (cmd == "card") {
        std::optional<std::string> card = StringField(command, "card");
        std::optional<std::string> action = StringField(command, "action");
        if (!card || !action) return Fail("card needs \"card\" and \"action\"");
        std::optional<Vec2> point = CardPoint ? CardPoint(*card) : std::nullopt;
        if (!point) return Fail("card '" + *card + "' is not on the table");
        if (*action == "tap") TapAt(*point);
        else if (*action == "press") engine.Input().QueuePointer(PointerPhase::Down, *point);
        else if (*action == "release") engine.Input().QueuePointer(PointerPhase::Up, *point);
        else return Fail("card action must be tap, press or release");
    } else if (cmd == "drag") {
        std::optional<std::string> card = StringField(command, "card");
        auto to = command.find("to");
        if (!card || to == command.end() || !to->is_object()) return Fail("drag needs \"card\" and \"to\"");
        std::optional<Vec2> from = CardPoint ? CardPoint(*card) : std::nullopt;
        if (!from) return Fail("card '" + *card + "' is not on the table");
        std::optional<Vec2> target;
        if (std::optional<double> pile = NumberField(*to, "pile")) {
            target = PileDropPoint ? PileDropPoint(static_cast<int>(*pile)) : std::nullopt;
            if (!target) return Fail("no pile " + std::to_string(static_cast<int>(*pile)) + " on the table");
        } else {
            std::optional<double> x = NumberField(*to, "x");
            std::optional<double> y = NumberField(*to, "y");
            if (!x || !y) return Fail("drag \"to\" needs \"pile\" or \"x\" and \"y\"");
            target = engine.GetCanvas().LayoutToPixels({static_cast<float>(*x), static_cast<float>(*y)});
        }
        DragBetween(*from, *target);
    } else if (cmd == "pointer") {
        std::optional<std::string> phase = StringField(command, "phase");
        std::optional<double> x = NumberField(command, "x");
        std::optional<double> y = NumberField(command, "y");
        if (!phase || !x || !y) return Fail("pointer needs \"phase\", \"x\" and \"y\"");
        Vec2 pixels{static_cast<float>(*x), static_cast<float>(*y)};
        if (*phase == "down") engine.Input().QueuePointer(PointerPhase::Down, pixels);
        else if (*phase == "move") engine.Input().QueuePointer(PointerPhase::Move, pixels);
        else if (*phase == "up") engine.Input().QueuePointer(PointerPhase::Up, pixels);
        else return Fail("pointer phase must be down, move or up");
    } else if (cmd == "double_tap_background") {
        std::optional<Vec2> point = BackgroundPoint();
        if (!point) return Fail("no free spot of the table background to tap");
        TapAt(*point);
        RunFor(0.1);
        TapAt(*point);
    } else if (cmd == "back") {
        engine.Input().QueueBack();
    } else if (cmd == "resize") {
        std::optional<double> width = NumberField(command, "width");
        std::optional<double> height = NumberField(command, "height");
        if (!width || !height || *width < 64 || *height < 64 || *width > 16384 || *height > 16384)
            return Fail("resize needs \"width\" and \"height\" in pixels (64..16384)");
        int w = static_cast<int>(*width);
        int h = static_cast<int>(*height);
        if (presenter) presenter->Resize(w, h);
        app.Resize(w, h);
    } else if (cmd == "pause") {
        app.Pause();
    } else if (cmd == "resume") {
        app.Resume();
    } else if (cmd == "quit") {
        app.Quit();
        quit = true;
        return Ok();
    } else if (cmd == "state") {
        answer["state"] = State();
    } else if (cmd == "screenshot") {
        std::optional<std::string> path = StringField(command, "path");
        if (!path || path->empty()) return Fail("screenshot needs \"path\"");
        answer = Screenshot(*path);
    } else {
        fatal = true;
        return Fail("unknown command '" + cmd + "'");
    }
    RunFrame();
    return answer;
}

json ScriptRunner::State() {
    json state;
    state["time"] = {{"virtual", virtualTime}, {"sync", false}, {"now", nullptr}};
    state["panels"] = json::array();

    json texts = json::object();
    json buttons = json::object();
    if (Node* scene = app.Scene()) {
        for (const char* name : {"ScoreText", "StepText", "TimeText", "HintText"}) {
            Node* node = scene->FindDescendant(name);
            const Text* text = node ? node->GetComponent<Text>() : nullptr;
            if (text) texts[name] = node->IsActiveInHierarchy() ? text->Value : "";
        }
        std::vector<Node*> stack{scene};
        while (!stack.empty()) {
            Node* node = stack.back();
            stack.pop_back();
            if (const Button* button = node->GetComponent<Button>()) {
                buttons[node->Name()] = {{"interactable", button->Interactable},
                                         {"visible", node->IsActiveInHierarchy()}};
            }
            for (size_t i = 0; i < node->ChildCount(); ++i) stack.push_back(node->Child(i));
        }
    }
    for (const auto& [path, value] : PanelManager::VisibleTexts()) texts[path] = value;
    state["texts"] = texts;
    state["buttons"] = buttons;

    for (const auto& [name, provider] : app.StateProviders()) state[name] = provider();

    json lines = json::array();
    for (const LogLine& line : log->Take()) lines.push_back({{"level", Log::LevelName(line.Level)}, {"text", line.Text}});
    state["log"] = lines;
    return state;
}

json ScriptRunner::Screenshot(const std::string& path) {
    if (!presenter) return Fail("this run has no renderer for screenshots");
    frameList.Build(app.GetEngine().Root(), app.GetEngine().GetCanvas());
    presenter->Draw(frameList);
    std::string error;
    if (!presenter->SaveScreenshot(path, error)) return Fail(error);
    return {{"ok", true}, {"path", path}};
}

ScriptEnd ScriptRunner::Run(std::istream& input, std::ostream& output) {
    std::string line;
    size_t lineNumber = 0;
    while (!quit && std::getline(input, line)) {
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        json command = json::parse(line, nullptr, /*allow_exceptions=*/false);
        bool fatal = command.is_discarded();
        json answer = fatal ? Fail("line " + std::to_string(lineNumber) + " is not JSON") : Execute(command, fatal);
        output << answer.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        output.flush();
        if (fatal) {
            std::cerr << "corvella: script line " << lineNumber << ": " << answer.value("error", "bad command") << '\n';
            return ScriptEnd::BadScript;
        }
    }
    return quit ? ScriptEnd::Quit : ScriptEnd::EndOfInput;
}

} // namespace corvella
