// corvella in a browser page: the same game, its frames driven by the page's animation
// loop. The page (web/index.html) holds the canvas and calls the exported functions below:
// the back button and the first touch; tests and benchmarks read the game through the
// corvella_* queries, in CSS pixels of the page.

#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/DialogsAhead.h"
#include "app/NodeLookup.h"
#include "app/Options.h"
#include "app/PlatformFactory.h"
#include "app/SdlPresenter.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlRenderer.h"
#include "backends/sdl/SdlSubsystems.h"
#include "backends/sdl/SdlWindow.h"
#include "backends/web/DeferredAudio.h"
#include "backends/web/LaterFiles.h"
#include "base/Log.h"
#include "core/GamePlay.h"
#include "core/TableAutomation.h"
#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "engine/Screen.h"
#include "persist/GameData.h"
#include "table/CardElement.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace corvella;

// The page's size in CSS pixels and its origin ("https://host:port").
EM_JS(int, corvella_page_width, (), { return Math.max(1, Math.round(window.innerWidth)); });
EM_JS(int, corvella_page_height, (), { return Math.max(1, Math.round(window.innerHeight)); });
EM_JS(char*, corvella_page_origin, (), {
    var origin = String(window.location.origin || "");
    var size = lengthBytesUTF8(origin) + 1;
    var text = _malloc(size);
    stringToUTF8(origin, text, size);
    return text;
});
EM_JS(void, corvella_page_lock_orientation, (int orientation), {
    var names = { 1: "portrait-primary", 2: "portrait-secondary", 3: "landscape-primary", 4: "landscape-secondary" };
    try {
        if (orientation === 5) screen.orientation.unlock();
        else if (names[orientation]) screen.orientation.lock(names[orientation]).catch(function() {});
    } catch (e) {
    }
});
// The page's safe area in CSS pixels (web/page.js reads env(safe-area-inset-*)): one inset
// per call, 0 top, 1 right, 2 bottom, 3 left; 0 when the page cannot tell.
EM_JS(double, corvella_page_safe_inset, (int edge), {
    var insets = Module.corvellaSafeArea ? Module.corvellaSafeArea() : null;
    return insets && isFinite(insets[edge]) ? insets[edge] : 0;
});
// Whether the page is still fetching the felt, which only the first frame reads.
EM_JS(int, corvella_page_table_waiting, (), { return Module.corvellaTableWaiting && Module.corvellaTableWaiting() ? 1 : 0;
});
// Calls corvella_idle once the browser has time to spare after its frame (soon, where it
// cannot tell), with the milliseconds it can spare.
EM_JS(void, corvella_page_call_when_idle, (), {
    var call = function(deadline) { Module._corvella_idle(deadline ? deadline.timeRemaining() : 8); };
    if (window.requestIdleCallback) requestIdleCallback(call, {timeout : 200});
    else setTimeout(call, 0);
});
// Hooks of the page (web/index.html); each is optional.
EM_JS(void, corvella_page_started, (), { if (Module.corvellaStarted) Module.corvellaStarted(); });
EM_JS(void, corvella_page_ended, (), { if (Module.corvellaEnded) Module.corvellaEnded(); });
EM_JS(void, corvella_page_failed, (const char* why), {
    if (Module.corvellaFailed) Module.corvellaFailed(UTF8ToString(why));
});

namespace {

constexpr double MaxFrameSeconds = 0.1;         // a stall (a hidden tab) is not replayed as game time
constexpr const char* AssetsFolder = "/assets"; // the packaged files (tools/web/stage-assets.sh)
constexpr const char* WebSettingsFile = "/web/Settings.json";
constexpr const char* LaterListing = "/web/Later.txt"; // the files the page loads itself
constexpr const char* FallbackFont = "/fonts/wqy-microhei.ttf";
constexpr const char* FallbackBoldFont = "/fonts/NotoSansCJKsc-Bold.otf";
constexpr size_t CostSamples = 600; // frame costs kept for the queries (ten seconds)
// Textures made ahead per frame, in frames that would otherwise sleep (they draw nothing,
// and a touch waits at most about that long).
constexpr double AheadMsWhileStill = 8;
// A face takes about 2 ms to make; the browser's idle time after a frame of the deal is
// used for one when it has at least this much to spare.
constexpr double IdleMsForAFace = 4;
constexpr double QuietAfterInputMs = 250;

struct FrameSample {
    double Ms = 0;     // the whole callback
    double DrawMs = 0; // of which building the draw list and drawing it
    SdlTextureWork Made;
    bool Drew = false; // a picture was shown; a frame that only made textures ahead shows none
};

struct WebRun {
    std::unique_ptr<SdlSubsystems> Sdl;
    std::unique_ptr<SdlWindow> Window;
    std::unique_ptr<SdlRenderer> Renderer;
    std::unique_ptr<SdlPresenter> Presenter;
    std::unique_ptr<Application> App;
    DeferredAudio* Sound = nullptr;            // owned by the application's platform
    const ResourceLoader* Resources = nullptr; // owned by the application's platform
    std::unique_ptr<LaterFiles> Later;
    DrawList List;
    double PreviousMs = 0;
    bool ResizePending = false;
    bool WarmedUp = false;
    SdlTextureWork WarmUp; // what the first frame made for itself
    size_t DealFaces = 0;  // the queue's first batches: the faces the first deal turns up
    bool IdleAsked = false;
    size_t ClipsLoaded = 0; // of ClipsAhead, read or found unreadable
    SdlWarmUpQueue Ahead;   // the table's other pictures, then the dialogs', made a little per frame
    DialogsAhead Dialogs;
    double LastInputMs = 0; // when the page last passed on a touch, a click or a key
    bool Ended = false;
    // Frame costs in milliseconds (the work of one animation-frame callback) with the
    // textures each frame had to make, and when the first frame and the first frame with a
    // dealt table were drawn (ms since navigation).
    std::vector<FrameSample> Costs;
    size_t Frames = 0;
    double FirstFrameAt = -1;
    double FirstDealtAt = -1;
    double FirstPlayableAt = -1; // the deal has landed: the player can move a card

    // While nothing moves the animation loop is paused: no animation frame is asked for
    // until input, a network answer or the timer of the next due moment wakes it.
    bool Sleeping = false;
    double SleptSinceMs = 0;
    long WakeTimer = 0;
    size_t Wakes = 0; // times the loop was woken, for the tests
};

WebRun* run = nullptr; // lives for the page: the main loop never returns to main()

std::string Answer; // the text the last query returned; valid until the next query

const char* Reply(const nlohmann::json& value) {
    Answer = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return Answer.c_str();
}

// Engine pixels per CSS pixel (the canvas is drawn at the device's pixel ratio).
double PixelRatio() {
    PixelSize units = run->Window->WindowSize();
    PixelSize pixels = run->Window->DrawableSize();
    return units.Width > 0 && pixels.Width > 0 ? static_cast<double>(pixels.Width) / units.Width : 1.0;
}

nlohmann::json CssPoint(std::optional<Vec2> pixels) {
    if (!pixels) return nullptr;
    double ratio = PixelRatio();
    return {{"x", pixels->x / ratio}, {"y", pixels->y / ratio}};
}

// The one active node whose path ends with `path` ("Bottom/BtnStart", "NewPanel"); null
// when none or several do.
Node* FindActive(const std::string& path) {
    std::vector<Node*> matches = ActiveNodesAt(run->App->GetEngine().Root(), path);
    return matches.size() == 1 ? matches.front() : nullptr;
}

std::optional<Vec2> CentreOf(const Node* node) {
    if (!node) return std::nullopt;
    return PixelCentre(*node);
}

// The screen's safe area in engine pixels, given before the size it goes with.
void ApplySafeArea() {
    const double ratio = PixelRatio();
    auto inset = [ratio](int edge) { return static_cast<int>(std::lround(corvella_page_safe_inset(edge) * ratio)); };
    run->App->Services().Display->SetSafeArea({inset(0), inset(1), inset(2), inset(3)});
}

void ApplyPageSize() {
    run->ResizePending = false;
    ApplySafeArea();
    int width = corvella_page_width();
    int height = corvella_page_height();
    PixelSize now = run->Window->WindowSize();
    // The window's events then give the screen and the engine the new drawing size.
    if (now.Width != width || now.Height != height) SDL_SetWindowSize(run->Window->Native(), width, height);
}

bool TableDealt() {
    GamePlay* table = run->App->Table();
    if (!table) return false;
    nlohmann::json piles = TableAutomation::Piles(*table);
    const nlohmann::json& columns = piles["columns"];
    return columns.is_array() && !columns.empty() && !columns.back().empty();
}

// The deal is over and the game is on: what a player waits for after opening the page.
bool TablePlayable() { return TableDealt() && TableAutomation::Status(GameData::Instance()) == "Playing"; }

void Wake() {
    if (!run || run->Ended || !run->Sleeping) return;
    run->Sleeping = false;
    if (run->WakeTimer) emscripten_clear_timeout(run->WakeTimer);
    run->WakeTimer = 0;
    ++run->Wakes;
    emscripten_resume_main_loop();
}

void WakeOnTimer(void*) {
    if (run) run->WakeTimer = 0;
    Wake();
}

// Input arrives as SDL events pushed from the page's handlers, even while the loop sleeps.
// Keys, mouse, touches and gestures; not the window's or the event loop's own.
bool IsInput(Uint32 type) {
    return (type >= SDL_KEYDOWN && type < SDL_JOYAXISMOTION) || (type >= SDL_FINGERDOWN && type < SDL_CLIPBOARDUPDATE);
}

int WakeOnEvent(void*, SDL_Event* event) {
    if (run && event && IsInput(event->type)) run->LastInputMs = emscripten_get_now();
    Wake();
    return 1;
}

// The clips a table plays most, read as soon as the sound is on, so that the first drop or
// tap of a kind does not read and convert its clip in its frame.
constexpr std::array<const char*, 7> ClipsAhead = {"Sound/put",  "Sound/button", "Sound/noplace", "Sound/flingcard1",
                                                   "Sound/undo", "Sound/hint",   "Sound/shuffle"};

// A sound's file is in a package the page has not written yet.
bool ClipOnItsWay(std::string_view clip) { return run->Later->WaitingAsset(AssetsFolder, clip, {".wav", ".ogg"}); }

bool ClipAheadReady() {
    return run->ClipsLoaded < ClipsAhead.size() && run->Sound->Started() && !ClipOnItsWay(ClipsAhead[run->ClipsLoaded]);
}

bool WorkAhead() {
    return run->Ahead.Pending() || (run->FirstPlayableAt >= 0 && !run->Dialogs.Done()) || ClipAheadReady();
}

// The faces the deal turns up (a card per column, scheduled by the first frame's step) go
// first in the queue, so the idle time between the deal's frames makes them before they turn.
void QueueDealFaces(const Canvas& canvas) {
    GamePlay* table = run->App->Table();
    if (!table) return;
    for (const GamePlay::CardList& column : table->DealCardTotalList) {
        for (const CardElement* card : column) {
            if (card->IsOpening()) run->Ahead.AddPictures(*card->GetNode(), canvas);
        }
    }
    run->DealFaces = run->Ahead.Queued();
}

// (The queue starts its count again once it has emptied.)
bool DealFacesPending() {
    return run->FirstPlayableAt < 0 && run->Ahead.Pending() && run->Ahead.Made() < run->DealFaces;
}

// After a frame of the first deal: one of the faces it turns up, in the idle time before the
// next frame, outside the frames themselves.
void MakeDealFacesWhenIdle() {
    if (!DealFacesPending() || run->IdleAsked) return;
    run->IdleAsked = true;
    corvella_page_call_when_idle();
}

// After a frame that showed nothing while the table is still: the table's pictures first;
// then, once the game is on, the dialogs' (a first opening would make many; a large
// picture of theirs takes a band of rows per frame).
void MakeTexturesAhead(bool drew) {
    Engine& engine = run->App->GetEngine();
    // Still: nothing moves, and the player has not touched the page for a moment (a card
    // held under a finger moves with no animation under way).
    const bool still =
        engine.SecondsUntilNextFrame() > 0 && emscripten_get_now() - run->LastInputMs >= QuietAfterInputMs;
    // Never beside an animation or in a frame that showed a picture: those stay short (the
    // faces the first deal turns up are made in the idle time between its frames).
    if (!still || drew) return;
    // Once the game is on, the dialogs' step works the queue: the table's pictures left, then
    // each dialog's (it checks that a dialog's copy, which they point into, is still there).
    if (run->FirstPlayableAt >= 0 && !run->Dialogs.Done()) {
        run->Dialogs.Step(engine, run->Ahead, *run->Renderer, AheadMsWhileStill);
    } else if (run->Ahead.Pending()) {
        run->Ahead.Step(*run->Renderer, AheadMsWhileStill);
    } else if (ClipAheadReady()) {
        // One clip a frame; one that cannot be read is not asked for again.
        run->Sound->Preload(ClipsAhead[run->ClipsLoaded++]);
    }
}

// After a frame: sleep while nothing is due, with a timer for the next due moment; while
// textures are still to be made ahead, the next frame goes on with them.
void SleepUntilDue() {
    const double due = run->App->GetEngine().SecondsUntilNextFrame();
    if (!(due > 0) || WorkAhead() || run->Renderer->WaitingPictures() > 0) return;
    run->Sleeping = true;
    run->SleptSinceMs = emscripten_get_now();
    emscripten_pause_main_loop();
    if (std::isfinite(due)) run->WakeTimer = emscripten_set_timeout(WakeOnTimer, due * 1000.0, nullptr);
}

void End() {
    run->Ended = true;
    emscripten_cancel_main_loop();
    corvella_page_ended();
}

void Frame() {
    // The first frame shows the whole table, felt and all; the page says when it has come.
    if (run->FirstFrameAt < 0 && corvella_page_table_waiting()) return;
    const double startMs = emscripten_get_now();
    Application& app = *run->App;
    if (run->ResizePending) ApplyPageSize();
    SdlPumpResult events = run->Window->PumpEvents(app.GetEngine(), *app.Services().Display);
    if (events.TexturesLost) run->Renderer->ForgetTextures();
    if (events.Paused) app.Pause();
    if (events.Resumed) app.Resume();
    if (events.Quit || app.QuitRequested()) {
        app.Quit();
        End();
        return;
    }

    // Game time follows real time across a sleep; only an unplanned stall is cut.
    const double slept = run->SleptSinceMs > 0 ? (startMs - run->SleptSinceMs) / 1000.0 : 0;
    run->SleptSinceMs = 0;
    double dt =
        run->PreviousMs > 0 ? std::min(MaxFrameSeconds + slept, (startMs - run->PreviousMs) / 1000.0) : 1.0 / 60.0;
    run->PreviousMs = startMs;
    double drawMs = 0;
    bool drew = false;
    app.Frame(dt, [&drawMs, &drew] {
        const double drawStartMs = emscripten_get_now();
        Engine& engine = run->App->GetEngine();
        run->List.Build(engine.Root(), engine.GetCanvas(), &engine.GetTweens());
        // The first frame makes only what it shows; every other picture the table can show
        // (the faces) is queued, the ones the deal turns up first, so neither the start nor
        // the deal's frames wait for them.
        if (!run->WarmedUp) {
            run->WarmUp = run->Renderer->Prepare(run->List.Items());
            QueueDealFaces(engine.GetCanvas());
            run->Ahead.AddPictures(engine.Root(), engine.GetCanvas());
            run->WarmedUp = true;
        }
        // Pictures drawn from a stand-in last frame get their own raster in this one.
        if (engine.Redraws().ShouldDraw(run->List) || run->Renderer->WaitingPictures() > 0) {
            run->Presenter->Draw(run->List);
            run->Presenter->Show();
            drew = true;
        }
        drawMs += emscripten_get_now() - drawStartMs;
    });

    MakeTexturesAhead(drew);
    MakeDealFacesWhenIdle();
    const double endMs = emscripten_get_now();
    FrameSample sample{endMs - startMs, drawMs, run->Renderer->LastRenderWork(), drew};
    if (run->Costs.size() < CostSamples) run->Costs.push_back(sample);
    else run->Costs[run->Frames % CostSamples] = sample;
    ++run->Frames;
    if (run->FirstFrameAt < 0) {
        run->FirstFrameAt = endMs;
        corvella_page_started();
    }
    if (run->FirstDealtAt < 0 && TableDealt()) run->FirstDealtAt = endMs;
    if (run->FirstPlayableAt < 0 && TablePlayable()) run->FirstPlayableAt = endMs;
    SleepUntilDue();
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    if (run) run->ResizePending = true;
    Wake();
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    // A hidden page may be frozen or closed without another word: save now, not next frame.
    if (!run || run->Ended) return EM_FALSE;
    if (event->hidden) run->App->Pause();
    else run->App->Resume();
    return EM_FALSE;
}

const char* OnUnload(int, const void*, void*) {
    if (run && !run->Ended) run->App->Pause();
    return nullptr; // no "leave this page?" question
}

// The web settings file, its "{origin}" replaced by the page's origin, so the deal store
// and the time probes are the server that serves the game: a cross-origin answer would
// hide its "Date" header from the page.
void ApplyWebSettings(AppConfig& config) {
    std::ifstream file(WebSettingsFile, std::ios::binary);
    if (!file) return;
    std::stringstream read;
    read << file.rdbuf();
    std::string text = read.str();
    char* originText = corvella_page_origin();
    std::string origin = originText ? originText : "";
    std::free(originText);
    if (origin.empty() || origin == "null") {
        Log::Warning("the page has no web origin; the deal store and the time probes keep their defaults");
        return;
    }
    const std::string placeholder = "{origin}";
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + origin.size())) {
        text.replace(at, placeholder.size(), origin);
    }
    AppConfigResult applied = ApplyConfigText(text, config);
    if (!applied.Error.empty()) Log::Warning(std::string(WebSettingsFile) + ": " + applied.Error);
    for (const std::string& warning : applied.Warnings) Log::Warning(std::string(WebSettingsFile) + ": " + warning);
}

bool FontsOnTheirWay() { return run->Later->Waiting(FallbackFont) || run->Later->Waiting(FallbackBoldFont); }

// Files arrived: what was looked for and missed is looked for again, and the table, which
// showed its defaults, is drawn with them.
void TakeArrivedFiles() {
    const bool fontsWereWaiting = FontsOnTheirWay();
    if (!run->Later->Recheck()) return;
    run->Resources->ForgetMissing();
    run->Renderer->Sprites().ForgetMissing();
    if (fontsWereWaiting && !FontsOnTheirWay()) run->Renderer->Texts().FontsArrived();
    if (!run->App) return;
    if (GamePlay* table = run->App->Table()) table->RefreshBackGround();
    run->App->GetEngine().Redraws().Invalidate();
}

int Fail(const std::string& message) {
    Log::Error(message);
    corvella_page_failed(message.c_str());
    return 1;
}

} // namespace

extern "C" {

// The browser's back button (the page turns its history step into this) and Escape.
EMSCRIPTEN_KEEPALIVE void corvella_back() {
    if (run && !run->Ended) run->App->GetEngine().Input().QueueBack();
    Wake();
}

// A network answer arrived (the page's fetch calls this): the sleeping loop takes it.
EMSCRIPTEN_KEEPALIVE void corvella_wake() { Wake(); }

// The page wrote one of its later packages into the file system.
EMSCRIPTEN_KEEPALIVE void corvella_files_arrived() {
    if (!run || !run->Later) return;
    TakeArrivedFiles();
    Wake();
}

// The browser has idle time after a frame (corvella_page_call_when_idle asked for it).
EMSCRIPTEN_KEEPALIVE void corvella_idle(double spareMs) {
    if (!run || run->Ended) return;
    run->IdleAsked = false;
    if (spareMs >= IdleMsForAFace && DealFacesPending()) run->Ahead.Step(*run->Renderer, 0);
    MakeDealFacesWhenIdle();
}

// Called by the page inside a touch or key handler: browsers open sound only then.
EMSCRIPTEN_KEEPALIVE void corvella_user_gesture() {
    if (!run || !run->Sound) return;
    run->Sound->Start();
    // The touch's own sound plays in the frame after it: the clips that have landed are read
    // here, in the touch's handler, the others in still frames once they land.
    while (ClipAheadReady()) run->Sound->Preload(ClipsAhead[run->ClipsLoaded++]);
}

// The automation state members the application's providers give (status, piles, game,
// undo, panels, settings, statistics, time) as one JSON object.
EMSCRIPTEN_KEEPALIVE const char* corvella_state() {
    nlohmann::json state = nlohmann::json::object();
    if (run) {
        for (const auto& [name, provider] : run->App->StateProviders()) state[name] = provider();
    }
    return Reply(state);
}

// Page points (CSS pixels, origin top-left) as {"x","y"}, or null.
EMSCRIPTEN_KEEPALIVE const char* corvella_card_point(const char* card) {
    GamePlay* table = run ? run->App->Table() : nullptr;
    return Reply(table ? CssPoint(TableAutomation::CardPoint(*table, card)) : nlohmann::json(nullptr));
}

EMSCRIPTEN_KEEPALIVE const char* corvella_pile_point(int pile) {
    GamePlay* table = run ? run->App->Table() : nullptr;
    return Reply(table ? CssPoint(TableAutomation::PileDropPoint(*table, pile)) : nlohmann::json(nullptr));
}

EMSCRIPTEN_KEEPALIVE const char* corvella_node_point(const char* path) {
    return Reply(run ? CssPoint(CentreOf(FindActive(path))) : nlohmann::json(nullptr));
}

// The node's rectangle as {"left","top","right","bottom"} in page points, or null.
EMSCRIPTEN_KEEPALIVE const char* corvella_node_rect(const char* path) {
    Node* node = run ? FindActive(path) : nullptr;
    if (!node) return Reply(nullptr);
    const PixelRect box = PixelBounds(*node);
    const double ratio = PixelRatio();
    return Reply({{"left", box.Min.x / ratio},
                  {"top", box.Min.y / ratio},
                  {"right", box.Max.x / ratio},
                  {"bottom", box.Max.y / ratio}});
}

// The active button of an open panel bound to OnClick(index).
EMSCRIPTEN_KEEPALIVE const char* corvella_button_point(const char* panel, int index) {
    Node* root = run ? FindActive(panel) : nullptr;
    return Reply(root ? CssPoint(CentreOf(ActiveButton(*root, index))) : nlohmann::json(nullptr));
}

// {frames, costs (the last frames' work in ms, oldest first), drawMs (per frame of costs:
// the part spent building and drawing the draw list), drew (per frame: whether it showed a
// picture; one that only made textures ahead did not), made (per frame: the sprite rasters
// and text textures it made and the ms that took, [sprites, texts, ms]), warmUp (what the
// first frame made ahead, [sprites, texts, ms]), firstFrameMs, firstDealtMs (the first frame
// with cards on the columns), playableMs (the first frame after the deal, status Playing),
// ahead (textures are still being made ahead in still frames),
// waitingFiles (files of the page's later packages not landed yet)}.
EMSCRIPTEN_KEEPALIVE const char* corvella_frame_stats() {
    nlohmann::json costs = nlohmann::json::array();
    nlohmann::json drawMs = nlohmann::json::array();
    nlohmann::json drew = nlohmann::json::array();
    nlohmann::json made = nlohmann::json::array();
    if (run) {
        size_t count = run->Costs.size();
        size_t oldest = count < CostSamples ? 0 : run->Frames % CostSamples;
        for (size_t i = 0; i < count; ++i) {
            const FrameSample& sample = run->Costs[(oldest + i) % count];
            costs.push_back(sample.Ms);
            drawMs.push_back(sample.DrawMs);
            drew.push_back(sample.Drew);
            made.push_back({sample.Made.Sprites, sample.Made.Texts, sample.Made.Ms});
        }
    }
    return Reply({{"frames", run ? run->Frames : 0},
                  {"drawn", run ? run->App->GetEngine().Redraws().Drawn() : 0},
                  {"wakes", run ? run->Wakes : 0},
                  {"sleeping", run && run->Sleeping},
                  {"ahead", run && WorkAhead()},
                  {"costs", costs},
                  {"drawMs", drawMs},
                  {"drew", drew},
                  {"made", made},
                  {"warmUp", run ? nlohmann::json{run->WarmUp.Sprites, run->WarmUp.Texts, run->WarmUp.Ms} : nullptr},
                  {"firstFrameMs", run ? run->FirstFrameAt : -1},
                  {"firstDealtMs", run ? run->FirstDealtAt : -1},
                  {"playableMs", run ? run->FirstPlayableAt : -1},
                  {"waitingFiles", run && run->Later ? run->Later->Count() : 0}});
}

} // extern "C"

int main() {
    run = new WebRun();
    std::string error;
    run->Sdl = SdlSubsystems::Start(SdlMode::Windowed, error);
    if (!run->Sdl) return Fail(error);

    Options options; // a player's run: the device clock, entropy, the page's language
    PlatformResult platform = MakePlatform(options, AssetsFolder);
    if (!platform.Error.empty()) return Fail(platform.Error);
    const ResourceLoader* resources = platform.Services.Resources.get();
    run->Resources = resources;
    run->Later = std::make_unique<LaterFiles>(LaterListing);
    // The felt and the photos are looked up before the page has written them.
    platform.Services.Resources->SetArriving([](std::string_view file) { return run->Later->Waiting(file); });
    auto sound =
        std::make_unique<DeferredAudio>(MakeSilentAudio(resources), [resources] { return MakeSdlAudio(*resources); });
    sound->SetArriving([](const std::string& clip) { return ClipOnItsWay(clip); });
    run->Sound = sound.get();
    platform.Services.Sound = std::move(sound);

    SdlWindowOptions windowOptions;
    windowOptions.Size = {corvella_page_width(), corvella_page_height()};
    run->Window = SdlWindow::Create(windowOptions, error);
    if (!run->Window) return Fail("cannot open the canvas: " + error);
    SDL_SetWindowSize(run->Window->Native(), windowOptions.Size.Width, windowOptions.Size.Height);

    SdlRendererOptions rendererOptions;
    rendererOptions.Resources = resources;
    rendererOptions.Fonts.Regular = "/fonts/DejaVuSans.ttf";
    rendererOptions.Fonts.Bold = "/fonts/DejaVuSans-Bold.ttf";
    rendererOptions.Fonts.Fallback = FallbackFont;
    rendererOptions.Fonts.FallbackBold = FallbackBoldFont;
    rendererOptions.Fonts.FallbackBoldFace = 0;
    rendererOptions.Fonts.FallbacksLater = FontsOnTheirWay();
    // A page's frame must not stall on rasters: a picture seen before at another size (the
    // table after a turn of the screen) is drawn from that raster until its own is made.
    rendererOptions.BudgetEveryPicture = true;
    run->Renderer = SdlRenderer::ForWindow(run->Window->Native(), rendererOptions, error);
    if (!run->Renderer) return Fail("cannot draw in the canvas: " + error);
    run->Presenter = std::make_unique<SdlPresenter>(*run->Renderer);

    AppConfig config;
    ApplyWebSettings(config);
    run->App = std::make_unique<Application>(std::move(platform.Services), config);
    // No threads here: the winnability watch searches in slices of the frame.
    WinnabilityWatch::InBackground = true;
    Screen& screen = *run->App->Services().Display;
    // A page cannot reshape itself; a phone may turn to the asked orientation (browsers allow
    // it in full screen only, and refuse quietly otherwise).
    screen.OnOrientationRequest = [](ScreenOrientation orientation) {
        corvella_page_lock_orientation(static_cast<int>(orientation));
    };
    ApplySafeArea();
    run->Window->SyncSize(run->App->GetEngine(), screen);
    if (!run->App->Start()) return Fail("the game could not start; see the log");

    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_beforeunload_callback(nullptr, OnUnload);
    SDL_AddEventWatch(WakeOnEvent, nullptr);
    // The animation loop calls Frame; main() never returns, so `run` stays.
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
