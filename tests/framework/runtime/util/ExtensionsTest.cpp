#include <filesystem>
#include <map>
#include <numeric>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "framework/runtime/util/BaseExtensions.h"
#include "framework/runtime/util/JsonHelper.h"
#include "framework/runtime/util/ListExtensions.h"
#include "framework/runtime/util/StaticTools_parse.h"
#include "framework/runtime/util/TemplateIEnumerator.h"
#include "framework/runtime/util/YTools.h"
#include "tests/support/LogCapture.h"

namespace pv {
namespace {

TEST(BaseExtensions, ListsCutSwapAndShuffleBySeed) {
    const std::vector<int> list = {10, 20, 30, 40};
    EXPECT_EQ(BaseExtensions::SubList(list, 1, 2), (std::vector<int>{20, 30}));
    EXPECT_EQ(BaseExtensions::SubList(list, 2, 9), (std::vector<int>{30, 40}));
    EXPECT_EQ(BaseExtensions::SubList(list, 3, 1), (std::vector<int>{}));
    EXPECT_EQ(BaseExtensions::SubList(list, 7, 9), (std::vector<int>{}));
    EXPECT_EQ(BaseExtensions::SubList(list, -2, 0), (std::vector<int>{10}));
    std::vector<int> swapped = list;
    BaseExtensions::ListSwap(swapped, 0, 3);
    BaseExtensions::ListSwap(swapped, 1, 4);
    BaseExtensions::ListSwap(swapped, -1, 2);
    EXPECT_EQ(swapped, (std::vector<int>{40, 20, 30, 10}));

    std::vector<int> numbers(50);
    std::iota(numbers.begin(), numbers.end(), 0);
    std::vector<int> a = numbers;
    std::vector<int> b = numbers;
    BaseExtensions::DisruptList(a, 12);
    BaseExtensions::DisruptList(b, 12);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, numbers);
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, numbers);

    for (int seed = 0; seed < 20; ++seed) {
        std::vector<int> special = numbers;
        BaseExtensions::DisruptList_Special(special, seed);
        EXPECT_EQ(special.back(), 49);
    }
    std::vector<int> empty;
    BaseExtensions::DisruptList_Special(empty, 1);
    EXPECT_TRUE(empty.empty());

    std::vector<int> sorted = {3, 1, 2};
    BaseExtensions::QuickSort(sorted, [](int x, int y) { return y - x; });
    EXPECT_EQ(sorted, (std::vector<int>{3, 2, 1}));
}

TEST(BaseExtensions, ColoursAndScannedMaps) {
    const Color32 packed = BaseExtensions::ToColor32({1, 0.5f, 0, 1});
    EXPECT_EQ(packed, (Color32{255, 127, 0, 255}));
    EXPECT_EQ(packed.Packed(), 0xFF007FFFu);
    EXPECT_EQ(Color32::FromPacked(0xFF007FFFu), packed);
    EXPECT_EQ(BaseExtensions::ToColor32({1.7f, -0.2f, 0.999f, 0}), (Color32{255, 0, 254, 0}));
    EXPECT_EQ(BaseExtensions::ToColor({255, 0, 51, 255}), glm::vec4(1, 0, 0.2f, 1));

    // Keys of another type that compare equal still match.
    std::map<std::string, int> bundles = {{"ui", 1}, {"pic", 2}};
    EXPECT_TRUE(BaseExtensions::ContainsKey_Kx(bundles, std::string_view("pic")));
    EXPECT_EQ(*BaseExtensions::TryGetValue_Kx(bundles, "ui"), 1);
    EXPECT_EQ(BaseExtensions::TryGetValue_Kx(bundles, "none"), nullptr);
    BaseExtensions::Remove_Kx(bundles, std::string_view("ui"));
    EXPECT_EQ(bundles.size(), 1u);
    EXPECT_EQ(BaseExtensions::Format("{0}/{1}", std::vector<std::string>{"a", "b"}), "a/b");
}

struct Room : IClone<Room> {
    explicit Room(int id) : id(id) {}
    std::shared_ptr<Room> Clone() const override { return std::make_shared<Room>(id); }
    int id;
};

TEST(ListExtensions, SwapShuffleAndCloneAll) {
    std::vector<std::string> list = {"a", "b", "c"};
    ListExtensions::Swap(list, 0, 2);
    ListExtensions::Swap(list, 0, 3);
    EXPECT_EQ(list, (std::vector<std::string>{"c", "b", "a"}));
    engine::SeedSharedRandom(4);
    std::vector<int> numbers(20);
    std::iota(numbers.begin(), numbers.end(), 0);
    std::vector<int> shuffled = numbers;
    ListExtensions::RandomList_Shuffle(shuffled);
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), numbers.begin()));
    EXPECT_NE(shuffled, numbers);

    const std::vector<std::shared_ptr<Room>> rooms = {std::make_shared<Room>(1), nullptr, std::make_shared<Room>(2)};
    const auto copies = CloneListExtension::CloneAll(rooms);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[1]->id, 2);
    EXPECT_NE(copies[0], rooms[0]);
}

TEST(JsonHelper, TextFilesAndByteOrderMarks) {
    const auto value = engine::Json::parse(R"({"name":"p1","rooms":[1,2]})");
    EXPECT_EQ(JsonHelper::ToJson(value), R"({"name":"p1","rooms":[1,2]})");
    EXPECT_NE(JsonHelper::ToJson(value, JsonHelper::JsonLib::Secondary).find("\n    \"name\""), std::string::npos);

    const auto path = std::filesystem::temp_directory_path() / fmt::format("prismvale-json-{}.json", ::getpid());
    EXPECT_TRUE(JsonHelper::ToJsonFile(value, path));
    EXPECT_EQ(JsonHelper::ToObjectWithPath(path), value);
    std::filesystem::remove(path);
    EXPECT_EQ(JsonHelper::ToObjectWithPath(path), std::nullopt);
    EXPECT_FALSE(JsonHelper::ToJsonFile(value, ""));

    std::string error;
    EXPECT_EQ(JsonHelper::ToObject(""), std::nullopt);
    EXPECT_EQ(JsonHelper::ToObject("{", JsonHelper::JsonLib::Primary, &error), std::nullopt);
    EXPECT_FALSE(error.empty());

    EXPECT_EQ(JsonHelper::ToObjectWithUTF8Bytes(engine::AsBytes("\xEF\xBB\xBF[1]")), engine::Json::parse("[1]"));
    // Three bytes of junk before the text are dropped by the second step.
    EXPECT_EQ(JsonHelper::ToObjectWithUTF8Bytes(engine::AsBytes("xyz{\"a\":1}")), engine::Json::parse(R"({"a":1})"));
    EXPECT_EQ(JsonHelper::ToObjectWithUTF8Bytes(engine::AsBytes("\xFF\xFE"), JsonHelper::JsonLib::Primary, &error),
              std::nullopt);
    EXPECT_TRUE(error.starts_with("step1: ")) << error;
    EXPECT_EQ(error.find("step2"), std::string::npos);
    EXPECT_EQ(JsonHelper::ToObjectWithUTF8Bytes(engine::AsBytes("nope nope"), JsonHelper::JsonLib::Primary, &error),
              std::nullopt);
    EXPECT_NE(error.find("\nstep2: "), std::string::npos) << error;
    EXPECT_EQ(JsonHelper::ToObjectWithUTF8Bytes({}), std::nullopt);
}

struct PicRecord {
    std::string name;
    int rooms = 0;
    std::vector<int> steps;
    void Describe(engine::Fields& fields) {
        fields("name", name);
        fields("rooms", rooms);
        fields("steps", steps);
    }
};

TEST(JsonHelper, RecordsThroughTheirFieldLists) {
    const PicRecord record{"p1", 3, {4, 5}};
    const std::string text = JsonHelper::ToJson(record);
    EXPECT_EQ(text, R"({"name":"p1","rooms":3,"steps":[4,5]})");
    EXPECT_EQ(ParseHelper::ClassToString(record), text);
    const auto back = JsonHelper::ToObject<PicRecord>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "p1");
    EXPECT_EQ(back->steps, (std::vector<int>{4, 5}));
    const auto marked = JsonHelper::ToObjectWithUTF8Bytes<PicRecord>(engine::AsBytes("\xEF\xBB\xBF" + text));
    ASSERT_TRUE(marked) << "a byte-order mark is skipped";
    EXPECT_EQ(marked->rooms, 3);

    std::string error;
    EXPECT_FALSE(JsonHelper::ToObject<PicRecord>(R"({"rooms":"many"})", JsonHelper::JsonLib::Primary, &error));
    EXPECT_NE(error.find("rooms"), std::string::npos) << error;
    EXPECT_FALSE(JsonHelper::ToObject<PicRecord>(""));

    test::LogCapture log;
    EXPECT_FALSE(StaticTools_parse::ToObject<PicRecord>("not json"));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.errors[0].starts_with("Str not json Serialize <PicRecord> ToObject Error: ")) << log.errors[0];

    const auto path = std::filesystem::temp_directory_path() / fmt::format("prismvale-record-{}.json", ::getpid());
    EXPECT_TRUE(JsonHelper::ToJsonFile(record, path));
    const auto fromFile = JsonHelper::ToObjectWithPath<PicRecord>(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->name, "p1");
}

TEST(YTools, SizesTimestampsAndDigests) {
    const std::pair<long long, std::string_view> sizes[] = {{512, "512 B"},
                                                            {0, "0 B"},
                                                            {-512, "-512 B"},
                                                            {1536, "1.5 KB"},
                                                            {1024, "1 KB"},
                                                            {1088, "1.063 KB"},
                                                            {-1536, "-1.5 KB"},
                                                            {3 << 20, "3 MB"},
                                                            {1LL << 60, "1 EB"},
                                                            {std::numeric_limits<long long>::min(), "-8 EB"},
                                                            {std::numeric_limits<long long>::max(), "7.999 EB"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(YTools::GetBytesReadable(bytes), text) << bytes;

    EXPECT_EQ(YTools::GetUTCDate("1700000000"), engine::DateTime::FromUnixSeconds(1'700'000'000));
    EXPECT_EQ(YTools::GetUTCDate("17x"), std::nullopt);
    EXPECT_EQ(YTools::GetUTCDate("999999999999999"), std::nullopt);
    engine::SetLocalTimeZone(engine::FixedTimeZone(60));
    const auto local = YTools::TransformTimestampToDate("1700000000500");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->Kind(), engine::DateTimeKind::Local);
    EXPECT_EQ(*local, engine::DateTime::FromParts(2023, 11, 14, 23, 13, 20, 500));
    engine::SetLocalTimeZone({});

    EXPECT_EQ(YTools::MD5Counter({}), std::nullopt);
    EXPECT_EQ(YTools::MD5Counter(engine::AsBytes("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_TRUE(YTools::IsValidJsonString(" {} "));
}

TEST(YToolsThreaded, KnowsTheMainThreadOnlyAfterInit) {
    EXPECT_FALSE(YTools::IsMainThread());
    YTools::Init();
    EXPECT_TRUE(YTools::IsMainThread());
    bool onWorker = true;
    std::thread([&] { onWorker = YTools::IsMainThread(); }).join();
    EXPECT_FALSE(onWorker);

    struct Base {
        virtual ~Base() = default;
    };
    struct Derived : Base {};
    const Derived derived;
    const Base* base = &derived;
    EXPECT_TRUE(YTools::IsSameType<Derived>(base));
    EXPECT_FALSE(YTools::IsSameType<Base>(base));
    EXPECT_FALSE(YTools::IsSameType<Base>(static_cast<const Base*>(nullptr)));
}

TEST(TemplateIEnumerator, WaitsUntilFinished) {
    TemplateIEnumerator* kept = nullptr;
    TemplateIEnumerator waiting([&](TemplateIEnumerator& self) { kept = &self; });
    EXPECT_EQ(kept, &waiting);
    EXPECT_TRUE(waiting.KeepWaiting());
    kept->Finished();
    EXPECT_FALSE(waiting.KeepWaiting());
    EXPECT_FALSE(TemplateIEnumerator().KeepWaiting());
}

} // namespace
} // namespace pv
