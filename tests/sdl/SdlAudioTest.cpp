#include "SdlTestSupport.h"

#include "backends/sdl/SdlAudio.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace corvella::testing {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* variable, const char* value) : name(variable) {
        if (const char* old = std::getenv(name)) previous = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (previous) setenv(name, previous->c_str(), 1);
        else unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

using SdlAudioTest = HeadlessSdl;

TEST_F(SdlAudioTest, WithoutADeviceTheGameIsSilentButKnowsItsClips) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    SdlAudio audio(resources);
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_TRUE(log.Contains("no sound device"));
    EXPECT_TRUE(log.Contains("the game runs silently"));
    EXPECT_TRUE(audio.HasClip("Sound/click"));
    EXPECT_TRUE(audio.Play("Sound/click"));
    EXPECT_TRUE(audio.Play("Sound/click"));
    EXPECT_FALSE(audio.HasClip("Sound/missing"));
    EXPECT_FALSE(audio.Play("Sound/missing"));
    EXPECT_FALSE(audio.Preload("Sound/click")); // nothing to play it on
    int reports = 0;
    for (const LogLine& line : log.Lines()) reports += line.Text.find("no sound device") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1);
}

TEST_F(SdlAudioTest, ClipsReallyPlayAndOverlap) {
    // The disk driver writes the mixed output to a file, so the sound can be checked.
    std::string output = (std::filesystem::path(::testing::TempDir()) / "sdl_audio_out.raw").string();
    std::filesystem::remove(output);
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", output.c_str());
    {
        auto audio = MakeSdlAudio(resources);
        ASSERT_TRUE(audio->HasDevice());
        // Read ahead, or not there to read: the same answers as playing gives.
        EXPECT_TRUE(audio->Preload("Sound/click"));
        EXPECT_FALSE(audio->Preload("Sound/missing"));
        EXPECT_TRUE(audio->Play("Sound/click"));
        EXPECT_TRUE(audio->Play("Sound/click")); // overlapping, on another channel
        EXPECT_EQ(Mix_Playing(-1), 2);
        EXPECT_FALSE(audio->Play("Sound/missing"));
        {
            LogCapture log;
            EXPECT_FALSE(audio->Preload("Sound/broken"));
            EXPECT_FALSE(audio->Play("Sound/broken"));
            EXPECT_FALSE(audio->Play("Sound/broken"));
            EXPECT_EQ(log.Lines().size(), 1u);
        }
        // Wait (bounded) until the mixer has written the clip out.
        for (int tries = 0; tries < 300 && Mix_Playing(-1) > 0; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(output, std::ios::binary);
    std::string samples((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(samples.find_first_not_of('\0'), std::string::npos) << "the output file holds only silence";
    std::filesystem::remove(output);
}

} // namespace
} // namespace corvella::testing
