/*
 * Passes a new size to a headless renderer; windowed ones ignore it.
 */
#include "app/SdlPresenter.h"

#include "base/Log.h"

namespace corvella {

void SdlPresenter::Resize(int width, int height) {
    if (!renderer.IsHeadless()) return;
    std::string error;
    // A failed resize is only logged; the caller is not told.
    if (!renderer.ResizeHeadless({width, height}, error)) Log::Error("cannot resize the off-screen frame: " + error);
}

} // namespace corvella
