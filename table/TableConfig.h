#pragma once
// Fixed values of the table's view: card scale, face and back pictures, table colours and
// the two reference screens the layout is designed on.

#include "base/Math.h"

#include <array>

namespace corvella::Config {

constexpr Vec3 CardCommonScale = {1, 1, 1};
// Face styles by their stored index: large index, classic, large index in four colours.
constexpr std::array<const char*, 3> CardFaceList = {"bigcard", "standard", "fourcolour"};
constexpr std::array<const char*, 3> CardTextureList = {"GamePlay", "GamePlay", "GamePlay"};
constexpr std::array<Color, 4> BackgroundColorList = {Color{0.5372549f, 0.8901961f, 0.36078432f, 1},
                                                      Color{0.44705883f, 0.49803922f, 1, 1},
                                                      Color{1, 0.8901961f, 0.007843138f, 1},
                                                      Color{0, 0.8352941f, 1, 1}};

constexpr Vec2 PortraitScreen = {720, 1280};
constexpr Vec2 LanscapeScreen = {1280, 720};

} // namespace corvella::Config
