#pragma once
// Owning handles for SDL objects (each frees its object with the matching SDL call) and
// the small helpers the backend's files share.

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>

namespace corvella {

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SdlDeleter>;
using FontHandle = std::unique_ptr<TTF_Font, SdlDeleter>;
using ChunkHandle = std::unique_ptr<Mix_Chunk, SdlDeleter>;

// A size in pixels (an output, a window).
struct PixelSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(PixelSize, PixelSize) = default;
};

// Adds the performance-counter ticks of its own lifetime to a running total.
class TickSpan {
public:
    explicit TickSpan(uint64_t& runningTotal) : total(runningTotal), started(SDL_GetPerformanceCounter()) {}
    ~TickSpan() { total += SDL_GetPerformanceCounter() - started; }
    TickSpan(const TickSpan&) = delete;
    TickSpan& operator=(const TickSpan&) = delete;

private:
    uint64_t& total;
    uint64_t started;
};

// SDL's last error as text, for log lines.
inline std::string SdlError() {
    const char* text = SDL_GetError();
    return text && *text ? text : "unknown SDL error";
}

} // namespace corvella
