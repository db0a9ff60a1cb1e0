/*
 * Checks which scene descriptions are accepted before anything is built from them. The JSON is
 * parsed first and then handed to Check, which returns the verdict and puts a text into the error
 * string when it refuses. One test goes through a table of accepted and refused scenes, the other
 * goes just over the limits for nodes, nesting and polygon points.
 */
#include "game/paintview/animated/APSceneTemplate.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Json.h"

namespace pv {
namespace {

// The reason names the case in the test's output, so a failing row can be told from the others.
struct Case {
    std::string json;
    bool accepted;
    std::string reason;
};

TEST(APSceneTemplate, BuildsOnlyPlainScenesOfTheSceneKinds) {
    // The first row is a whole scene that passes. The refused rows are small, each with one thing
    // wrong, so a refusal points at a single rule. The two rows with particles on their own show
    // that leaving maxParticles out is accepted while 100000 is not.
    const std::vector<Case> cases = {
        {R"({"name": "Scene", "components": [{"APRoot": {"sizeType": 1}}], "children": [
            {"name": "Area", "components": [{"PolygonCollider2D": {"points": [[0, 0], [1, 0], [1, 1]]}},
                                            {"APAreaMark": {"animPlayers": ["Wing"]}}],
             "children": [{"name": "Wing", "active": false, "transform": {"localPosition": [1, 2, 0]},
                           "components": ["APAnimPlayer_Active", {"APSprite": {"image": "wing"}}]}]},
            {"name": "Snow", "components": [{"ParticleSystem": {"maxParticles": 200}}, "APAnimPlayer_Particle"]}]})",
         true, "a scene of scene kinds"},
        {R"({"name": "Scene", "components": ["Panel_Loading"]})", false, "a screen component"},
        {R"({"name": "Scene", "components": ["Button"]})", false, "a UI component"},
        {R"({"name": "Scene", "use": "Common/RoundButton"})", false, "another template"},
        {R"({"name": "Scene", "rect": {}})", false, "a UI rectangle"},
        {R"({"name": "Scene", "params": {"icon": "x"}})", false, "parameters"},
        {R"({"name": "Scene", "components": ["ParticleSystem"]})", true, "particles with the default bound"},
        {R"({"name": "Scene", "components": [{"ParticleSystem": {"maxParticles": 100000}}]})", false,
         "too many particles"},
        {R"({"name": "Scene", "components": [{"APSprite": 3}]})", false, "fields that are no object"},
        {R"([1, 2])", false, "no node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto json = engine::ParseJson(c.json);
        // Every row is valid JSON, so a refusal comes from Check and not from the parser.
        ASSERT_TRUE(json);
        // Fresh for each row, so a text found in it cannot be left over from the row before.
        std::string error;
        EXPECT_EQ(APSceneTemplate::Check(*json, error), c.accepted) << error;
        if (!c.accepted) EXPECT_FALSE(error.empty());
    }
}

TEST(APSceneTemplate, BoundsNodesNestingAndLists) {
    engine::Json wide = {{"name", "Scene"}, {"children", engine::Json::array()}};
    // The children alone reach the limit and the root makes one more: with a limit of 3 the scene
    // would have 4 nodes.
    for (int i = 0; i < APSceneTemplate::kMaxNodes; ++i)
        wide["children"].push_back({{"name", "n"}});
    std::string error;
    EXPECT_FALSE(APSceneTemplate::Check(wide, error));

    engine::Json deep = {{"name", "leaf"}};
    // Wraps the leaf once more than kMaxDepth, building from the inside out. With a limit of 3
    // that is four wrappers around the leaf, five nodes deep.
    for (int i = 0; i <= APSceneTemplate::kMaxDepth; ++i)
        deep = {{"name", "n"}, {"children", engine::Json::array({deep})}};
    EXPECT_FALSE(APSceneTemplate::Check(deep, error));

    engine::Json points = engine::Json::array();
    // The loop runs up to and including the limit, which gives one point too many. The points are
    // all alike, so their number is what sets this polygon apart.
    for (std::size_t i = 0; i <= APSceneTemplate::kMaxPolygonPoints; ++i)
        points.push_back({0, 0});
    const engine::Json polygon = {{"name", "Area"},
                                  {"components", engine::Json::array({{{"PolygonCollider2D", {{"points", points}}}}})}};
    EXPECT_FALSE(APSceneTemplate::Check(polygon, error));
}

} // namespace
} // namespace pv
