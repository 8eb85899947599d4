#pragma once
// Where frames go: a window or an off-screen surface. The application builds the draw list;
// the presenter turns it into pixels.

#include "engine/DrawList.h"

#include <cstdint>
#include <string>

namespace corvella {

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void Draw(const DrawList& list) = 0;
    // Writes the frame last drawn (before it is shown) as a PNG; false with a reason on failure.
    virtual bool SaveScreenshot(const std::string& path, std::string& error) = 0;
    virtual void Show() = 0;
    // Off-screen surfaces follow the screen size; windows follow themselves.
    virtual void Resize(int width, int height) = 0;
    // Pictures and texts rasterised since the start.
    virtual uint64_t RastersMade() const = 0;
};

} // namespace corvella
