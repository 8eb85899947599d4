#pragma once
// Plays short clips once, overlapping, through one audio source.

#include <memory>
#include <string>

namespace corvella {

class Audio {
public:
    virtual ~Audio() = default;
    // The clip is an asset name such as "Sound/put". Returns false when the clip is missing
    // (the caller logs it) or there is no sound device (playing then is silently nothing).
    virtual bool Play(const std::string& clip) = 0;
    virtual bool HasDevice() const = 0;
    virtual bool HasClip(const std::string& clip) const = 0;
    // Reads the clip now, so that its first play reads nothing; false when there is no
    // device, or the clip is missing or unreadable. Playing loads a clip all the same.
    virtual bool Preload(const std::string& clip) {
        (void)clip;
        return false;
    }
};

// Plays nothing; knows clips by the resource loader's assets so HasClip stays truthful.
class ResourceLoader;
std::unique_ptr<Audio> MakeSilentAudio(const ResourceLoader* resources);

} // namespace corvella
