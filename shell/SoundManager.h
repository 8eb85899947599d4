#pragma once
// The sound player: every effect of the game is a short clip played once, by name, on the
// one audio source (the platform's Audio service). No music, no volume: only the settings
// record's Sound switch, read at every request.
//
// One long-lived instance (on a service node) reached through Instance().

#include "engine/Component.h"
#include "engine/MonoInstance.h"

#include <string>

namespace corvella {

class Audio;

class SoundManager final : public Component, public MonoInstance<SoundManager> {
public:
    // Plays the named effect ("put" plays "Sound/put") when PermanentData's Sound is on.
    // With sound off nothing is looked up at all; a missing clip logs "## lost sound: " and
    // the name. Without a sound player the request is dropped. Effects overlap freely.
    static void Play(const std::string& sound);

    // Plays an already resolved clip ("Sound/put") once on the audio source; false when
    // there is no source or the clip is missing.
    bool PlayOneShot(const std::string& clip);

    // The audio source, taken from the engine's services on first use (null: none).
    Audio* SoundControl();

private:
    Audio* soundControl = nullptr;
    bool soundControlFound = false;
};

} // namespace corvella
