#pragma once
// Sound that starts later: a browser opens its audio output only after the player has
// touched the page, so the game plays silently until Start() makes the real device. Clips
// are known from the start (the stand-in answers HasClip truthfully). A device that does
// not open (the browser refused it this time) is dropped and the next touch tries again.

#include "engine/Audio.h"

#include <functional>
#include <memory>
#include <string>

namespace corvella {

class DeferredAudio final : public Audio {
public:
    using Factory = std::function<std::unique_ptr<Audio>()>;
    DeferredAudio(std::unique_ptr<Audio> standIn, Factory makeDevice)
        : current(std::move(standIn)), factory(std::move(makeDevice)) {}

    // Makes the real device unless it is already open; a device without output is not kept.
    void Start();
    bool Started() const { return started; }
    int Attempts() const { return attempts; }

    bool Play(const std::string& clip) override { return current->Play(clip); }
    bool HasDevice() const override { return current->HasDevice(); }
    bool HasClip(const std::string& clip) const override { return current->HasClip(clip); }

private:
    std::unique_ptr<Audio> current;
    Factory factory; // kept until a device opens, so a later touch can try again
    bool started = false;
    int attempts = 0;
};

} // namespace corvella
