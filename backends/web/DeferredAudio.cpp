#include "backends/web/DeferredAudio.h"

namespace corvella {

void DeferredAudio::Start() {
    if (!factory) return;
    Factory make = std::move(factory);
    factory = nullptr;
    if (std::unique_ptr<Audio> device = make()) current = std::move(device);
}

} // namespace corvella
