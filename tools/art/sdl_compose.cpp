// Composes pictures into one PNG through SDL2_image's own SVG reader, the reader the game
// uses, so a sheet made by this program shows exactly what the game can draw (the reader
// ignores some of SVG; other renderers would show more).
//
// Usage: sdl_compose LAYOUT OUT.png
// LAYOUT is a text file of lines:
//   canvas W H R G B           size and background colour of the sheet (first line)
//   rect X Y W H R G B         a filled rectangle
//   image FILE X Y W H         FILE (SVG rasterised at W x H, or PNG scaled) at X, Y
//   tint FILE X Y W H R G B    the same, colour-modulated (as the game's tinted images)
// Prints the total SVG rasterisation time, so face costs can be compared.
//
// Build: g++ -O2 -std=c++20 sdl_compose.cpp $(pkg-config --cflags --libs SDL2_image) -o sdl_compose

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

SDL_Surface* LoadAt(const std::string& file, int width, int height, double& svgSeconds) {
    if (!EndsWith(file, ".svg")) return IMG_Load(file.c_str());
    SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
    if (!source) return nullptr;
    auto start = std::chrono::steady_clock::now();
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(source, width, height);
    svgSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SDL_RWclose(source);
    return surface;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sdl_compose LAYOUT OUT.png\n");
        return 2;
    }
    std::ifstream layout(argv[1]);
    if (!layout) {
        std::fprintf(stderr, "sdl_compose: cannot read %s\n", argv[1]);
        return 1;
    }
    SDL_Surface* sheet = nullptr;
    double svgSeconds = 0;
    int svgCount = 0;
    std::string line;
    int lineNumber = 0;
    while (std::getline(layout, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#') continue;
        if (kind == "canvas") {
            int w = 0, h = 0, r = 0, g = 0, b = 0;
            words >> w >> h >> r >> g >> b;
            sheet = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            if (!sheet) {
                std::fprintf(stderr, "sdl_compose: %s\n", SDL_GetError());
                return 1;
            }
            SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, Uint8(r), Uint8(g), Uint8(b), 255));
            continue;
        }
        if (!sheet) {
            std::fprintf(stderr, "sdl_compose: line %d: canvas must come first\n", lineNumber);
            return 1;
        }
        if (kind == "rect") {
            int x = 0, y = 0, w = 0, h = 0, r = 0, g = 0, b = 0;
            words >> x >> y >> w >> h >> r >> g >> b;
            SDL_Rect area{x, y, w, h};
            SDL_FillRect(sheet, &area, SDL_MapRGBA(sheet->format, Uint8(r), Uint8(g), Uint8(b), 255));
            continue;
        }
        if (kind == "image" || kind == "tint") {
            std::string file;
            int x = 0, y = 0, w = 0, h = 0, r = 255, g = 255, b = 255;
            words >> file >> x >> y >> w >> h;
            if (kind == "tint") words >> r >> g >> b;
            SDL_Surface* loaded = LoadAt(file, w, h, svgSeconds);
            if (!loaded) {
                std::fprintf(stderr, "sdl_compose: %s: %s\n", file.c_str(), IMG_GetError());
                return 1;
            }
            // Grey and palette PNGs cannot be blitted scaled as they are.
            SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
            if (!picture) {
                std::fprintf(stderr, "sdl_compose: %s: %s\n", file.c_str(), SDL_GetError());
                return 1;
            }
            if (EndsWith(file, ".svg")) ++svgCount;
            SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceColorMod(picture, Uint8(r), Uint8(g), Uint8(b));
            SDL_Rect area{x, y, w, h};
            int blitted = picture->w == w && picture->h == h ? SDL_BlitSurface(picture, nullptr, sheet, &area)
                                                             : SDL_BlitScaled(picture, nullptr, sheet, &area);
            if (blitted != 0) {
                std::fprintf(stderr, "sdl_compose: %s: %s\n", file.c_str(), SDL_GetError());
                return 1;
            }
            SDL_FreeSurface(picture);
            continue;
        }
        std::fprintf(stderr, "sdl_compose: line %d: unknown kind %s\n", lineNumber, kind.c_str());
        return 1;
    }
    if (!sheet) {
        std::fprintf(stderr, "sdl_compose: empty layout\n");
        return 1;
    }
    if (IMG_SavePNG(sheet, argv[2]) != 0) {
        std::fprintf(stderr, "sdl_compose: %s: %s\n", argv[2], IMG_GetError());
        return 1;
    }
    SDL_FreeSurface(sheet);
    std::printf("rasterised %d SVG pictures in %.1f ms (%.2f ms each)\n", svgCount, svgSeconds * 1000,
                svgCount ? svgSeconds * 1000 / svgCount : 0.0);
    return 0;
}
