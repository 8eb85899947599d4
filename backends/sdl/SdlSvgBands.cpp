#include "backends/sdl/SdlSvgBands.h"

#include <SDL_image.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace corvella {

namespace {

// "0 0 640 360" → its four numbers; false when it is not four numbers with a size.
bool ReadViewBox(const char* text, float box[4]) {
    std::istringstream read(text);
    for (int i = 0; i < 4; ++i) {
        if (!(read >> box[i])) return false;
        if (read.peek() == ',') read.ignore();
    }
    return box[2] > 0 && box[3] > 0;
}

std::string Number(float value) {
    std::ostringstream text;
    text.precision(9);
    text << value;
    return text.str();
}

} // namespace

SdlSvgBands::SdlSvgBands() : document(std::make_unique<pugi::xml_document>()) {}
SdlSvgBands::~SdlSvgBands() = default;

std::unique_ptr<SdlSvgBands> SdlSvgBands::Start(const std::string& file, int width) {
    if (width <= 0) return nullptr;
    std::unique_ptr<SdlSvgBands> bands(new SdlSvgBands());
    if (!bands->document->load_file(file.c_str())) return nullptr;
    pugi::xml_node svg = bands->document->document_element();
    if (std::string_view(svg.name()) != "svg") return nullptr;
    float box[4] = {0, 0, 0, 0};
    if (!ReadViewBox(svg.attribute("viewBox").value(), box)) {
        // No view box: the picture's own width and height in user units.
        box[2] = svg.attribute("width").as_float();
        box[3] = svg.attribute("height").as_float();
        if (!(box[2] > 0) || !(box[3] > 0)) return nullptr;
    }
    bands->viewX = box[0];
    bands->viewY = box[1];
    bands->viewWidth = box[2];
    bands->viewHeight = box[3];
    bands->scale = static_cast<float>(width) / box[2];
    const int height = static_cast<int>(std::ceil(box[3] * bands->scale));
    bands->whole.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!bands->whole) return nullptr;
    return bands;
}

std::string SdlSvgBands::BandDocument(float top, float rows) const {
    // The same document, its view box (and size, in the same units) cut to the band.
    pugi::xml_document band;
    band.reset(*document);
    pugi::xml_node svg = band.document_element();
    const float unitsTop = viewY + top / scale;
    const float unitsHigh = rows / scale;
    svg.remove_attribute("preserveAspectRatio");
    (svg.attribute("viewBox") ? svg.attribute("viewBox") : svg.append_attribute("viewBox"))
        .set_value(
            (Number(viewX) + " " + Number(unitsTop) + " " + Number(viewWidth) + " " + Number(unitsHigh)).c_str());
    (svg.attribute("width") ? svg.attribute("width") : svg.append_attribute("width"))
        .set_value(Number(viewWidth).c_str());
    (svg.attribute("height") ? svg.attribute("height") : svg.append_attribute("height"))
        .set_value(Number(unitsHigh).c_str());
    std::ostringstream text;
    band.save(text, "", pugi::format_raw);
    return text.str();
}

bool SdlSvgBands::Step() {
    if (!whole || Done()) return whole != nullptr;
    const int rows = std::min(BandRows, whole->h - rowsDone);
    const std::string text = BandDocument(static_cast<float>(rowsDone), static_cast<float>(rows));
    SDL_RWops* source = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!source) return false;
    SurfaceHandle band(IMG_LoadSizedSVG_RW(source, whole->w, 0));
    SDL_RWclose(source);
    if (!band || band->w != whole->w || band->format->format != whole->format->format) return false;
    // Row by row: the band may round to a row more than asked.
    const int copied = std::min(rows, band->h);
    const size_t rowBytes = static_cast<size_t>(whole->w) * 4;
    for (int y = 0; y < copied; ++y) {
        std::memcpy(static_cast<Uint8*>(whole->pixels) + static_cast<size_t>(rowsDone + y) * whole->pitch,
                    static_cast<const Uint8*>(band->pixels) + static_cast<size_t>(y) * band->pitch, rowBytes);
    }
    rowsDone += rows;
    return true;
}

} // namespace corvella
