/*
 * Stands in for sound output on a silent setup: requests are answered from the resource loader's
 * clip lookup alone, and nothing is played.
 */
#include "engine/Audio.h"
#include "engine/ResourceLoader.h"

namespace corvella {

namespace {

class SilentAudio final : public Audio {
public:
    explicit SilentAudio(const ResourceLoader* loader) : resources(loader) {}
    bool Play(const std::string& clip) override { return HasClip(clip); }
    bool HasDevice() const override { return false; }
    bool HasClip(const std::string& clip) const override {
        // Without a loader no clip exists. The loader is only borrowed, so it must outlive this
        // object.
        return resources && !resources->AudioClipFile(clip).empty();
    }

private:
    const ResourceLoader* resources;
};

} // namespace

std::unique_ptr<Audio> MakeSilentAudio(const ResourceLoader* resources) {
    return std::make_unique<SilentAudio>(resources);
}

} // namespace corvella
