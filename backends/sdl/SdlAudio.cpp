/*
 * Plays named clips through SDL_mixer. Play and Preload find a clip's file through FileOf and its
 * decoded chunk through Load, and both answers are cached, failures included. The constructor
 * records how far start-up got, and the destructor undoes just those steps in reverse.
 */
#include "backends/sdl/SdlAudio.h"

#include "base/Log.h"
#include "engine/ResourceLoader.h"

namespace corvella {

SdlAudio::SdlAudio(const ResourceLoader& assets) : resources(assets) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("no sound device: " + SdlError() + "; the game runs silently");
        return;
    }
    subsystemStarted = true;
    // Ogg clips need the decoder; WAV needs nothing, so a missing decoder is no failure.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) Log::Info("no Ogg decoder: " + SdlError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning("no sound device: " + SdlError() + "; the game runs silently");
        return;
    }
    deviceOpen = true;
    if (Mix_AllocateChannels(Channels) != Channels) Log::Warning("fewer sound channels than asked for: " + SdlError());
}

SdlAudio::~SdlAudio() {
    if (deviceOpen) {
        Mix_HaltChannel(-1);
        clips.clear(); // chunks go before the device does
        Mix_CloseAudio();
    }
    if (subsystemStarted) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

const std::string& SdlAudio::FileOf(const std::string& clip) const {
    auto found = files.find(clip);
    // References into an unordered_map survive later insertions, so the returned name stays valid
    // as the cache grows.
    if (found == files.end()) found = files.emplace(clip, resources.AudioClipFile(clip)).first;
    return found->second;
}

bool SdlAudio::HasClip(const std::string& clip) const { return !FileOf(clip).empty(); }

Mix_Chunk* SdlAudio::Load(const std::string& clip) {
    if (auto found = clips.find(clip); found != clips.end()) return found->second.get();
    const std::string& file = FileOf(clip);
    ChunkHandle chunk(Mix_LoadWAV(file.c_str()));
    if (!chunk) Log::Error("cannot load sound " + clip + " from " + file + ": " + SdlError());
    // A null chunk is stored too, so an unreadable file is neither opened nor logged again.
    return (clips[clip] = std::move(chunk)).get();
}

bool SdlAudio::Play(const std::string& clip) {
    if (!HasClip(clip)) return false;
    // Comes after the clip test, so an unknown clip returns false even without a device.
    if (!deviceOpen) return true;
    Mix_Chunk* chunk = Load(clip);
    if (!chunk) return false;
    // Channel -1 asks for any free one; a negative result means the sound did not start, yet Play
    // still returns true.
    if (Mix_PlayChannel(-1, chunk, 0) < 0 && !busyReported) {
        // Every channel busy: this sound is dropped, which is harmless; said once.
        busyReported = true;
        Log::Info("sound " + clip + " not played: " + SdlError());
    }
    return true;
}

std::unique_ptr<Audio> MakeSdlAudio(const ResourceLoader& resources) { return std::make_unique<SdlAudio>(resources); }

} // namespace corvella
