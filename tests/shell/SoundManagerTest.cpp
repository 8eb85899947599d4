/*
 * Requests sounds through the static Play and reads the outcome from the fixture's recording audio
 * and captured log. Names are given bare and reach the audio as clips under "Sound/".
 */
#include "ShellFixture.h"

namespace corvella::testing {
namespace {

using Clips = std::vector<std::string>;

class SoundManagerTest : public ShellTest {};

TEST_F(SoundManagerTest, EffectsPlayByNameAndOverlapInOneFrame) {
    SoundManager::Play("put");
    SoundManager::Play("undo");
    EXPECT_EQ(audio.Played, (Clips{"Sound/put", "Sound/undo"}));
    EXPECT_FALSE(log.Contains("lost sound"));
}

TEST_F(SoundManagerTest, SoundOffLooksNothingUpNotEvenAMissingClip) {
    PermanentData::Instance().Sound = false;
    SoundManager::Play("put");
    SoundManager::Play("nosuch");
    EXPECT_TRUE(audio.Played.empty());
    // Checked before sound goes back on, because the later request raises this counter.
    EXPECT_EQ(audio.Lookups, 0);
    EXPECT_FALSE(log.Contains("lost sound"));

    PermanentData::Instance().Sound = true; // read at every request
    SoundManager::Play("put");
    EXPECT_EQ(audio.Played, (Clips{"Sound/put"}));
}

TEST_F(SoundManagerTest, MissingClipIsLoggedOncePerRequest) {
    SoundManager::Play("nosuch");
    SoundManager::Play("nosuch");
    std::vector<LogLine> lines = log.Take();
    int lost = 0;
    for (const LogLine& line : lines) {
        // The line carries the name as requested, without the "Sound/" prefix.
        if (line.Text == "## lost sound: nosuch") {
            ++lost;
            EXPECT_EQ(line.Level, LogLevel::Error);
        }
    }
    EXPECT_EQ(lost, 2);
    EXPECT_TRUE(audio.Played.empty());
}

TEST_F(SoundManagerTest, WithoutASoundPlayerRequestsAreDropped) {
    sound->GetNode()->Destroy();
    Frames();
    // With a player still registered, "put" would play and the check below would not test a
    // dropped request.
    ASSERT_EQ(SoundManager::Instance(), nullptr);
    SoundManager::Play("put");
    EXPECT_TRUE(audio.Played.empty());
}

} // namespace
} // namespace corvella::testing
