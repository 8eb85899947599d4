#pragma once
// Plays the real game from JSON lines, one command each, answering each with one JSON line
// (see the automation contract in the README). Time is virtual: every frame is the fixed dt.

#include "app/Application.h"
#include "engine/DrawList.h"
#include "engine/Screen.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace corvella {

class Presenter;
class LogCapture;

enum class ScriptEnd {
    Quit,       // the script quit the game (it saved as the platform's quit does)
    EndOfInput, // the script ended without quit: the run ends as if killed
    BadScript,  // a malformed line or an unknown command; reported on standard error
    Stopped,    // StopRequested said so between commands or frames; the caller saves and ends the run
};

class ScriptRunner {
public:
    // `log` collects the lines the `state` answers report; pass one started before the game
    // so start-up lines are included (null: lines from now on).
    ScriptRunner(Application& app, Presenter* presenter, double dt, bool renderEveryFrame,
                 std::unique_ptr<LogCapture> log = nullptr);
    ~ScriptRunner();

    ScriptEnd Run(std::istream& input, std::ostream& output);
    // One command; the answer object. Sets `fatal` for an unknown command.
    nlohmann::json Execute(const nlohmann::json& command, bool& fatal);

    // Where the game's cards are, once a table exists: the screen point (pixels) of a card's
    // visible part by name ("TH"), and the drop point of a pile by number.
    std::function<std::optional<Vec2>(const std::string& card)> CardPoint;
    std::function<std::optional<Vec2>(int pile)> PileDropPoint;
    // Asked between commands and before every frame: true ends the run (a stop signal). A
    // command it cuts short answers with an error; a read that blocks must end by itself.
    std::function<bool()> StopRequested;

    double VirtualTime() const { return virtualTime; }

private:
    // A command's answer, and whether the game was asked to do anything: a command refused for its
    // fields, or for naming what is not there, was not, and no frame follows it.
    struct Reply {
        Reply(nlohmann::json answer, bool reachedGame = true) : Answer(std::move(answer)), ReachedGame(reachedGame) {}
        nlohmann::json Answer;
        bool ReachedGame;
    };
    struct Command {
        Reply (ScriptRunner::*Run)(const nlohmann::json& command);
        bool FrameAfter; // one frame runs after it, so its effects are visible to the next command
    };
    // The command of that name; null for an unknown one.
    static const Command* FindCommand(const std::string& name);
    static Reply Refuse(const std::string& error);

    Reply StepSeconds(const nlohmann::json& command);
    Reply RunFrames(const nlohmann::json& command);
    Reply TapNode(const nlohmann::json& command);
    Reply ClickButton(const nlohmann::json& command);
    Reply ActOnCard(const nlohmann::json& command);
    Reply DragCard(const nlohmann::json& command);
    Reply SendPointer(const nlohmann::json& command);
    Reply DoubleTapBackground(const nlohmann::json& command);
    Reply PressBack(const nlohmann::json& command);
    Reply PressKey(const nlohmann::json& command);
    Reply ResizeScreen(const nlohmann::json& command);
    Reply PauseGame(const nlohmann::json& command);
    Reply ResumeGame(const nlohmann::json& command);
    Reply QuitGame(const nlohmann::json& command);
    Reply AnswerState(const nlohmann::json& command);
    Reply TakeScreenshot(const nlohmann::json& command);

    void RunFrame();
    bool Stopping() const { return StopRequested && StopRequested(); }
    // One frame, unless the run is stopping: then the command in progress ends here.
    bool FrameUnlessStopping();
    void TurnToRequestedOrientation();
    void RunFor(double seconds);
    Node* ResolveNode(const std::string& path, std::string& error) const;
    std::optional<Vec2> BackgroundPoint() const;
    void TapAt(Vec2 pixels);
    void DragBetween(Vec2 from, Vec2 to);
    nlohmann::json State();
    nlohmann::json Screenshot(const std::string& path);

    Application& app;
    Presenter* presenter;
    double dt;
    bool renderEveryFrame;
    double virtualTime = 0;
    bool quit = false;
    bool interrupted = false; // a command's frames were cut short by a stop
    std::unique_ptr<LogCapture> log;
    DrawList frameList; // kept between frames so drawing does not allocate anew
    // A lock the screen has not turned to yet.
    std::shared_ptr<std::optional<ScreenOrientation>> requestedOrientation =
        std::make_shared<std::optional<ScreenOrientation>>();
};

} // namespace corvella
