#include "table/ResourcesLoader.h"

#include "base/Log.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

// Fixture atlases: GamePlay {only_gameplay, shared}, DailyChallenge {only_daily}, Setting {shared, only_setting}.
TEST(ResourcesLoaderTest, SpriteGetPrefersTheNamedAtlasThenSearchesAllInOrder) {
    RunContext context;
    ResourceLoader loader(std::string(CORVELLA_TEST_FIXTURES) + "/atlases");
    struct Case {
        const char* Atlas;
        const char* Name;
        const char* Sprite;
    };
    const Case cases[] = {
        {"GamePlay", "only_gameplay", "GamePlay/only_gameplay"},
        {"DailyChallenge", "only_daily", "DailyChallenge/only_daily"},
        {"Setting", "shared", "Setting/shared"},       // the named atlas wins
        {"Unregistered", "shared", "GamePlay/shared"}, // else the first in registration order
        {"Unregistered", "only_daily", "DailyChallenge/only_daily"},
        {"GamePlay", "only_setting", "Setting/only_setting"}, // named atlas lacks it
        {"Daily", "only_daily", "DailyChallenge/only_daily"}, // an unknown key, but the search finds it
        {"GamePlay", "missing", ""},
        {"", "shared", ""},
        {"GamePlay", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Atlas) + "/" + c.Name);
        EXPECT_EQ(ResourcesLoader::SpriteGet(loader, c.Atlas, c.Name), c.Sprite);
    }
}

} // namespace
} // namespace corvella
