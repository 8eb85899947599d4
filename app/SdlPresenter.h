#pragma once
// Frames drawn by the SDL renderer, into a window or an off-screen surface.

#include "app/Presenter.h"
#include "backends/sdl/SdlRenderer.h"
#include "backends/sdl/SdlWarmUp.h"

namespace corvella {

class SdlPresenter final : public Presenter {
public:
    explicit SdlPresenter(SdlRenderer& target) : renderer(target) {}
    void Draw(const DrawList& list) override { renderer.Render(list, ClearColor); }
    bool SaveScreenshot(const std::string& path, std::string& error) override {
        error = renderer.SavePng(path);
        return error.empty();
    }
    void Show() override { renderer.Present(); }
    void Resize(int width, int height) override;
    uint64_t RastersMade() const override { return renderer.Sprites().RastersMade() + renderer.Texts().TexturesMade(); }

    // Makes ahead the textures of this frame's list and of the tree's hidden pictures (see
    // WarmTextures); call it after the frame's logic, before Draw.
    SdlTextureWork Warm(const DrawList& list, const Node& root, const Canvas& canvas) {
        return WarmTextures(renderer, list, root, canvas);
    }

    Color ClearColor = Color::Black(); // what shows where the table draws nothing

private:
    SdlRenderer& renderer;
};

} // namespace corvella
