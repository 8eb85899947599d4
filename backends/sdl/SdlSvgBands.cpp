#include "backends/sdl/SdlSvgBands.h"

#include <SDL_image.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string_view>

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

// The vertical extent [top, bottom] of a shape in its parent's units, when it can be told.
struct Extent {
    float Top = 0;
    float Bottom = 0;
    void Add(float y) {
        Top = std::min(Top, y);
        Bottom = std::max(Bottom, y);
    }
};

// Reads path data and transform lists: numbers, and arc flags written as single digits.
class Reader {
public:
    explicit Reader(const char* text) : at(text) {}
    void SkipSeparators() {
        while (*at == ' ' || *at == ',' || *at == '\t' || *at == '\n' || *at == '\r') ++at;
    }
    bool AtNumber() {
        SkipSeparators();
        return *at == '-' || *at == '+' || *at == '.' || (*at >= '0' && *at <= '9');
    }
    char Command() {
        SkipSeparators();
        return *at != 0 ? *at++ : 0;
    }
    // SVG's number grammar, read here: the C library's reader works in long double, which
    // WebAssembly does in software, and it took most of a band's start in the browser.
    bool Number(float& value) {
        if (!AtNumber()) return false;
        const char* read = at;
        const bool negative = *read == '-';
        if (*read == '-' || *read == '+') ++read;
        double mantissa = 0;
        int digits = 0;
        int scale = 0;
        for (; IsDigit(*read); ++read, ++digits) mantissa = mantissa * 10 + (*read - '0');
        if (*read == '.') {
            for (++read; IsDigit(*read); ++read, ++digits, --scale) mantissa = mantissa * 10 + (*read - '0');
        }
        if (digits == 0) return false;
        const bool signedExponent = read[1] == '-' || read[1] == '+';
        if ((*read == 'e' || *read == 'E') && IsDigit(read[signedExponent ? 2 : 1])) {
            const bool negativeExponent = read[1] == '-';
            read += signedExponent ? 2 : 1;
            int exponent = 0;
            for (; IsDigit(*read); ++read) exponent = std::min(exponent * 10 + (*read - '0'), 1000);
            scale += negativeExponent ? -exponent : exponent;
        }
        const double magnitude = scale == 0 ? mantissa : mantissa * std::pow(10.0, scale);
        value = static_cast<float>(negative ? -magnitude : magnitude);
        at = read;
        return true;
    }
    bool Flag(float& value) {
        SkipSeparators();
        if (*at != '0' && *at != '1') return false;
        value = static_cast<float>(*at++ - '0');
        return true;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    const char* at;
};

// Every point (ends and control points) of the path: its curves lie within them, and an
// arc within its ellipse's reach of its ends.
std::optional<Extent> PathExtent(const char* data) {
    Reader read(data);
    std::optional<Extent> extent;
    float x = 0, y = 0, startX = 0, startY = 0;
    auto add = [&](float ay) {
        if (!extent) extent = Extent{ay, ay};
        else extent->Add(ay);
    };
    char command = 0;
    for (;;) {
        if (!read.AtNumber()) {
            command = read.Command();
            if (command == 0) break;
            if (command == 'Z' || command == 'z') {
                x = startX;
                y = startY;
                continue;
            }
        }
        const bool relative = command >= 'a' && command <= 'z';
        const float baseX = relative ? x : 0, baseY = relative ? y : 0;
        float v[7];
        switch (command) {
        case 'M':
        case 'm':
        case 'L':
        case 'l':
        case 'T':
        case 't':
            if (!read.Number(v[0]) || !read.Number(v[1])) return std::nullopt;
            x = baseX + v[0];
            y = baseY + v[1];
            add(y);
            if (command == 'M' || command == 'm') {
                startX = x;
                startY = y;
                command = command == 'M' ? 'L' : 'l'; // further pairs are lines
            }
            break;
        case 'H':
        case 'h':
            if (!read.Number(v[0])) return std::nullopt;
            x = baseX + v[0];
            break;
        case 'V':
        case 'v':
            if (!read.Number(v[0])) return std::nullopt;
            y = baseY + v[0];
            add(y);
            break;
        case 'C':
        case 'c':
            for (int i = 0; i < 6; ++i)
                if (!read.Number(v[i])) return std::nullopt;
            add(baseY + v[1]);
            add(baseY + v[3]);
            x = baseX + v[4];
            y = baseY + v[5];
            add(y);
            break;
        case 'S':
        case 's':
        case 'Q':
        case 'q':
            for (int i = 0; i < 4; ++i)
                if (!read.Number(v[i])) return std::nullopt;
            add(baseY + v[1]);
            x = baseX + v[2];
            y = baseY + v[3];
            add(y);
            break;
        case 'A':
        case 'a': {
            if (!read.Number(v[0]) || !read.Number(v[1]) || !read.Number(v[2]) || !read.Flag(v[3]) ||
                !read.Flag(v[4]) || !read.Number(v[5]) || !read.Number(v[6]))
                return std::nullopt;
            const float reach = 2 * std::max(std::abs(v[0]), std::abs(v[1]));
            add(y - reach);
            add(y + reach);
            x = baseX + v[5];
            y = baseY + v[6];
            add(y - reach);
            add(y + reach);
            break;
        }
        default: return std::nullopt; // nothing this reader knows
        }
    }
    return extent;
}

// A transform list of translations and scalings as its vertical part: y in the parent is
// scale × y + offset. False for anything else (a turn or a skew mixes in x).
bool VerticalMap(const char* transform, float& scale, float& offset) {
    scale = 1;
    offset = 0;
    std::string_view text(transform ? transform : "");
    while (!text.empty()) {
        while (!text.empty() && (text.front() == ' ' || text.front() == ',')) text.remove_prefix(1);
        if (text.empty()) break;
        const size_t open = text.find('(');
        const size_t close = text.find(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
        const std::string_view name = text.substr(0, open);
        const std::string arguments(text.substr(open + 1, close - open - 1));
        Reader read(arguments.c_str());
        float first = 0, second = 0;
        if (!read.Number(first)) return false;
        const bool two = read.Number(second);
        if (name == "translate") {
            offset += scale * (two ? second : 0);
        } else if (name == "scale") {
            scale *= two ? second : first;
        } else {
            return false;
        }
        text.remove_prefix(close + 1);
    }
    return true;
}

// The element's vertical extent in its parent's units (stroke included), if it is a plain
// shape whose place can be read; a group's is that of its children.
std::optional<Extent> ExtentOf(const pugi::xml_node& element) {
    float scale = 1, offset = 0;
    if (!VerticalMap(element.attribute("transform").value(), scale, offset)) return std::nullopt;
    const std::string_view name = element.name();
    std::optional<Extent> extent;
    if (name == "rect") {
        const float top = element.attribute("y").as_float();
        extent = Extent{top, top + element.attribute("height").as_float()};
    } else if (name == "circle" || name == "ellipse") {
        const float centre = element.attribute("cy").as_float();
        const float reach = element.attribute(name == "circle" ? "r" : "ry").as_float();
        extent = Extent{centre - reach, centre + reach};
    } else if (name == "path") {
        extent = PathExtent(element.attribute("d").value());
    } else if (name == "g") {
        for (const pugi::xml_node& child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            std::optional<Extent> part = ExtentOf(child);
            if (!part) return std::nullopt;
            if (!extent) extent = part;
            else {
                extent->Add(part->Top);
                extent->Add(part->Bottom);
            }
        }
    }
    if (!extent) return std::nullopt;
    // A generous margin for strokes, joins and anti-aliasing.
    const float margin = 4 + element.attribute("stroke-width").as_float();
    const float top = scale * (extent->Top - margin) + offset;
    const float bottom = scale * (extent->Bottom + margin) + offset;
    return Extent{std::min(top, bottom), std::max(top, bottom)};
}

// Removes the shapes under parent that lie wholly outside [top, bottom] (in parent's
// units), looking into groups that are only moved or scaled.
void CullOutside(pugi::xml_node parent, float top, float bottom) {
    for (pugi::xml_node child = parent.first_child(); child;) {
        pugi::xml_node next = child.next_sibling();
        const std::string_view name = child.name();
        if (child.type() == pugi::node_element && name != "defs") {
            std::optional<Extent> extent = ExtentOf(child);
            if (extent && (extent->Bottom < top || extent->Top > bottom)) {
                parent.remove_child(child);
            } else if (!extent && name == "g") {
                float scale = 1, offset = 0;
                if (VerticalMap(child.attribute("transform").value(), scale, offset) && scale > 0)
                    CullOutside(child, (top - offset) / scale, (bottom - offset) / scale);
            }
        }
        child = next;
    }
}

void SetAttribute(pugi::xml_node element, const char* name, const std::string& value) {
    pugi::xml_attribute attribute = element.attribute(name);
    (attribute ? attribute : element.append_attribute(name)).set_value(value.c_str());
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

std::unique_ptr<SdlSvgBands> SdlSvgBands::Start(const std::string& file, int width, bool leaveOutOthers) {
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
    bands->leaveOut = leaveOutOthers;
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
    SetAttribute(svg, "viewBox",
                 Number(viewX) + " " + Number(unitsTop) + " " + Number(viewWidth) + " " + Number(unitsHigh));
    SetAttribute(svg, "width", Number(viewWidth));
    SetAttribute(svg, "height", Number(unitsHigh));
    // Every shape costs the rasteriser each row of the band: those it cannot touch go.
    if (leaveOut) CullOutside(svg, unitsTop, unitsTop + unitsHigh);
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
