#pragma once
// Sound that starts later: a browser opens its audio output only after the player has
// touched the page, so the game plays silently until Start() makes the real device. Clips
// are known from the start (the stand-in answers HasClip truthfully). A device that does
// not open (the browser refused it this time) is dropped and the next touch tries again.
// A clip still on its way (the page loads the sounds after the first frame) counts as known
// and plays as nothing until it lands.

#include "engine/Audio.h"

#include <functional>
#include <memory>
#include <string>

namespace corvella {

class DeferredAudio final : public Audio {
public:
    using Factory = std::function<std::unique_ptr<Audio>()>;
    using Arriving = std::function<bool(const std::string& clip)>; // the clip's file is on its way
    DeferredAudio(std::unique_ptr<Audio> standIn, Factory makeDevice)
        : current(std::move(standIn)), factory(std::move(makeDevice)) {}

    // Makes the real device unless it is already open; a device without output is not kept.
    void Start();
    bool Started() const { return started; }
    int Attempts() const { return attempts; }

    void SetArriving(Arriving arriving) { later = std::move(arriving); }

    // A clip on its way is not asked of the device, which would remember it as missing.
    bool Play(const std::string& clip) override { return OnItsWay(clip) || current->Play(clip); }
    bool HasDevice() const override { return current->HasDevice(); }
    bool HasClip(const std::string& clip) const override { return OnItsWay(clip) || current->HasClip(clip); }
    bool Preload(const std::string& clip) override { return !OnItsWay(clip) && current->Preload(clip); }

private:
    bool OnItsWay(const std::string& clip) const { return later && later(clip); }

    std::unique_ptr<Audio> current;
    Arriving later;
    Factory factory; // kept until a device opens, so a later touch can try again
    bool started = false;
    int attempts = 0;
};

} // namespace corvella
