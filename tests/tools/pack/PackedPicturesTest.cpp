// Every picture the build packed, checked the way the game will read it: the game's own parser and room finder
// build the rooms, and an independent labelling of the line image says what they must cover.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/media/Image.h"
#include "game/paint/package/ImageDataParser.h"
#include "game/paint/processing/TextureProcessTask.h"
#include "game/paint/processing/TextureRoomFinder.h"
#include "tests/support/SourceTree.h"
#include "tools/pack/ColourSpace.h"
#include "tools/pack/DrawingList.h"
#include "tools/pack/Likeness.h"

namespace {

namespace fs = std::filesystem;

// A finger needs a circle 24 screen pixels across; the deepest zoom on a 540 x 960 phone shows a 2048-pixel picture
// 9,600 screen pixels wide, so that is a radius of 2.6 picture pixels. Rooms keep at least 4.
constexpr int kTapRadius = 4;

fs::path ContentFolder() {
    // The tests run from build/<preset>/bin; the build packs the content into build/<preset>/share/prismvale.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "prismvale";
}

// 4-connected areas of non-line pixels, labelled with a plain stack fill (independent of the packer's labeller).
std::vector<int> LabelRegions(const std::vector<bool>& line, int width, int height) {
    std::vector<int> label(line.size(), -1);
    std::vector<int> stack;
    int next = 0;
    for (int start = 0; start < int(line.size()); ++start) {
        if (line[start] || label[start] >= 0) continue;
        label[start] = next;
        stack.push_back(start);
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int x = p % width, y = p / width;
            const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : neighbours) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height) continue;
                const int q = n[0] + n[1] * width;
                if (line[q] || label[q] >= 0) continue;
                label[q] = next;
                stack.push_back(q);
            }
        }
        ++next;
    }
    return label;
}

std::vector<std::string> PackedIds() {
    std::vector<std::string> ids;
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(ContentFolder() / "content" / "cdn" / "pictures", code)) {
        ids.push_back(entry.path().filename().string());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The sanitizer builds do not pack the content unless asked to; there is nothing to check then.
bool ContentIsPacked() {
    return fs::exists(ContentFolder() / "content" / "cdn" / "pictures");
}

class PackedPicturesThreaded : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { engine::Log::SetFilter(engine::LogLevel::Warning); }
    void TearDown() override {
        pv::GridCoreData::ClearCurrent();
        engine::Log::SetFilter(engine::LogLevel::Info);
    }

    std::shared_ptr<pv::PaintTextureData> Process(std::shared_ptr<const pv::ImageData> data) {
        pv::GridCoreData::ClearCurrent();
        pv::TextureProcessTask task(std::move(data), "picture", pv::RoomGroupSortType::RoomDesc, true, true);
        task.SetRoomFinder(&finder);
        EXPECT_TRUE(task.TryMakeGridDataCurrent());
        if (task.Decode()) task.Run();
        auto result = task.GetResult();
        task.Dispose();
        return result;
    }

    pv::TextureRoomFinder finder;
};

// The pictures that a build which packs only some of them was asked for (empty when it packs them all).
std::set<std::string> ChosenIds() {
    std::set<std::string> ids;
#ifdef PRISMVALE_CONTENT_PICTURES
    std::string list = PRISMVALE_CONTENT_PICTURES;
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find(',', at), list.size());
        if (end > at) ids.insert(list.substr(at, end - at));
        at = end + 1;
    }
#endif
    return ids;
}

TEST(PackedPictures, EveryPictureSourceIsPacked) {
    if (!ContentIsPacked()) GTEST_SKIP() << "this build does not pack the content";
    const std::string root = pv::test::SourceDir().string();
    const std::set<std::string> chosen = ChosenIds();
    std::vector<std::string> sources;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(root) / "content" / "art")) {
        // A picture's own parts (<id>.scene.yaml) are not pictures.
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() != ".yaml" || stem.find('.') != std::string::npos) continue;
        if (chosen.empty() || chosen.contains(stem)) sources.push_back(stem);
    }
    // And the listed drawings, but for those the drawing packer left out (their record says why).
    std::string error;
    const auto drawings = tools::ReadDrawingList(fs::path(root) / "content" / "drawings.txt", &error);
    ASSERT_TRUE(drawings) << error;
    for (const auto& drawing : *drawings) {
        if (!chosen.empty() && !chosen.contains(drawing.id)) continue;
        const auto record = engine::ReadText(ContentFolder() / "content" / "records" / (drawing.id + ".json"));
        ASSERT_TRUE(record) << drawing.id << " has no record";
        if (record->find("\"leftOut\"") == std::string::npos) sources.push_back(drawing.id);
    }
    std::sort(sources.begin(), sources.end());
    EXPECT_FALSE(sources.empty());
    if (!chosen.empty()) {
        EXPECT_EQ(sources, std::vector<std::string>(chosen.begin(), chosen.end()))
            << "every picture that the build asks for has a source under content/art";
    }
    EXPECT_EQ(PackedIds(), sources) << ContentFolder() << ": the build packs every source it was asked for";
}

TEST_P(PackedPicturesThreaded, EveryRegionIsOneTappableRoomWithAGroupAndSubColourRoomsStayInside) {
    const std::string id = GetParam();
    {
        const auto bytes = engine::ReadFile(ContentFolder() / "content" / "cdn" / "pictures" / id / (id + ".npic"));
        ASSERT_TRUE(bytes);
        const auto data = pv::ImageDataParser::ToImageData(*bytes);
        ASSERT_TRUE(data && data->metaData.roomDatas && data->metaData.roomGroupsData);
        const auto result = Process(data);
        ASSERT_TRUE(result);
        const int width = result->width, height = result->height;
        const auto lineImage = engine::DecodeImage(data->imageBytes, id);
        ASSERT_TRUE(lineImage);
        std::vector<bool> line(std::size_t(width) * height);
        for (int i = 0; i < width * height; ++i) {
            line[i] = lineImage->pixels[std::size_t(i) * 4 + 3] >= 255 - data->metaData.lineFactorDiff;
        }
        const std::vector<int> region = LabelRegions(line, width, height);
        const auto& roomIDs = result->gridData->roomIDs;

        std::map<int, int> parentOf; // room id -> the top-level room it belongs to
        std::set<int> topLevel;
        for (const auto& record : *data->metaData.roomDatas) {
            parentOf[record.id] = record.parent < 0 ? record.id : record.parent;
            if (record.parent < 0) topLevel.insert(record.id);
        }
        ASSERT_EQ(result->rooms.size(), topLevel.size()) << "every top-level record gives a room";

        // Each region is owned by exactly one top-level room (with its sub-colour rooms); no pixel is left over.
        std::map<int, int> ownerOfRegion;
        int unowned = 0, shared = 0;
        for (int i = 0; i < width * height; ++i) {
            if (region[i] < 0) continue;
            if (roomIDs[i] == pv::GridCoreData::kNoRoom) {
                ++unowned;
                continue;
            }
            const int owner = parentOf.at(roomIDs[i]);
            const auto [it, added] = ownerOfRegion.emplace(region[i], owner);
            if (!added && it->second != owner) ++shared;
        }
        EXPECT_EQ(unowned, 0) << "pixels between lines that no room takes";
        EXPECT_EQ(shared, 0) << "pixels of a region that went to another room";

        for (const auto& room : result->rooms) {
            SCOPED_TRACE("room " + std::to_string(room->roomID));
            EXPECT_GE(room->groupID, 1) << "a top-level room without a colour group";
            const auto found = std::ranges::find(*data->metaData.roomDatas, room->roomID, &pv::RoomData::id);
            ASSERT_NE(found, data->metaData.roomDatas->end()) << "a room without a record";
            const auto& record = *found;
            const int seed = record.px + record.py * width;
            ASSERT_GE(region[seed], 0) << "the seed is on a line";
            EXPECT_EQ(ownerOfRegion.at(region[seed]), room->roomID) << "the seed leaks into a neighbour";
            // The number sits where a finger fits at the deepest zoom.
            EXPECT_GE(record.pr, kTapRadius);
            bool fits = true;
            for (int dy = -kTapRadius + 1; dy < kTapRadius && fits; ++dy) {
                for (int dx = -kTapRadius + 1; dx < kTapRadius && fits; ++dx) {
                    const int x = record.px + dx, y = record.py + dy;
                    if (dx * dx + dy * dy >= kTapRadius * kTapRadius) continue;
                    fits = x >= 0 && y >= 0 && x < width && y < height && roomIDs[x + y * width] == room->roomID;
                }
            }
            EXPECT_TRUE(fits) << "no tappable disc around the seed";
            for (const auto& sub : room->subRooms) {
                int outside = 0;
                sub->ForEachGrid(false, [&](int i) {
                    if (region[i] < 0 || ownerOfRegion.at(region[i]) != room->roomID) ++outside;
                });
                EXPECT_EQ(outside, 0) << "sub-colour room " << sub->roomID << " reaches out of its parent";
            }
        }
        // Any two numbered colours are apart enough for a player to tell them apart.
        const auto& groups = *data->metaData.roomGroupsData;
        for (std::size_t a = 0; a < groups.size(); ++a) {
            for (std::size_t b = a + 1; b < groups.size(); ++b) {
                const auto colour = [](const pv::RoomGroupData& g) {
                    return (std::uint32_t(g.R) << 16) | (std::uint32_t(g.G) << 8) | std::uint32_t(g.B);
                };
                EXPECT_GE(tools::DeltaE(colour(groups[a]), colour(groups[b])), tools::kMinColourDeltaE)
                    << "colours " << a + 1 << " and " << b + 1;
            }
        }
        std::size_t subRecords = data->metaData.roomDatas->size() - topLevel.size();
        std::size_t attached = 0;
        for (const auto& room : result->rooms)
            attached += room->subRooms.size();
        EXPECT_EQ(attached, subRecords) << "every sub-colour room hangs under its parent";
    }
}

// The served library as a player meets it: enough pictures, most of them real drawings, every category tab worth
// opening, and a daily feed of two months in which no picture comes twice and no family sits on neighbouring days.
TEST(PackedPictures, TheLibraryFillsEveryServedCategoryAndTwoMonthsOfDays) {
    if (!ContentIsPacked() || !ChosenIds().empty()) GTEST_SKIP() << "this build does not pack the whole library";
    const auto text = engine::ReadText(ContentFolder() / "content" / "api" / "catalogue.json");
    ASSERT_TRUE(text);
    const auto index = engine::ParseJson(*text);
    ASSERT_TRUE(index);
    const engine::Json& gallery = (*index)["gallery"];
    const engine::Json& daily = (*index)["daily"];
    std::map<int, int> perCategory;
    int drawings = 0;
    for (const engine::Json& entry : gallery) {
        for (const int category : entry["categories"])
            ++perCategory[category];
    }
    for (const std::string& id : PackedIds()) {
        const auto record = engine::ReadText(ContentFolder() / "content" / "records" / (id + ".json"));
        drawings += record && record->find("\"origin\"") != std::string::npos;
    }
    EXPECT_GE(gallery.size() + daily.size(), 300u);
    EXPECT_GE(drawings, 200);
    for (const auto& [category, count] : perCategory)
        EXPECT_GE(count, 6) << "category " << category << " is served with too few pictures";
    ASSERT_GE(daily.size(), 62u);
    std::set<std::string> seen;
    for (std::size_t day = 0; day < daily.size(); ++day) {
        const std::string id = daily[day]["id"];
        EXPECT_TRUE(seen.insert(id).second) << id << " is twice in the daily pool";
        const std::string next = daily[(day + 1) % daily.size()]["id"];
        EXPECT_NE(tools::FamilyOf(id), tools::FamilyOf(next)) << id << " and " << next << " on neighbouring days";
    }
}

// At a glance, a player tells every picture from the others: at most one in twenty has a near-twin in the library.
TEST(PackedPictures, FewPicturesHaveANearTwin) {
    if (!ContentIsPacked() || !ChosenIds().empty()) GTEST_SKIP() << "this build does not pack the whole library";
    std::string error;
    const auto glances = tools::GlanceAtLibrary(ContentFolder() / "content", &error);
    ASSERT_TRUE(glances) << error;
    const auto twins = tools::NearTwins(*glances);
    std::string named;
    for (const auto& [id, others] : twins)
        named += " " + id + "~" + others.front();
    EXPECT_LE(twins.size() * 20, glances->size()) << named;
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PackedPicturesThreaded);
INSTANTIATE_TEST_SUITE_P(Content, PackedPicturesThreaded, ::testing::ValuesIn(PackedIds()),
                         [](const auto& info) { return info.param; });

} // namespace
