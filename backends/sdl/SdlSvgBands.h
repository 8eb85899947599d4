#pragma once
// A large SVG rasterised a band of rows at a time. The rasteriser walks every row of its
// output for every shape of the picture, so a detailed picture drawn large (a promoted
// game's cover) takes tens of milliseconds at once; drawn as bands of its rows, each a copy
// of the document whose view box shows only those rows and holding only the shapes that
// reach them, the same pixels come in steps that each take a fraction of that. The
// document is read once.

#include "backends/sdl/SdlHandles.h"

#include <memory>
#include <string>

namespace pugi {
class xml_document;
}

namespace corvella {

class SdlSvgBands {
public:
    static constexpr int BandRows = 40;
    ~SdlSvgBands();

    // The raster IMG_LoadSizedSVG_RW(file, width, 0) would make, to be made in steps; null
    // when the file is no SVG with a size. Each band leaves out the shapes that lie wholly
    // outside it (where their place can be read), unless told to keep them (to compare).
    static std::unique_ptr<SdlSvgBands> Start(const std::string& file, int width, bool leaveOutOthers = true);

    // Renders the next band; false when it cannot (the picture then has no raster this way).
    bool Step();
    bool Done() const { return whole && rowsDone >= whole->h; }
    // The finished raster (once Done).
    SurfaceHandle Take() { return std::move(whole); }
    int Width() const { return whole ? whole->w : 0; }

private:
    SdlSvgBands();
    std::string BandDocument(float top, float rows) const;

    std::unique_ptr<pugi::xml_document> document;
    float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0; // the picture's view box
    float scale = 1;                                           // pixels per unit of it
    bool leaveOut = true;
    SurfaceHandle whole;
    int rowsDone = 0;
};

} // namespace corvella
