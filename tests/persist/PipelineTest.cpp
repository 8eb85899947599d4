// The storage pipeline: Base64, bzip2, the document rules and the failures of reading.

#include "PersistFixture.h"

#include "model/GameModes.h"
#include "persist/Base64.h"
#include "persist/SaveDataHelper.h"
#include "persist/XmlHelper.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvella {
namespace {

// Follows a record through the storage pipeline and back: members become an XML document, the
// document a bzip2 stream, the stream a Base64 text, and the text is written under the record's
// key. The layers are tested alone first, then whole records, then damaged values, and finally
// values exchanged with the base64 and bzip2 programs. A record is loaded by the first Instance()
// after Restart, so tests write to the store, restart and only then look. The zone offset for
// local times comes from the clock in Storage::Current().
constexpr const char* Bom = "\xEF\xBB\xBF";
constexpr const char* Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

std::string Document(const std::string& body) { return std::string(Bom) + Declaration + body; }

// The number a record holds in the numbered kind stored as `element`; none when no member of a
// numbered kind is stored under that name.
template <class R>
std::optional<int32_t> NumberedMember(const R& record, std::string_view element) {
    // StoredMembers hands the visitor stored names with their members. Members of other kinds are
    // discarded at compile time, so StoredNumber is instantiated just for the numbered ones.
    std::optional<int32_t> number;
    auto visit = [&]<class T>(const char* name, const T& member) {
        if constexpr (NumberedKind<T>) {
            if (name == element) number = StoredNumber(member);
        }
    };
    R::StoredMembers(record, visit);
    return number;
}

TEST(Base64, RfcVectorsAndEveryByte) {
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(Base64::Encode(bytes), text);
        EXPECT_EQ(Base64::Decode(text), std::string(bytes));
    }
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    // Divided by 3, these lengths leave 2, 0 and 1, so the encoded texts end with one, no and two
    // padding signs. The last length also contains all 256 byte values.
    for (size_t length : {size_t{254}, size_t{255}, size_t{256}}) {
        const std::string bytes = all.substr(0, length);
        EXPECT_EQ(Base64::Decode(Base64::Encode(bytes)), bytes);
    }
}

// A refusal is no value, which differs from the empty string that empty input decodes to.
// Whitespace, the URL-safe signs - and _, wrong lengths and misplaced padding are refused.
TEST(Base64, DecoderIsStrict) {
    // Zh== and Zm9= look well formed but carry stray bits. One byte fills 8 of the 12 bits in two
    // characters, so the last 4 must be zero: g is 32, binary 100000, and passes, while h is 33,
    // binary 100001, and fails.
    for (const char* bad : {"Zg=", "Zg", "Zh==", "Zm9=", "Z===", "====", "Zm9v\n", "Zm 9v", "Zm9v====", "Zm=v", "Zm9-",
                            "Zm9_", "Zg==Zg==", "%%%%"}) {
        EXPECT_EQ(Base64::Decode(bad), std::nullopt) << bad;
    }
}

// The 9 in BZh9 announces blocks of 900 kB, the largest bzip2 offers. Size 0 must still give a
// stream with a header, which unpacks to nothing.
TEST(BZip2, RoundTripsOneStreamOfLargestBlocks) {
    Random random(3);
    for (size_t size : {size_t{0}, size_t{1}, size_t{2048}, size_t{2049}, size_t{300000}}) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random.Range(0, 256));
        const std::string packed = GZipHelper::BZip2Compress(bytes);
        EXPECT_EQ(packed.substr(0, 4), "BZh9") << size;
        ReadResult<std::string> unpacked = GZipHelper::BZip2Decompress(packed);
        ASSERT_TRUE(unpacked) << unpacked.Error;
        EXPECT_EQ(*unpacked.Value, bytes) << size;
    }
}

// The limit is the largest size still allowed: 5000 bytes pass with a limit of 5000 and are
// refused with 4999.
TEST(BZip2, RefusesToExpandPastTheLimit) {
    const std::string zeros(5000, '\0');
    const std::string packed = GZipHelper::BZip2Compress(zeros);
    EXPECT_TRUE(GZipHelper::BZip2Decompress(packed, 5000));
    ReadResult<std::string> refused = GZipHelper::BZip2Decompress(packed, 4999);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.Error.find("expands past"), std::string::npos) << refused.Error;

    // A few kilobytes stored that would become more than the default limit.
    const std::string bomb = GZipHelper::Compress(std::string(GZipHelper::MaxDecompressedBytes + 1, 'a'));
    EXPECT_LT(bomb.size(), 100000u);
    EXPECT_FALSE(GZipHelper::Decompress(bomb));
}

// ---- The document ----

class PipelineTest : public PersistTest {};

// Pins element names, their order and the absence of whitespace, so reordering the stored members
// would fail here. The second argument is a zone offset in minutes, without effect in a record
// that has no dates.
TEST_F(PipelineTest, StatisticsDocumentIsExact) {
    StatisticsData statistics;
    statistics.OneCardWonCounts = 3;
    EXPECT_EQ(XmlHelper::SerializeObjectToString(statistics, 0),
              Document(
                  "<StatisticsData><OneCardBestTime>0</OneCardBestTime><ThreeCardBestTime>0</ThreeCardBestTime>"
                  "<OneCardBestStep>0</OneCardBestStep><ThreeCardsStandardHighScore>0</ThreeCardsStandardHighScore>"
                  "<ThreeCardsVegasHighScore>-52</ThreeCardsVegasHighScore><OneCardPlayCounts>0</OneCardPlayCounts>"
                  "<OneCardWonCounts>3</OneCardWonCounts><OneCardStandardHighScore>0</OneCardStandardHighScore>"
                  "<OneCardVegasHighScore>-52</OneCardVegasHighScore><ThreeCardBestStep>0</ThreeCardBestStep>"
                  "<OneCardWinStreak>0</OneCardWinStreak><ThreeCardsPlayCounts>0</ThreeCardsPlayCounts>"
                  "<ThreeCardsWonCounts>0</ThreeCardsWonCounts><ThreeCardWinStreak>0</ThreeCardWinStreak>"
                  "</StatisticsData>"));
}

// Booleans are written as true and false, the numbered kinds as plain numbers (Standard is 2), and
// the minimum date without a zone even though an offset of 60 is given.
TEST_F(PipelineTest, PermanentDocumentWritesSchemaForms) {
    PermanentData settings;
    settings.Init();
    // Init draws the group at random, so it is fixed here to make the whole document comparable.
    settings.UserGroup = 2;
    std::string document = XmlHelper::SerializeObjectToString(settings, 60);
    // No strings yet: both are left out.
    EXPECT_EQ(
        document,
        Document(
            "<PermanentData><BackGroundIndex>0</BackGroundIndex><CardBackIndex>0</CardBackIndex>"
            "<CardFaceIndex>0</CardFaceIndex><Draw3Card>false</Draw3Card><FirstPlayGame>false</FirstPlayGame>"
            "<Launch>0</Launch><LeftHandOn>false</LeftHandOn><OpenGameDateTime>0001-01-01T00:00:00"
            "</OpenGameDateTime><Orientation>0</Orientation><RateUs>false</RateUs><ScoreMode>2</ScoreMode>"
            "<Sound>true</Sound><Version116>true</Version116><UserGroup>2</UserGroup><ReduceMotion>false</ReduceMotion>"
            "<WatchWinnable>true</WatchWinnable><SmartHint>false</SmartHint></PermanentData>"));

    // An empty string is written as an empty element, unlike the unset one above, which leaves no
    // element.
    settings.DailyDataString = "";
    settings.MonthDataString = "20203_1";
    // A local time keeps its wall-clock reading and gets the offset appended, 60 minutes becoming
    // +01:00.
    settings.OpenGameDateTime = DateTime::FromParts(2020, 3, 1, 8, 30, 0, DateTimeKind::Local);
    document = XmlHelper::SerializeObjectToString(settings, 60);
    EXPECT_NE(document.find("<DailyDataString /><MonthDataString>20203_1</MonthDataString>"), std::string::npos);
    EXPECT_NE(document.find("<OpenGameDateTime>2020-03-01T08:30:00+01:00</OpenGameDateTime>"), std::string::npos);
}

// The kind decides the suffix: Z for UTC, nothing for unspecified, the offset for local. Tick 0 is
// written bare even when it is local or UTC.
TEST_F(PipelineTest, DateTimeFormsByKind) {
    GameData game;
    struct Case {
        DateTime Value;
        const char* Text;
    };
    // 1234500 ticks are 0.1234500 seconds, and the trailing zeros are dropped. The suffix -05:30
    // comes from the -330 minutes passed below.
    const Case cases[] = {
        {DateTime::FromParts(2020, 3, 1, 0, 0, 0, DateTimeKind::Utc), "2020-03-01T00:00:00Z"},
        {DateTime::FromParts(2020, 3, 1, 0, 0, 0, DateTimeKind::Unspecified), "2020-03-01T00:00:00"},
        {DateTime::FromParts(2020, 3, 1, 0, 0, 0, DateTimeKind::Local), "2020-03-01T00:00:00-05:30"},
        {DateTime::FromParts(2020, 3, 1, 0, 0, 0, DateTimeKind::Utc).AddTicks(1234500), "2020-03-01T00:00:00.12345Z"},
        {DateTime(0, DateTimeKind::Local), "0001-01-01T00:00:00"},
        {DateTime(0, DateTimeKind::Utc), "0001-01-01T00:00:00"},
    };
    for (const Case& c : cases) {
        game.DailyGameTime = c.Value;
        const std::string document = XmlHelper::SerializeObjectToString(game, -330);
        EXPECT_NE(document.find(std::string("<DailyGameTime>") + c.Text + "</DailyGameTime>"), std::string::npos)
            << c.Text << "\n"
            << document;
    }
}

// A UTC midnight must come back with the same ticks whatever zone wrote or reads it. Shifted to
// local time at offset -300, 1 March would turn into 29 February and the day would change.
TEST_F(PipelineTest, UtcDayIsTheSameInstantInEveryZone) {
    const DateTime day = DateTime::FromParts(2020, 3, 1, 0, 0, 0, DateTimeKind::Utc);
    const DateTime localMorning = DateTime::FromParts(2020, 3, 1, 8, 0, 0, DateTimeKind::Local);
    for (int writeOffset : {-600, -300, 0, 330, 480, 840}) {
        for (int readOffset : {-720, -300, 0, 60, 345, 840}) {
            VirtualClock writer(DateTime::FromParts(2020, 3, 1, 12, 0, 0, DateTimeKind::Utc), writeOffset);
            VirtualClock reader(DateTime::FromParts(2020, 3, 1, 12, 0, 0, DateTimeKind::Utc), readOffset);
            // Saving takes the offset from this clock, so the switch to the reader has to wait
            // until both records are saved.
            Storage::Current().Time = &writer;
            GameData::Instance().DailyGameTime = day;
            GameData::Instance().SaveData();
            PermanentData::Instance().OpenGameDateTime = localMorning;
            PermanentData::Instance().Save();
            // Drops the records just written, so that both are read back from the store under the
            // reader's offset.
            Restart();
            Storage::Current().Time = &reader;
            const DateTime read = GameData::Instance().DailyGameTime;
            EXPECT_EQ(read.Kind(), DateTimeKind::Utc);
            EXPECT_EQ(read.Ticks(), day.Ticks()) << writeOffset << " → " << readOffset;
            EXPECT_EQ(read.Date().Ticks(), 637186176000000000);

            // A local time stays the same instant, shown in the reader's zone.
            const DateTime local = PermanentData::Instance().OpenGameDateTime;
            EXPECT_EQ(local.Kind(), DateTimeKind::Local);
            // Ticks minus offset give the UTC instant on both sides. Written at offset 330, 08:00
            // is 02:30 UTC; read at offset 60 it shows as 03:30.
            EXPECT_EQ(local.Ticks() - int64_t{readOffset} * DateTime::TicksPerMinute,
                      localMorning.Ticks() - int64_t{writeOffset} * DateTime::TicksPerMinute);
            Restart();
        }
    }
}

// The reader accepts line breaks between elements, spaces around a number, a plus sign and an
// attribute on the root. An unknown element is skipped together with its children.
TEST_F(PipelineTest, ReaderTakesElementsByNameInAnyOrder) {
    StoreDocument("StatisticsData",
                  Document("<StatisticsData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                           "  <ThreeCardWinStreak> 4 </ThreeCardWinStreak>\n"
                           "  <FromALaterRelease><Nested>1</Nested></FromALaterRelease>\n"
                           "  <OneCardBestTime>+95</OneCardBestTime>\n"
                           "</StatisticsData>"));
    const StatisticsData& statistics = StatisticsData::Instance();
    EXPECT_EQ(statistics.ThreeCardWinStreak, 4);
    EXPECT_EQ(statistics.OneCardBestTime, 95);
    // Missing elements keep the constructor's values, which for these are not zero.
    EXPECT_EQ(statistics.OneCardVegasHighScore, -52);
    EXPECT_EQ(statistics.ThreeCardsVegasHighScore, -52);
    // Unknown elements are gone after the next save.
    StatisticsData::Instance().Save();
    EXPECT_EQ(StoredDocument("StatisticsData").find("FromALaterRelease"), std::string::npos);
}

// A number without a named value must survive loading and saving as it is, neither rejected nor
// replaced by a default.
TEST_F(PipelineTest, NumberedKindsKeepEveryStoredNumber) {
    struct Case {
        const char* Key;
        const char* Element;
        int32_t Number;
    };
    const Case cases[] = {
        {"GameData", "ScoreMode", 0},
        {"GameData", "ScoreMode", 7},
        {"GameData", "ScoreMode", -1},
        {"GameData", "Draw3Card", 2},
        {"GameData", "StartGameDrawStatus", -3},
        {"PermanentData", "ScoreMode", 0},
        {"PermanentData", "ScoreMode", INT32_MAX},
        {"PermanentData", "Orientation", 5},
        {"PermanentData", "Orientation", INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Key) + " " + c.Element + " " + std::to_string(c.Number));
        // Clears the store as well as memory, so that the case starts from a new record and not
        // from the previous case's number.
        store->DeleteAll();
        Restart();
        const bool game = std::string_view(c.Key) == "GameData";
        if (game) GameData::Instance().SaveData();
        else PermanentData::Instance().Save();
        std::string document = StoredDocument(c.Key);
        const std::string open = std::string("<") + c.Element + ">";
        const size_t from = document.find(open);
        ASSERT_NE(from, std::string::npos);
        // The old value runs from the end of the opening tag to the next angle bracket. For
        // ScoreMode in the settings just the 2 is replaced, say by 0, and the rest of the document
        // stays as written.
        const size_t to = document.find('<', from + open.size());
        document.replace(from + open.size(), to - from - open.size(), std::to_string(c.Number));
        StoreDocument(c.Key, document);
        Restart();

        if (game) {
            EXPECT_EQ(NumberedMember(GameData::Instance(), c.Element), c.Number);
            GameData::Instance().SaveData();
        } else {
            EXPECT_EQ(NumberedMember(PermanentData::Instance(), c.Element), c.Number);
            PermanentData::Instance().Save();
        }
        // Comparing the whole document also shows that loading and saving changed no other member.
        EXPECT_EQ(StoredDocument(c.Key), document) << "written back as it was read";
    }
}

// Outer spaces and markup characters must survive. An XML parser turns a raw CR LF pair into a
// single LF, so the carriage return comes back only if it is written as a character reference.
TEST_F(PipelineTest, StringsKeepEveryCharacter) {
    PermanentData settings;
    const std::string awkward = "  a&b<c>d\r\ne\t\"'  ";
    settings.MonthDataString = awkward;
    settings.DailyDataString = "   ";
    // SaveDataHelper is called directly because PermanentData::Save fills both strings from the
    // dictionaries and would overwrite these.
    SaveDataHelper::SaveData("PermanentData", settings);
    std::optional<PermanentData> read = SaveDataHelper::Get<PermanentData>("PermanentData");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->MonthDataString, awkward);
    EXPECT_EQ(read->DailyDataString, "   ");

    // An element marked nil reads as no string, unlike an empty element, and a CDATA section reads
    // as ordinary text.
    StoreDocument("PermanentData", Document("<PermanentData><DailyDataString xmlns:xsi=\"http://www.w3.org/2001/"
                                            "XMLSchema-instance\" xsi:nil=\"true\" /><MonthDataString><![CDATA[2020"
                                            "3_1]]></MonthDataString></PermanentData>"));
    read = SaveDataHelper::Get<PermanentData>("PermanentData");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->DailyDataString, std::nullopt);
    EXPECT_EQ(read->MonthDataString, "20203_1");
}

// A bare string goes through the same pipeline as a record, in a document whose root is named
// string. An empty text stays distinct from a missing key.
TEST_F(PipelineTest, StringRecordHoldsTheDealText) {
    const std::string deal = "5|Spade_11|Heart_1|Club";
    ASSERT_TRUE(SaveDataHelper::SaveData("DailyChallenge/202003011", deal));
    EXPECT_EQ(StoredDocument("DailyChallenge/202003011"), Document("<string>5|Spade_11|Heart_1|Club</string>"));
    EXPECT_EQ(SaveDataHelper::GetString("DailyChallenge/202003011"), deal);

    SaveDataHelper::SaveData("empty", std::string());
    EXPECT_EQ(SaveDataHelper::GetString("empty"), "");
    EXPECT_EQ(SaveDataHelper::GetString("missing"), std::nullopt);

    LogCapture log;
    // A well-formed document with another type's root gives no value and one logged line.
    StoreDocument("wrong", Document("<GameData />"));
    EXPECT_EQ(SaveDataHelper::GetString("wrong"), std::nullopt);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PipelineTest, KeysAndAMissingStore) {
    EXPECT_FALSE(SaveDataHelper::ContainKey("GameData"));
    LogCapture log;
    EXPECT_EQ(SaveDataHelper::Get<GameData>("GameData"), std::nullopt);
    EXPECT_TRUE(log.Lines().empty()) << "a missing key is not an error";
    // A temporary record is enough here: the key belongs to the type, not to the shared object.
    EXPECT_TRUE(GameData().SaveData());
    EXPECT_TRUE(SaveDataHelper::ContainKey("GameData"));
    SaveDataHelper::DeleteKey("GameData");
    EXPECT_FALSE(SaveDataHelper::ContainKey("GameData"));

    // Without a store, saves return false and reads give no value, but Instance() still hands out
    // records with their starting values.
    Storage::Current().Store = nullptr;
    EXPECT_FALSE(SaveDataHelper::SaveData("x", std::string("y")));
    EXPECT_FALSE(GameData().SaveData()) << "a save that wrote nothing says so";
    EXPECT_FALSE(PermanentData::Instance().Save());
    EXPECT_FALSE(StatisticsData::Instance().Save());
    EXPECT_EQ(SaveDataHelper::GetString("x"), std::nullopt);
    EXPECT_EQ(StatisticsData::Instance().ThreeCardsVegasHighScore, -52);
}

// ---- Damaged values ----

struct Damage {
    const char* Name;
    const char* Key;
    // Called twice, to plant the value and to compare it afterwards, so it has to give the same
    // bytes both times.
    std::function<std::string()> Value; // the stored string
};

// Wraps a document in intact outer layers, so that a failure can only come from the document
// itself.
std::string Packed(const std::string& document) { return GZipHelper::Compress(document); }

// The cut is made before the Base64 step, so the text still decodes and the failure arises in
// bzip2, whose stream has lost its end.
std::string TruncatedStream() {
    std::string stream =
        GZipHelper::BZip2Compress(Document("<StatisticsData><OneCardWonCounts>3</OneCardWonCounts>"
                                           "</StatisticsData>"));
    return Base64::Encode(stream.substr(0, stream.size() / 2));
}

// The header stays intact, so the damage comes to light only once unpacking is under way.
std::string FlippedStream() {
    std::string stream = GZipHelper::BZip2Compress(Document("<GameData><GameStep>3</GameStep></GameData>"));
    // XOR with a nonzero mask always changes the byte, which overwriting it with a constant might
    // not.
    stream[stream.size() / 2] = static_cast<char>(stream[stream.size() / 2] ^ 0x55);
    return Base64::Encode(stream);
}

// Whichever layer fails, the record comes up as on a first start, with one error line naming its
// key and the stored value untouched.
TEST_F(PipelineTest, DamagedValuesGiveFreshRecordsAndOneErrorLine) {
    // The cases run roughly from the outer layers inwards: Base64, bzip2, XML structure, single
    // values, then the texts packed inside a GameData document.
    const Damage cases[] = {
        {"not Base64", "PermanentData", [] { return std::string("this is not base64!"); }},
        {"not bzip2", "PermanentData", [] { return Base64::Encode("plain bytes, no bzip2 header"); }},
        {"empty value", "StatisticsData", [] { return std::string(); }},
        {"truncated bzip2", "StatisticsData", TruncatedStream},
        {"damaged bzip2", "GameData", FlippedStream},
        {"not XML", "PermanentData", [] { return Packed("hello"); }},
        {"wrong root", "StatisticsData",
         [] { return Packed(Document("<GameData><GameStep>1</GameStep></GameData>")); }},
        {"two roots", "StatisticsData", [] { return Packed(Document("<StatisticsData /><StatisticsData />")); }},
        {"truncated document", "GameData",
         [] { return Packed(Document("<GameData><GameStep>4</GameStep><GameScore>1")); }},
        {"int32 overflow", "StatisticsData",
         [] {
             // One more than the int32 maximum; it must count as damage and not wrap to a negative
             // number.
             return Packed(
                 Document("<StatisticsData><OneCardWonCounts>2147483648</OneCardWonCounts></StatisticsData>"));
         }},
        {"letters for a number", "PermanentData",
         [] { return Packed(Document("<PermanentData><Launch>abc</Launch></PermanentData>")); }},
        {"bad boolean", "PermanentData",
         [] { return Packed(Document("<PermanentData><Sound>yes</Sound></PermanentData>")); }},
        {"bad date", "GameData",
         [] { return Packed(Document("<GameData><DailyGameTime>2020-02-30T00:00:00Z</DailyGameTime></GameData>")); }},
        {"bad status", "GameData",
         [] { return Packed(Document("<GameData><GameStatus>Paused</GameStatus></GameData>")); }},
        {"bad undo text", "GameData",
         [] {
             // The x stands where a number is expected. The GameStep of 5 before it is readable,
             // yet the test expects 0, because one bad member discards the whole record.
             return Packed(
                 Document("<GameData><GameStep>5</GameStep><StepActionSaveString>4_1_x_True_False"
                          "</StepActionSaveString></GameData>"));
         }},
        {"bad deal text", "GameData",
         [] {
             return Packed(
                 Document("<GameData><CardRecordListString>5|Spade_0|Joker</CardRecordListString>"
                          "</GameData>"));
         }},
        {"bad table text", "GameData",
         [] {
             return Packed(
                 Document("<GameData><CardOptionsSaveString>&&2_13_3_True_99_x_0&&&&&&&&&&"
                          "</CardOptionsSaveString></GameData>"));
         }},
        {"impossible undo pile", "GameData",
         [] {
             // This text has the right shape and fails only on its value, as 40 is no pile. The
             // same goes for 14 in the last case, where card numbers end at 13.
             return Packed(
                 Document("<GameData><StepActionSaveString>40_1_2_True_False</StepActionSaveString>"
                          "</GameData>"));
         }},
        {"impossible card", "GameData",
         [] { return Packed(Document("<GameData><CardRecordListString>14|Heart</CardRecordListString></GameData>")); }},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.Name);
        // Loading GameData also consults the settings, so a damaged value left by an earlier case
        // could add a log line of its own.
        store->DeleteAll();
        store->Write(damage.Key, damage.Value());
        Restart();

        LogCapture log;
        const std::string key = damage.Key;
        if (key == "PermanentData") {
            const PermanentData& settings = PermanentData::Instance();
            // True and Standard are first-start values; a merely constructed record would have
            // false and 0 here. A failed load therefore gets the same set-up as a missing key.
            EXPECT_TRUE(settings.Sound);
            EXPECT_EQ(settings.Launch, 0);
            EXPECT_EQ(settings.ScoreMode, Scoring::Standard);
        } else if (key == "StatisticsData") {
            EXPECT_EQ(StatisticsData::Instance().OneCardWonCounts, 0);
        } else {
            const GameData& game = GameData::Instance();
            EXPECT_EQ(game.GameStep, 0);
            EXPECT_EQ(game.GameStatus, GameStatus::Clear);
            EXPECT_TRUE(game.StepActionList.empty());
            EXPECT_TRUE(game.CardRecordList.empty());
        }
        const std::vector<LogLine> lines = log.Take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].Level, LogLevel::Error);
        EXPECT_NE(lines[0].Text.find("\"" + key + "\""), std::string::npos) << lines[0].Text;
        // The damaged value stays until the record is saved over it.
        EXPECT_EQ(store->Read(damage.Key), damage.Value());
    }
}

// ---- The command-line tools read and write the same values ----

bool HaveTools() { return std::system("command -v bzip2 >/dev/null 2>&1 && command -v base64 >/dev/null 2>&1") == 0; }

// Returns what the command prints to standard output. A pipe that can't be opened gives an empty
// string, and the exit status isn't looked at, so callers judge by the output.
std::string RunShell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    pclose(pipe);
    return out;
}

// Keeps the contents in a uniquely named file for as long as the object lives, so it must outlive
// the shell command that reads it.
class TempFile {
public:
    explicit TempFile(const std::string& contents) {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvella-persist-XXXXXX").string();
        // mkstemp creates the file and writes the chosen name over the XXXXXX in pattern, so path
        // can be copied only after the call.
        const int fd = mkstemp(pattern.data());
        path = pattern;
        if (fd >= 0) {
            // The FILE takes over the descriptor, and fclose flushes and closes it, so the
            // contents are there before a tool opens the path.
            FILE* file = fdopen(fd, "wb");
            std::fwrite(contents.data(), 1, contents.size(), file);
            std::fclose(file);
        }
    }
    ~TempFile() { std::remove(path.c_str()); }
    const std::string& Path() const { return path; }

private:
    std::string path;
};

// Independent programs show that the stored value is ordinary Base64 around an ordinary bzip2
// stream, not merely something this code can undo itself.
TEST_F(PipelineTest, StoredValueDecodesWithBase64AndBzip2Tools) {
    if (!HaveTools()) GTEST_SKIP() << "bzip2 or base64 is not installed";
    GameData& game = GameData::Instance();
    game.CardRecordList = {{5, CardSuit::Spade}, {11, CardSuit::Heart}};
    game.StepActionList = {{-2, false, false, 3, -1}};
    game.SaveData();
    const std::string value = *store->Read("GameData");
    EXPECT_EQ(value.find('\n'), std::string::npos);

    TempFile file(value);
    const std::string document = RunShell("base64 -d < " + file.Path() + " | bzip2 -d");
    // The save used the offset of the fixture's clock, which is 0, so serializing with 0 gives the
    // same document.
    EXPECT_EQ(document, XmlHelper::SerializeObjectToString(game, 0));
    EXPECT_EQ(document.substr(0, 3), Bom);
}

// The reverse direction: a value packed without GZipHelper has to load with no line logged.
TEST_F(PipelineTest, HandWrittenDocumentCompressedByToolsLoads) {
    if (!HaveTools()) GTEST_SKIP() << "bzip2 or base64 is not installed";
    TempFile file(Fixture("statistics-handwritten.xml"));
    // The option -w0 turns off line wrapping, which matters because the decoder refuses line
    // breaks.
    const std::string value = RunShell("bzip2 -9 < " + file.Path() + " | base64 -w0");
    // An empty result means the shell command itself failed; stopping here keeps that apart from a
    // loading error.
    ASSERT_FALSE(value.empty());
    store->Write("StatisticsData", value);
    LogCapture log;
    const StatisticsData& statistics = StatisticsData::Instance();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(statistics.OneCardPlayCounts, 12);
    EXPECT_EQ(statistics.OneCardWonCounts, 5);
    EXPECT_EQ(statistics.OneCardBestTime, 143);
    EXPECT_EQ(statistics.ThreeCardsVegasHighScore, -12);
    EXPECT_EQ(statistics.ThreeCardWinStreak, 2);
}

} // namespace
} // namespace corvella
