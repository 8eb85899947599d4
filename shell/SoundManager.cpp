/*
 * Plays short effects by name through the platform's audio service. Play() checks the setting, the
 * player and the clip in that order, then hands the full clip name to PlayOneShot().
 */
#include "shell/SoundManager.h"

#include "base/Log.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "persist/PermanentData.h"

namespace corvella {

void SoundManager::Play(const std::string& sound) {
    // The setting is read at every request, so switching it off silences the next effect.
    if (!PermanentData::Instance().Sound) return;
    SoundManager* player = Instance();
    if (!player || !player->GetNode()) return;

    std::string clip = "Sound/" + sound;
    Audio* source = player->SoundControl();
    const ResourceLoader* resources = player->GetEngine().Platform().Resources;
    // Without an audio source the clip's file is looked up instead, so a missing sound is still
    // logged on a silent device.
    bool found = source ? source->HasClip(clip) : resources && !resources->AudioClipFile(clip).empty();
    if (!found) {
        Log::Error("## lost sound: " + sound);
        return;
    }
    player->PlayOneShot(clip);
}

bool SoundManager::PlayOneShot(const std::string& clip) {
    Audio* source = SoundControl();
    return source && source->Play(clip);
}

Audio* SoundManager::SoundControl() {
    if (!soundControlFound && GetNode()) {
        soundControl = GetEngine().Platform().Sound;
        // Remembers a null result too, so the platform is asked only once.
        soundControlFound = true;
    }
    return soundControl;
}

} // namespace corvella
