#include "backends/web/DeferredAudio.h"

#include "base/Log.h"

namespace corvella {

void DeferredAudio::Start() {
    if (started || !factory) return;
    ++attempts;
    std::unique_ptr<Audio> device = factory();
    if (!device || !device->HasDevice()) {
        // Only the first refusal is worth a line; the page tries again at every touch.
        if (attempts == 1) Log::Warning("the browser gave no sound output yet; the next touch tries again");
        return;
    }
    current = std::move(device);
    started = true;
    factory = nullptr;
}

} // namespace corvella
