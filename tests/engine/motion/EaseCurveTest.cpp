/*
 * Pins down the maths behind motion: easing functions, keyed curves and colour gradients. Expected
 * values come from closed formulas or short sums, not from recorded output. Curves and gradients
 * are built both in code and from JSON, and some are written out and read back to show that
 * nothing is lost. The console log is silenced only around inputs that are meant to be refused.
 */
#include <cmath>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/motion/Curve.h"
#include "engine/motion/Ease.h"

namespace engine {
namespace {

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number from 0 to InOutBounce, so an ease declared after that one would not
    // be covered.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        auto ease = static_cast<Ease>(i);
        EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-5) << i;
        EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-5) << i;
        // Times outside 0 to 1 are clamped, also for eases that overshoot in between.
        EXPECT_NEAR(Evaluate(ease, -3), 0, 1e-5) << i;
        EXPECT_NEAR(Evaluate(ease, 7), 1, 1e-5) << i;
    }
}

TEST(EaseTest, KnownValuesInsideTheRange) {
    // Each expected value follows from the formula. InOutQuad is 2 t^2 in its first half, 2 *
    // 0.0625 = 0.125, and 1 - 2 (1 - t)^2 in its second, 1 - 0.125 = 0.875. InExpo at 0.5 is 2^-5
    // = 0.03125. InBounce is OutBounce mirrored, so the two values add up to 1.
    const std::tuple<Ease, float, float> cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutQuart, 0.5f, 1 - 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InSine, 0.5f, 1 - std::cos(0.25f * 3.14159265f)},
        {Ease::OutSine, 0.5f, std::sin(0.25f * 3.14159265f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 1 - 0.765625f},
        {Ease::InOutCubic, 0.5f, 0.5f},
    };
    for (auto [ease, t, expected] : cases) {
        EXPECT_NEAR(Evaluate(ease, t), expected, 1e-4) << static_cast<int>(ease) << " at " << t;
    }
}

// These eases leave the range from 0 to 1 on purpose, so only their ends may be clamped, not their
// values.
TEST(EaseTest, BackAndElasticOvershoot) {
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1);
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1);
    // A larger overshoot pulls further back.
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f, {.overshoot = 3}), Evaluate(Ease::InBack, 0.2f));
}

// Case and hyphens do not matter. An unknown name gives no value instead of a default ease.
TEST(EaseTest, NamesInAnySpelling) {
    EXPECT_EQ(EaseFromName("outQuad"), Ease::OutQuad);
    EXPECT_EQ(EaseFromName("in-out-sine"), Ease::InOutSine);
    EXPECT_EQ(EaseFromName("InOutBounce"), Ease::InOutBounce);
    EXPECT_EQ(EaseFromName("Linear"), Ease::Linear);
    EXPECT_FALSE(EaseFromName("wobble"));
}

TEST(CurveTest, HermiteTangentsShapeTheSegment) {
    // Slope 1.7 out of the first key and 0.3 into the second: exactly 1.7 t - 0.7 t^2.
    Curve curve({{0, 0, 0, 1.7f}, {1, 1, 0.3f, 0}});
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f})
        EXPECT_NEAR(curve.Evaluate(t), 1.7f * t - 0.7f * t * t, 1e-5);
    // Clamped outside the keys.
    EXPECT_FLOAT_EQ(curve.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(4), 1);
}

TEST(CurveTest, KeysOutOfOrderAndSegmentsOfUnequalLength) {
    // The curve has to sort its keys by time before it can look up a segment.
    Curve curve({{2, 4, 2, 2}, {0, 0, 1, 1}, {1, 1, 1, 3}});
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    // Between the keys at 1 and 2 the value goes from 1 to 4, leaving with slope 3 and arriving
    // with 2. The midpoint is (1 + 4) / 2 + (3 - 2) / 8 = 2.625.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 2.625f);
    EXPECT_FLOAT_EQ(curve.Duration(), 2);
    EXPECT_FLOAT_EQ(Curve::Linear(0, 2, 4, 10).Evaluate(1), 4);
    EXPECT_FLOAT_EQ(Curve::Linear(0, 2, 4, 10).Evaluate(3), 8);
}

TEST(CurveTest, WrapModesRepeatOrMirror) {
    Curve curve = Curve::Linear(0, 0, 2, 1);
    // postWrap acts after the last key and preWrap before the first, each independent of the
    // other.
    curve.postWrap = CurveWrap::Loop;
    curve.preWrap = CurveWrap::PingPong;
    EXPECT_FLOAT_EQ(curve.Evaluate(2.5f), 0.25f);
    // The value is t / 2 over a period of 2. Looping takes 5 to 1, hence 0.5.
    EXPECT_FLOAT_EQ(curve.Evaluate(5), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-0.5f), 0.25f);
    // Mirroring runs back and forth: -3 is one past the turn at -2 and so reads time 1, and -4 is
    // back at time 0.
    EXPECT_FLOAT_EQ(curve.Evaluate(-3), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-4), 0);
}

TEST(CurveTest, InfiniteTangentHoldsUntilTheNextKey) {
    // An infinite slope out of a key means no blending: the value holds and jumps exactly at the
    // next key.
    float step = std::numeric_limits<float>::infinity();
    Curve curve({{0, 1, 0, step}, {1, 5, 0, 0}, {2, 7, 0, 0}});
    EXPECT_FLOAT_EQ(curve.Evaluate(0.99f), 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 5);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 6);
    Keyframe held{0, 1, 5, 5};
    // The flag has the same effect as the infinite slope and overrides the finite slopes of 5. It
    // must also survive the trip through JSON.
    held.step = true;
    Curve stepped({held, {1, 5, 0, 0}});
    EXPECT_FLOAT_EQ(stepped.Evaluate(0.99f), 1);
    auto again = Curve::FromJson(stepped.ToJson());
    ASSERT_TRUE(again);
    EXPECT_FLOAT_EQ(again->Evaluate(0.5f), 1);
}

TEST(CurveTest, EmptyAndSingleKeyAndReplacedKeys) {
    // No keys give 0, and a single key gives its value at any time.
    EXPECT_FLOAT_EQ(Curve().Evaluate(3), 0);
    EXPECT_FLOAT_EQ(Curve({{5, 2, 0, 0}}).Evaluate(-10), 2);
    Curve curve({{0, 0, 0, 0}, {0, 3, 0, 0}});
    // Two keys at one time would make a segment of zero length, so the later one replaces the
    // earlier, both in the constructor and in AddKey.
    ASSERT_EQ(curve.Keys().size(), 1u);
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 3);
    curve.AddKey({1, 9, 0, 0});
    curve.AddKey({1, 4, 0, 0});
    EXPECT_EQ(curve.Keys().size(), 2u);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 4);
}

TEST(CurveTest, ReadsAndWritesJson) {
    // Keys may be arrays in the order time, value, in, out or objects with named fields, even
    // mixed in one list.
    auto curve = Curve::FromJson(Json::parse(R"({"keys": [[0, 0, 0, 1.7], {"time": 1, "value": 1, "in": 0.3}],
                                                 "post": "pingpong"})"));
    ASSERT_TRUE(curve);
    EXPECT_NEAR(curve->Evaluate(0.5f), 1.7f * 0.5f - 0.7f * 0.25f, 1e-5);
    // Ping-pong reads 1.5 as 0.5, so both times give the same value.
    EXPECT_NEAR(curve->Evaluate(1.5f), 1.7f * 0.5f - 0.7f * 0.25f, 1e-5);
    auto again = Curve::FromJson(curve->ToJson());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Keys().size(), 2u);
    EXPECT_EQ(again->postWrap, CurveWrap::PingPong);
    // A bare number stands for a constant curve.
    EXPECT_FLOAT_EQ(Curve::FromJson(Json(2.5)).value().Evaluate(9), 2.5f);
    // Beyond the float range, held at its edge.
    EXPECT_EQ(Curve::FromJson(Json(-1e300)).value().Evaluate(0), -std::numeric_limits<float>::max());

    Log::SetConsole(false);
    // In turn: a key without a value, keys that are no list, a string, an unknown wrap name, and
    // an object with no keys.
    for (const char* bad :
         {R"({"keys": [[0]]})", R"({"keys": 3})", R"("x")", R"({"keys": [], "post": "spin"})", "{}"}) {
        EXPECT_FALSE(Curve::FromJson(Json::parse(bad))) << bad;
    }
    Log::SetConsole(true);
}

TEST(GradientTest, BlendsColourAndAlphaKeysSeparately) {
    // Colours and alphas have separate key lists with their own times. At 0.25 the colour is a
    // quarter of the way to blue, while the alpha is halfway to its key at 0.5.
    Gradient gradient({{0, {1, 0, 0}}, {1, {0, 0, 1}}}, {{0, 1}, {0.5f, 0}, {1, 1}});
    glm::vec4 middle = gradient.Evaluate(0.25f);
    EXPECT_FLOAT_EQ(middle.r, 0.75f);
    EXPECT_FLOAT_EQ(middle.b, 0.25f);
    EXPECT_FLOAT_EQ(middle.a, 0.5f);
    EXPECT_FLOAT_EQ(gradient.Evaluate(0.5f).a, 0);
    // Clamped, and held beyond the outer keys.
    EXPECT_EQ(gradient.Evaluate(2), glm::vec4(0, 0, 1, 1));
    // Without alpha keys the gradient is opaque, and with no keys at all it is opaque white.
    EXPECT_EQ(Gradient({{0.5f, {0, 1, 0}}}, {}).Evaluate(0), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(Gradient().Evaluate(0.3f), glm::vec4(1));
}

TEST(GradientTest, FixedModeJumpsAtEachKey) {
    Gradient gradient({{0, {1, 1, 1}}, {0.5f, {1, 0, 0}}, {1, {0, 1, 0}}}, {}, Gradient::Mode::Fixed);
    // Between keys the value is that of the next key, not the previous one: 0.2 already shows the
    // red of 0.5, and 0.5 itself still belongs to red.
    EXPECT_EQ(gradient.Evaluate(0.2f), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(gradient.Evaluate(0.5f), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(gradient.Evaluate(0.6f), glm::vec4(0, 1, 0, 1));
}

TEST(GradientTest, ReadsJson) {
    // A colour key is a time followed by a hex string or by three numbers, so [1, 0, 0, 1] means
    // blue at time 1.
    auto gradient =
        Gradient::FromJson(Json::parse(R"({"colors": [[0, "#ff0000"], [1, 0, 0, 1]], "alphas": [[0, 1], [1, 0]]})"));
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->Evaluate(0.5f), glm::vec4(0.5f, 0, 0.5f, 0.5f));
    auto again = Gradient::FromJson(gradient->ToJson());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Evaluate(0.5f), gradient->Evaluate(0.5f));
    Log::SetConsole(false);
    // Four hex digits form no accepted colour, and an alpha key needs a value after its time.
    EXPECT_FALSE(Gradient::FromJson(Json::parse(R"({"colors": [[0, "#ff00"]]})")));
    EXPECT_FALSE(Gradient::FromJson(Json::parse(R"({"alphas": [[0]]})")));
    Log::SetConsole(true);
}

} // namespace
} // namespace engine
