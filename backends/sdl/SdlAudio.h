#pragma once
// Audio through SDL_mixer: each clip loads on first play and stays loaded; clips play on
// any free channel of Channels so they overlap. With no sound device (opening fails) the
// game carries on silently: that is logged once, HasDevice is false and Play of a known
// clip returns true without a sound.

#include "backends/sdl/SdlHandles.h"
#include "engine/Audio.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace corvella {

class ResourceLoader;

class SdlAudio final : public Audio {
public:
    static constexpr int Channels = 16;

    explicit SdlAudio(const ResourceLoader& resources);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool Play(const std::string& clip) override;
    bool HasDevice() const override { return deviceOpen; }
    bool HasClip(const std::string& clip) const override;
    bool Preload(const std::string& clip) override { return deviceOpen && HasClip(clip) && Load(clip) != nullptr; }

private:
    const std::string& FileOf(const std::string& clip) const;
    Mix_Chunk* Load(const std::string& clip);

    const ResourceLoader& resources;
    bool subsystemStarted = false;
    bool deviceOpen = false;
    bool busyReported = false;
    std::unordered_map<std::string, ChunkHandle> clips;         // null: unreadable, reported once
    mutable std::unordered_map<std::string, std::string> files; // clip → file ("" = missing), looked up once
};

std::unique_ptr<Audio> MakeSdlAudio(const ResourceLoader& resources);

} // namespace corvella
