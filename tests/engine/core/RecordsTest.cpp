/*
 * Tests how a record's Describe, one list of named fields, serves writing to JSON, reading back
 * and looking up a single field. RecordRef wraps a struct for ToJson, FromJson and FindField, and
 * SaveData mixes numbers, an enum, lists, maps and nested Step records to cover the kinds of
 * field. Reading fills an existing object in place, so a key that the JSON lacks leaves its field
 * as it was.
 */
#include "engine/core/Records.h"

#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/core/OrderedMap.h"

namespace engine {
namespace {

ENGINE_ENUM(Kind, int, Gallery = 0, Daily = 1, Bonus = 5)

struct Step {
    int roomId = 0;
    glm::vec2 at{0};
    bool operator==(const Step&) const = default;
    void Describe(Fields& fields) {
        fields("roomId", roomId);
        fields("at", at);
    }
};

struct SaveData {
    bool finished = false;
    std::int64_t stamp = 0;
    float progress = 0;
    std::string name;
    Kind kind = Kind::Gallery;
    std::uint8_t level = 0;
    std::vector<Step> steps;
    std::map<std::string, int> counts;
    // Keeps insertion order, unlike counts, which std::map sorts by key. The round trip inserts
    // "z" before "a" to tell the two apart.
    OrderedMap<std::string, std::string> order;
    Step last;
    void Describe(Fields& fields) {
        fields("finished", finished);
        fields("stamp", stamp);
        fields("progress", progress);
        fields("name", name);
        fields("kind", kind);
        fields("level", level);
        fields("steps", steps);
        fields("counts", counts);
        fields("order", order);
        fields("last", last);
    }
};

TEST(RecordsTest, FieldsRoundTripThroughJsonInTheirListedOrder) {
    SaveData data;
    data.finished = true;
    data.stamp = 1'700'000'000'123;
    data.progress = 0.5f;
    data.name = "cat \"one\"";
    data.kind = Kind::Bonus;
    data.level = 200;
    data.steps = {{3, {1, 2}}, {4, {5, 6}}};
    data.counts = {{"hints", 2}};
    data.order["z"] = "first";
    data.order["a"] = "second";
    data.last = {9, {0.25f, 0}};

    Json json = ToJson(RecordRef(data));
    EXPECT_EQ(json.dump(),
              R"({"finished":true,"stamp":1700000000123,"progress":0.5,"name":"cat \"one\"","kind":5,)"
              R"("level":200,"steps":[{"roomId":3,"at":[1.0,2.0]},{"roomId":4,"at":[5.0,6.0]}],)"
              R"("counts":{"hints":2},"order":{"z":"first","a":"second"},"last":{"roomId":9,"at":[0.25,0.0]}})");
    SaveData back;
    std::string error;
    ASSERT_TRUE(FromJsonText(RecordRef(back), ToJsonText(RecordRef(data)), &error)) << error;
    // SaveData has no operator==, so the copy is compared through its JSON.
    EXPECT_EQ(ToJson(RecordRef(back)), json);
}

TEST(RecordsTest, ReadingNamesEveryFieldThatDoesNotFitAndKeepsReadingTheRest) {
    SaveData data;
    data.name = "kept";
    std::string error;
    Json json = Json::parse(R"({"finished":1,"level":300,"kind":"Daily","steps":[{"roomId":"x"}],"progress":2,
                               "last":{"at":{"x":1,"y":2}},"extra":true})");
    // A misfit does not end the read: each one adds its path and what was expected to the error.
    // The fields that fit are still written, so a failed read leaves the record partly changed.
    // Here kind is taken by its name, progress from an integer, and last.at from an object with x
    // and y.
    EXPECT_FALSE(FromJson(RecordRef(data), json, &error, /*strict=*/true));
    EXPECT_EQ(error,
              "finished: expected a boolean; level: expected an integer from 0 to 255; "
              "steps[0].roomId: expected an integer from -2147483648 to 2147483647; extra: expected no such field");
    EXPECT_EQ(data.kind, Kind::Daily);
    EXPECT_EQ(data.progress, 2);
    EXPECT_EQ(data.last.at, glm::vec2(1, 2));
    EXPECT_EQ(data.name, "kept") << "a missing key keeps the value";
    EXPECT_TRUE(FromJson(RecordRef(data), Json::parse(R"({"extra":true})"))) << "unknown keys pass unless strict";
    EXPECT_FALSE(FromJsonText(RecordRef(data), "{", &error));
}

TEST(RecordsTest, NumbersBeyondAFloatAreHeldAtItsLargest) {
    SaveData data;
    // 1e300 fits a double but not a float, which ends near 3.4e38. The read still succeeds and
    // clamps, keeping the sign, inside a vector too.
    ASSERT_TRUE(FromJson(RecordRef(data), Json::parse(R"({"progress":1e300,"last":{"at":[-1e300,0.5]}})")));
    EXPECT_EQ(data.progress, std::numeric_limits<float>::max());
    EXPECT_EQ(data.last.at, glm::vec2(std::numeric_limits<float>::lowest(), 0.5f));
}

TEST(RecordsTest, FindFieldFollowsDottedNames) {
    SaveData data;
    auto field = FindField(RecordRef(data), "last.roomId");
    ASSERT_TRUE(field);
    // The found field refers into data, so reading 12 through it changes data.last.roomId.
    ASSERT_TRUE(FromJson(*field, Json(12)));
    EXPECT_EQ(data.last.roomId, 12);
    EXPECT_FALSE(FindField(RecordRef(data), "last.missing"));
    // name is a string with no fields of its own, so the path cannot go further.
    EXPECT_FALSE(FindField(RecordRef(data), "name.length"));
}

} // namespace
} // namespace engine
