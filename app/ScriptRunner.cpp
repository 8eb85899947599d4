/*
 * Plays a script against the game: Run reads a line, Execute finds its handler in a table, and the
 * handler's JSON answer goes out before the next line is read. Handlers mostly queue input stamped
 * with the virtual time; the game sees it in the next RunFrame, which Execute adds after commands
 * marked for it. RunFrame is also what moves virtualTime on, by a fixed dt. A refused command
 * leaves the script running, while a line that is no known command ends it. Stop signals and the
 * game's own quit are checked between lines and between the frames of longer waits.
 */
#include "app/ScriptRunner.h"

#include "app/CommandFields.h"
#include "app/NodeLookup.h"
#include "app/Presenter.h"
#include "app/ScriptLine.h"
#include "base/Log.h"
#include "core/TableAutomation.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/KeyPress.h"
#include "engine/Text.h"
#include "shell/PanelManager.h"

#include <iostream>
#include <unordered_map>
#include <vector>

namespace corvella {

using nlohmann::json;

namespace {

// Both answer shapes carry "ok", so a script's driver can test that one member; a failed answer
// adds the reason as "error".
json Fail(const std::string& error) { return {{"ok", false}, {"error", error}}; }
json Ok() { return {{"ok", true}}; }

// The save-all step ran but what it wrote did not all reach durable storage (the log says why).
constexpr const char* NotSaved = "the game was not saved: its store cannot be written (see the log)";

// Positions, in pixels or layout units: far beyond the largest screen (16384 pixels), and still held
// by a float to a sixteenth of a pixel.
constexpr double PositionReach = 1'000'000;

} // namespace

// A capture handed in as startLog is taken over, so lines it already holds can still be reported
// by `state`; without one, capturing starts here. When the application has no table, CardPoint and
// PileDropPoint stay empty and the card commands test for that before calling them. Otherwise both
// hold a plain pointer to the table, which must outlive their use.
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
        // The callback just records the wish, because it can come in the middle of a frame; of
        // several requests in one frame the last one counts.
        screen->OnOrientationRequest = [request = requestedOrientation](ScreenOrientation orientation) {
            *request = orientation;
        };
    }
}

ScriptRunner::~ScriptRunner() = default;

// Swaps width and height when the shape differs from the one asked for. At 720x1280 a landscape
// request gives 1280x720, and a second one changes nothing because the width is already the
// larger. A square screen stays as it is, and so does one asked for an orientation that is neither
// portrait nor landscape.
void ScriptRunner::TurnToRequestedOrientation() {
    Screen* screen = app.Services().Display.get();
    if (!screen || !*requestedOrientation) return;
    const ScreenOrientation wanted = **requestedOrientation;
    // Cleared before the resize below, so a request raised while resizing is kept for the next
    // frame instead of being wiped.
    requestedOrientation->reset();
    const bool portrait = wanted == ScreenOrientation::Portrait || wanted == ScreenOrientation::PortraitUpsideDown;
    const bool landscape = wanted == ScreenOrientation::LandscapeLeft || wanted == ScreenOrientation::LandscapeRight;
    const int width = screen->Width();
    const int height = screen->Height();
    if ((portrait && width > height) || (landscape && height > width)) {
        // The drawing surface changes size before the game lays itself out again, the same order
        // as in ResizeScreen.
        if (presenter) presenter->Resize(height, width);
        app.Resize(height, width);
    }
}

void ScriptRunner::RunFrame() {
    // Every frame is judged as a window judges it, so `render` tells what a player's screen
    // would have drawn; only a run that renders every frame draws them.
    app.Frame(dt, [this] {
        Engine& engine = app.GetEngine();
        frameList.Build(engine.Root(), engine.GetCanvas(), &engine.GetTweens());
        // ShouldDraw has to come first: the || stops at the first true test, so placed later it
        // would be skipped in runs that do not draw, and those frames would go unjudged.
        if (!engine.Redraws().ShouldDraw(frameList) || !renderEveryFrame || !presenter) return;
        presenter->Draw(frameList);
        presenter->Show();
    });
    // Time moves on after the frame, so input queued before a frame carries the time at which that
    // frame began.
    virtualTime += dt;
    TurnToRequestedOrientation();
}

// Tells its caller whether to go on. Only a stop signal sets `interrupted`, which makes Execute
// answer with a failure; when the game has quit by itself the waiting command ends early but still
// answers ok.
bool ScriptRunner::FrameUnlessStopping() {
    if (Stopping()) {
        interrupted = true;
        return false;
    }
    // The game ended itself (its quit button): no frame runs after that.
    if (app.QuitRequested()) return false;
    RunFrame();
    return true;
}

void ScriptRunner::RunFor(double seconds) {
    // Frames of the fixed dt until that much time has passed (a tiny slack absorbs rounding).
    double end = virtualTime + seconds;
    // With a dt of 1/60, 0.1 seconds takes 6 frames: after five the time is 0.083 and the loop
    // goes on, after six it is 0.1 give or take rounding, and the slack of a millionth of a frame
    // prevents a seventh. A part of a frame counts as a whole one, so 0.01 seconds runs one frame;
    // zero runs none. The loop relies on dt being positive.
    while (virtualTime + dt * 1e-6 < end) {
        if (!FrameUnlessStopping()) return;
    }
}

// An ambiguous path is refused instead of taking the first match, so a script cannot act on a node
// it did not mean. The pointer returned is null exactly when error has been set.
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
            // The grid leaves out the screen's edges: 15 columns by 23 rows, tried row by row from
            // the row with the smallest y. At 720x1280 the first point is (45, 53.3). The hit test
            // must return the background node itself, so a point covered by anything else that
            // takes hits is passed over.
            Vec2 point{static_cast<float>(width * gx) / 16.0f, static_cast<float>(height * gy) / 24.0f};
            if (engine.Input().HitTest(point) == background) return point;
        }
    }
    return std::nullopt;
}

// Queues both ends of the tap at one instant and runs no frame; the caller has to see to the frame
// that delivers them.
void ScriptRunner::TapAt(Vec2 pixels) {
    PointerInput& input = app.GetEngine().Input();
    input.QueuePointer(PointerPhase::Down, pixels, virtualTime);
    input.QueuePointer(PointerPhase::Up, pixels, virtualTime);
}

void ScriptRunner::DragBetween(Vec2 from, Vec2 to) {
    // Down, then moves spread over a few frames as a finger would, then up at the target.
    PointerInput& input = app.GetEngine().Input();
    // The loop gives t = 1/8, 2/8 and so on up to 1, so the last move lands on the target before
    // the release. Nine frames run here, one after the press and one after each move; the release
    // stays queued for the frame Execute adds. These frames skip the stop check, so a drag once
    // begun gets as far as its release.
    constexpr int Steps = 8;
    input.QueuePointer(PointerPhase::Down, from, virtualTime);
    RunFrame();
    for (int i = 1; i <= Steps; ++i) {
        float t = static_cast<float>(i) / Steps;
        input.QueuePointer(PointerPhase::Move, from + (to - from) * t, virtualTime);
        RunFrame();
    }
    input.QueuePointer(PointerPhase::Up, to, virtualTime);
}

// The flag beside each handler is FrameAfter: whether Execute runs one more frame once the handler
// is done. It is false for `step` and `frames`, whose frame count the script chose itself, and for
// `quit`, after which the game must not run. The table is static, so the pointers returned stay
// valid.
const ScriptRunner::Command* ScriptRunner::FindCommand(const std::string& name) {
    static const std::unordered_map<std::string, Command> commands = {
        // These run their own frames.
        {"step", {&ScriptRunner::StepSeconds, false}},
        {"frames", {&ScriptRunner::RunFrames, false}},
        {"tap", {&ScriptRunner::TapNode, true}},
        {"click", {&ScriptRunner::ClickButton, true}},
        {"card", {&ScriptRunner::ActOnCard, true}},
        {"drag", {&ScriptRunner::DragCard, true}},
        {"pointer", {&ScriptRunner::SendPointer, true}},
        {"double_tap_background", {&ScriptRunner::DoubleTapBackground, true}},
        {"back", {&ScriptRunner::PressBack, true}},
        {"key", {&ScriptRunner::PressKey, true}},
        {"resize", {&ScriptRunner::ResizeScreen, true}},
        {"pause", {&ScriptRunner::PauseGame, true}},
        {"resume", {&ScriptRunner::ResumeGame, true}},
        // The run ends here: the game saved as the platform's quit does and runs no more.
        {"quit", {&ScriptRunner::QuitGame, false}},
        {"state", {&ScriptRunner::AnswerState, true}},
        {"screenshot", {&ScriptRunner::TakeScreenshot, true}},
    };
    auto it = commands.find(name);
    return it == commands.end() ? nullptr : &it->second;
}

// The false marks the command as not having reached the game, so Execute adds no frame and the
// virtual time stays where it was.
ScriptRunner::Reply ScriptRunner::Refuse(const std::string& error) { return {Fail(error), false}; }

// Sets fatal for a missing or unknown command name, which ends the script. A handler's refusal
// leaves it false: the answer says "ok": false and the next line is still read.
json ScriptRunner::Execute(const json& command, bool& fatal) {
    fatal = false;
    std::string error;
    std::optional<std::string> name = CommandName(command, error);
    if (!name) {
        fatal = true;
        return Fail(error);
    }
    const Command* found = FindCommand(*name);
    if (!found) {
        fatal = true;
        return Fail("unknown command '" + *name + "'");
    }
    Reply reply = (this->*found->Run)(command);
    // Checked before the closing frame, so no further frame runs once a signal has cut a wait
    // short, and the handler's own ok is replaced by a failure.
    if (interrupted) return Fail("stopped by a signal before the command was done; the game saves and ends");
    if (found->FrameAfter && reply.ReachedGame) RunFrame();
    return reply.Answer;
}

ScriptRunner::Reply ScriptRunner::StepSeconds(const json& command) {
    // At a dt of 1/60 the upper limit of 86400 seconds comes to 5,184,000 frames.
    CommandField<double> seconds = ReadNumber(command, "step", "seconds", 0, 86400);
    if (!seconds.Value) return Refuse(Complaint("step needs \"seconds\" (0..86400)", seconds));
    RunFor(*seconds.Value);
    return Ok();
}

ScriptRunner::Reply ScriptRunner::RunFrames(const json& command) {
    CommandField<int> n = ReadInt(command, "frames", "n", 0, 10'000'000);
    if (!n.Value) return Refuse(Complaint("frames needs a whole \"n\"", n));
    for (int i = 0; i < *n.Value; ++i) {
        if (!FrameUnlessStopping()) break;
    }
    return Ok();
}

ScriptRunner::Reply ScriptRunner::TapNode(const json& command) {
    std::optional<std::string> path = ReadString(command, "node");
    if (!path) return Refuse("tap needs \"node\"");
    std::string error;
    Node* node = ResolveNode(*path, error);
    if (!node) return Refuse(error);
    TapAt(PixelCentre(*node));
    return Ok();
}

// The click goes in as a tap at the button's centre, through the same pointer queue as a finger's,
// not as a direct call to the button.
ScriptRunner::Reply ScriptRunner::ClickButton(const json& command) {
    std::optional<std::string> panelName = ReadString(command, "panel");
    CommandField<int> index = ReadInt(command, "click", "index");
    if (!panelName || !index.Value) return Refuse(Complaint("click needs \"panel\" and \"index\"", index));
    std::string error;
    Node* panel = ResolveNode(*panelName, error);
    if (!panel) return Refuse(error);
    Node* target = ActiveButton(*panel, *index.Value);
    if (!target) {
        return Refuse("panel '" + *panelName + "' has no active button bound to " + std::to_string(*index.Value));
    }
    TapAt(PixelCentre(*target));
    return Ok();
}

// Press and release are separate actions so that a script can hold a card down over other
// commands. The card's point is looked up anew each time, so a release goes to where the card is
// then, not to where it was pressed.
ScriptRunner::Reply ScriptRunner::ActOnCard(const json& command) {
    std::optional<std::string> card = ReadString(command, "card");
    std::optional<std::string> action = ReadString(command, "action");
    if (!card || !action) return Refuse("card needs \"card\" and \"action\"");
    std::optional<Vec2> point = CardPoint ? CardPoint(*card) : std::nullopt;
    if (!point) return Refuse("card '" + *card + "' is not on the table");
    PointerInput& input = app.GetEngine().Input();
    if (*action == "tap") TapAt(*point);
    else if (*action == "press") input.QueuePointer(PointerPhase::Down, *point, virtualTime);
    else if (*action == "release") input.QueuePointer(PointerPhase::Up, *point, virtualTime);
    else return Refuse("card action must be tap, press or release");
    return Ok();
}

// A numeric "pile" takes precedence over "x" and "y". Everything is resolved before DragBetween
// starts, so a refused drag leaves no press behind.
ScriptRunner::Reply ScriptRunner::DragCard(const json& command) {
    std::optional<std::string> card = ReadString(command, "card");
    auto to = command.find("to");
    if (!card || to == command.end() || !to->is_object()) return Refuse("drag needs \"card\" and \"to\"");
    std::optional<Vec2> from = CardPoint ? CardPoint(*card) : std::nullopt;
    if (!from) return Refuse("card '" + *card + "' is not on the table");
    std::optional<Vec2> target;
    // A "pile" that is not a number leaves the point to "x" and "y".
    if (CommandField<int> pile = ReadInt(*to, "drag", "pile"); !pile.Absent()) {
        if (!pile.Value) return Refuse(pile.Error);
        target = PileDropPoint ? PileDropPoint(*pile.Value) : std::nullopt;
        if (!target) return Refuse("no pile " + std::to_string(*pile.Value) + " on the table");
    } else {
        CommandField<double> x = ReadNumber(*to, "drag", "x", -PositionReach, PositionReach);
        CommandField<double> y = ReadNumber(*to, "drag", "y", -PositionReach, PositionReach);
        if (!x.Value || !y.Value) return Refuse(Complaint("drag \"to\" needs \"pile\" or \"x\" and \"y\"", x, y));
        Vec2 layoutPoint{static_cast<float>(*x.Value), static_cast<float>(*y.Value)};
        // Here "x" and "y" are layout units and need converting; the `pointer` command takes
        // screen pixels directly.
        target = app.GetEngine().GetCanvas().LayoutToPixels(layoutPoint);
    }
    DragBetween(*from, *target);
    return Ok();
}

// Points are not clamped to the screen, and negative ones are accepted, so a script can move a
// pointer off the edge. Each command sends one phase; pairing a down with its up is left to the
// script.
ScriptRunner::Reply ScriptRunner::SendPointer(const json& command) {
    std::optional<std::string> phase = ReadString(command, "phase");
    CommandField<double> x = ReadNumber(command, "pointer", "x", -PositionReach, PositionReach);
    CommandField<double> y = ReadNumber(command, "pointer", "y", -PositionReach, PositionReach);
    if (!phase || !x.Value || !y.Value) return Refuse(Complaint("pointer needs \"phase\", \"x\" and \"y\"", x, y));
    Vec2 pixels{static_cast<float>(*x.Value), static_cast<float>(*y.Value)};
    PointerInput& input = app.GetEngine().Input();
    if (*phase == "down") input.QueuePointer(PointerPhase::Down, pixels, virtualTime);
    else if (*phase == "move") input.QueuePointer(PointerPhase::Move, pixels, virtualTime);
    else if (*phase == "up") input.QueuePointer(PointerPhase::Up, pixels, virtualTime);
    else return Refuse("pointer phase must be down, move or up");
    return Ok();
}

ScriptRunner::Reply ScriptRunner::DoubleTapBackground(const json&) {
    std::optional<Vec2> point = BackgroundPoint();
    if (!point) return Refuse("no free spot of the table background to tap");
    TapAt(*point);
    // Delivers the first tap and sets the two 0.1 seconds of virtual time apart, 6 frames at a dt
    // of 1/60. The second tap waits for the frame Execute adds. The point is not searched for
    // again, so both taps hit the same spot.
    RunFor(0.1);
    TapAt(*point);
    return Ok();
}

ScriptRunner::Reply ScriptRunner::PressBack(const json&) {
    app.GetEngine().Input().QueueBack();
    return Ok();
}

// The press reaches the game as the keyboard sends it: Escape as the back key, the rest for the
// next frame.
ScriptRunner::Reply ScriptRunner::PressKey(const json& command) {
    std::optional<std::string> name = ReadString(command, "key");
    if (!name) return Refuse("key needs \"key\", a key name such as \"Space\", \"Left\" or \"Ctrl+Z\"");
    std::optional<KeyPress> press = KeyPressFromName(*name);
    if (!press) return Refuse("no key is named '" + *name + "'");
    app.GetEngine().Input().QueueKey(*press);
    return Ok();
}

ScriptRunner::Reply ScriptRunner::ResizeScreen(const json& command) {
    CommandField<int> width = ReadInt(command, "resize", "width", 64, 16384);
    CommandField<int> height = ReadInt(command, "resize", "height", 64, 16384);
    // Both sizes are checked before anything is resized, so a bad height cannot leave a
    // half-applied change.
    if (!width.Value || !height.Value) {
        return Refuse(Complaint("resize needs \"width\" and \"height\" in pixels (64..16384)", width, height));
    }
    if (presenter) presenter->Resize(*width.Value, *height.Value);
    app.Resize(*width.Value, *height.Value);
    return Ok();
}

ScriptRunner::Reply ScriptRunner::PauseGame(const json&) {
    // The refusal reports a failed save; it is not fatal, so the script goes on.
    if (!app.Pause()) return Refuse(NotSaved);
    return Ok();
}

ScriptRunner::Reply ScriptRunner::ResumeGame(const json&) {
    app.Resume();
    return Ok();
}

ScriptRunner::Reply ScriptRunner::QuitGame(const json&) {
    // Set before the save is tried, so the run ends even when saving fails.
    quit = true;
    if (!app.Quit()) return Refuse(NotSaved);
    return Ok();
}

// The state is gathered before the frame Execute adds after this command, so the answer shows the
// game as the previous command left it.
ScriptRunner::Reply ScriptRunner::AnswerState(const json&) {
    json answer = Ok();
    answer["state"] = State();
    return answer;
}

// A screenshot the presenter could not write still drew the frame, so the frame after it runs too.
ScriptRunner::Reply ScriptRunner::TakeScreenshot(const json& command) {
    std::optional<std::string> path = ReadString(command, "path");
    if (!path || path->empty()) return Refuse("screenshot needs \"path\"");
    return Screenshot(*path);
}

// Builds the answer in layers, and a later write to a name replaces an earlier one: a state
// provider may fill in "panels" or replace "texts", but "render" and "log" are written after the
// providers.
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
            // A label that exists but is hidden is given as an empty string; one missing from the
            // scene is left out.
            if (text) texts[name] = node->IsActiveInHierarchy() ? text->Value : "";
        }
        // Walks the whole scene, hidden nodes included, with a stack of its own instead of
        // recursion. Buttons are keyed by bare name, so equal names overwrite each other. Children
        // come off the stack last first: of two siblings with the same name, the one with the
        // lower index is written last and stays.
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
    Engine& engine = app.GetEngine();
    state["render"] = {{"frames", engine.FrameCount()},
                       {"drawn", engine.Redraws().Drawn()},
                       {"textures", presenter ? presenter->RastersMade() : 0}};

    json lines = json::array();
    for (const LogLine& line : log->Take())
        lines.push_back({{"level", Log::LevelName(line.Level)}, {"text", line.Text}});
    state["log"] = lines;
    return state;
}

// Draws the scene afresh without running a frame or asking ShouldDraw, so it works in runs that
// draw no frames. Draw must come just before SaveScreenshot, which writes the frame last drawn.
json ScriptRunner::Screenshot(const std::string& path) {
    if (!presenter) return Fail("this run has no renderer for screenshots");
    frameList.Build(app.GetEngine().Root(), app.GetEngine().GetCanvas());
    presenter->Draw(frameList);
    std::string error;
    if (!presenter->SaveScreenshot(path, error)) return Fail(error);
    return {{"ok", true}, {"path", path}};
}

// The end conditions are tested before getline, so a finished run does not wait for another line.
ScriptEnd ScriptRunner::Run(std::istream& input, std::ostream& output) {
    std::string line;
    size_t lineNumber = 0;
    while (!quit && !Stopping() && !app.QuitRequested() && std::getline(input, line)) {
        // Blank lines are counted too, so the number in an error matches the line in the script.
        ++lineNumber;
        ScriptLine read = ReadScriptLine(line, lineNumber);
        if (read.Blank) continue;
        bool fatal = !read.Error.empty();
        json answer = fatal ? Fail(read.Error) : Execute(read.Command, fatal);
        // An indent of -1 keeps the answer on one line. The replace handler puts a substitute
        // character for invalid UTF-8, where the default would throw. The flush matters to a
        // driver that waits for this answer before sending its next command.
        output << answer.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        output.flush();
        if (fatal) {
            std::cerr << "corvella: script line " << lineNumber << ": " << answer.value("error", "bad command") << '\n';
            return ScriptEnd::BadScript;
        }
    }
    // The quit command has already called app.Quit, so this test comes first and keeps it from
    // being called again below.
    if (quit) return ScriptEnd::Quit;
    if (app.QuitRequested()) {
        app.Quit(); // as the platform's quit does when the game asks for it
        return ScriptEnd::Quit;
    }
    // A stop signal also ends the input stream, so getline failing does not tell the two cases
    // apart; the signal has to be asked about.
    return Stopping() ? ScriptEnd::Stopped : ScriptEnd::EndOfInput;
}

} // namespace corvella
