/*
 * Checks the growing-disc fill that plays when a room is painted. The PaintRoomAnimRenderer tests
 * need no picture: they prepare one fill from bare bounds and check its duration, centre and
 * radii. The PaintRoomAnimationThreaded tests load a small picture through the finder and the
 * processor, then start fills with PlayPaintRoom and advance them with Frame. They follow a fill
 * through its mask channel, the tags it writes into the special mask, the tween mask it draws, and
 * the return of channel and renderer a frame after it ends.
 */
#include "game/paint/effects/PaintRoomAnimation.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/media/Image.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Object.h"
#include "game/paint/processing/TextureProcessTask.h"
#include "game/paint/processing/TextureRoomFinder.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/game/paint/PaintGpu.h"
#include "tests/game/paint/QuartersPicture.h"
#include "tests/support/Stepping.h"

namespace pv {
namespace {

// Bounds are inclusive pixel positions, so left == right still means a room one pixel wide. The
// room holds no pixels, since Prepare is tested on bounds alone.
std::shared_ptr<Room> RoomWithBounds(int left, int right, int down, int up) {
    auto room = std::make_shared<Room>(RoomGridStructureType::NormalList);
    room->bounds.left = left;
    room->bounds.right = right;
    room->bounds.down = down;
    room->bounds.up = up;
    return room;
}

// One expected result: the extent of the bounds, the duration in seconds, and the start radius as
// a fraction of the end radius.
struct FillCase {
    const char* name;
    int width, height;
    float duration;
    float startFactor;
};

TEST(PaintRoomAnimRenderer, DurationAndStartRadiusFollowTheRectangleArea) {
    // Duration rises linearly from 0.2 s at an area of 65536 (256 squared) to 0.5 s at 1048576
    // (1024 squared) and is held at those ends. For 1088 x 512 = 557056 that is 0.2 + 0.3 * 491520
    // / 983040 = 0.35. The start fraction goes in steps instead: 0.2 up to and including 512
    // squared, 0.1 up to and including 1024 squared, 0 above.
    const FillCase cases[] = {
        {"200 x 200", 200, 200, 0.2f, 0.2f},
        {"halfway between 256 and 1024 squared", 1088, 512, 0.35f, 0.1f},
        {"512 squared exactly", 512, 512, 0.2f + 0.3f * (262144.0f - 65536) / 983040, 0.2f},
        {"one pixel over 512 squared", 262145, 1, 0.2f + 0.3f * (262145.0f - 65536) / 983040, 0.1f},
        {"1024 squared exactly", 1024, 1024, 0.5f, 0.1f},
        {"one pixel over 1024 squared", 1048577, 1, 0.5f, 0.0f},
    };
    const PaintProcessor processor;
    for (const FillCase& c : cases) {
        PaintRoomAnimRenderer renderer;
        // The area comes from right - left times up - down, not from the pixels covered: bounds
        // 0..512 count as 512 here, though they span 513 pixels. Counting pixels would push the
        // exact 512 and 1024 cases over their steps.
        renderer.Prepare(processor, {RoomWithBounds(0, c.width, 0, c.height)}, 0, 0, ColorChannel::G, 0.5f, 0.2f);
        EXPECT_NEAR(renderer.Duration(), c.duration, 1e-5f) << c.name;
        EXPECT_NEAR(renderer.StartRadius(), c.startFactor * renderer.EndRadius(), 1e-5f) << c.name;
    }
}

TEST(PaintRoomAnimRenderer, TheDiscGrowsFromTheTappedPixelToTheQuadsFarthestCorner) {
    // Bounds 10..30 are 21 pixels a side, which the quad covers whole; radii count the quad's height as 1.
    const PaintProcessor processor;
    PaintRoomAnimRenderer renderer;
    // The tap counts as the middle of its pixel: (20 - 10 + 0.5) / 21 = 0.5, the centre of the
    // quad, so each corner is sqrt(0.5) away.
    renderer.Prepare(processor, {RoomWithBounds(10, 30, 10, 30)}, 20, 20, ColorChannel::G, 0.5f, 0.2f);
    EXPECT_NEAR(renderer.Center().x, 0.5f, 1e-5f);
    EXPECT_NEAR(renderer.EndRadius(), std::sqrt(0.5f), 1e-5f);
    // From the first pixel the far corner is 20.5 of 21 pixels away on both axes.
    renderer.Prepare(processor, {RoomWithBounds(10, 30, 10, 30)}, 10, 10, ColorChannel::G, 0.5f, 0.2f);
    EXPECT_NEAR(renderer.Center().x, 0.5f / 21, 1e-5f);
    EXPECT_NEAR(renderer.EndRadius(), 20.5f / 21 * std::sqrt(2.0f), 1e-5f);
    // The last column: its pixel's middle, inside the quad's right edge.
    renderer.Prepare(processor, {RoomWithBounds(10, 30, 10, 30)}, 30, 10, ColorChannel::G, 0.5f, 0.2f);
    EXPECT_NEAR(renderer.Center().x, 20.5f / 21, 1e-5f);

    // Two rooms: the union of their bounds, 21 x 11 pixels.
    renderer.Prepare(processor, {RoomWithBounds(0, 10, 0, 10), RoomWithBounds(10, 20, 0, 10)}, 0, 0, ColorChannel::G,
                     0.5f, 0.2f);
    // Tapped at (0, 0), the far corner is 20.5 pixels across and 10.5 up. Both are divided by the
    // height 11, which keeps the disc round on a quad that is not square.
    EXPECT_NEAR(renderer.EndRadius(), std::hypot(20.5f / 11, 10.5f / 11), 1e-5f);
}

TEST(PaintRoomAnimRenderer, ARoomOnePixelWideStillGrowsAndFinishes) {
    const PaintProcessor processor;
    // One room without width, one without height and one single pixel: right - left or up - down
    // is 0, so a division by either would give a radius or centre that is not finite.
    for (const auto& room : {RoomWithBounds(5, 5, 0, 40), RoomWithBounds(0, 40, 7, 7), RoomWithBounds(3, 3, 3, 3)}) {
        PaintRoomAnimRenderer renderer;
        renderer.Prepare(processor, {room}, room->bounds.left, room->bounds.down, ColorChannel::B, 0.5f, 0.2f);
        EXPECT_TRUE(std::isfinite(renderer.EndRadius()));
        EXPECT_TRUE(std::isfinite(renderer.Center().x) && std::isfinite(renderer.Center().y));
        // An area of 0 takes the shortest duration, 0.2 s: the first tick goes half way and the
        // second ends the fill exactly at its end radius.
        renderer.Tick(0.1f);
        EXPECT_FALSE(renderer.isFinish());
        EXPECT_GT(renderer.CurRadius(), renderer.StartRadius());
        renderer.Tick(0.1f);
        EXPECT_TRUE(renderer.isFinish());
        EXPECT_FLOAT_EQ(renderer.CurRadius(), renderer.EndRadius());
    }
}

class PaintRoomAnimationThreaded : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        test::PaintGpu::Ensure();
        data = test::ProcessQuarters(finder);
        ASSERT_TRUE(data);
        processor.Create(data, [this] { filled = true; });
        // The processor fills its textures over several steps and reports through the callback.
        // Waiting can stop at its limit without success, hence the assertion that follows.
        test::StepUntil([this] { return filled; }, [] { Step(); }, 100000);
        ASSERT_TRUE(filled);
        anim = engine::Object::Create("PaintController")->AddComponent<PaintRoomAnimation>();
        // Keeps the tween mask at the picture's own size, so the pixels read back match picture
        // pixels. It has to be set before InitRenderBuffer creates the buffers.
        anim->bufferSizeDivide = 1;
        anim->Init();
        anim->InitRenderBuffer(data->width, data->height);
        anim->ResetData();
    }
    void TearDown() override {
        processor.Destroy();
        // The current grid is shared static state and would otherwise reach the next test.
        GridCoreData::ClearCurrent();
        RuntimeTest::TearDown();
    }
    /// The channel nibble (0 red .. 3 alpha) of the mask at pixel (x, y).
    int Mask(int x, int y, ColorChannel channel) const {
        const auto bytes = processor.GetSpecialMaskTexture()->Pixels();
        const std::size_t at = static_cast<std::size_t>(x + y * data->width) * 2;
        // Two bytes per pixel: the first holds blue in its high half and alpha in its low half,
        // the second red and green in the same way. A pixel tagged only for green therefore reads
        // 0x00, 0x0F.
        switch (channel) {
        case ColorChannel::R:
            return bytes[at + 1] >> 4;
        case ColorChannel::G:
            return bytes[at + 1] & 15;
        case ColorChannel::B:
            return bytes[at] >> 4;
        default:
            return bytes[at] & 15;
        }
    }
    std::shared_ptr<Room> RoomAt(int id) const { return data->GetRoom(id); }
    /// One frame as the paint controller runs it.
    void Frame(float seconds) {
        anim->PreTick(processor);
        processor.Tick();
        anim->Tick(seconds);
    }

    TextureRoomFinder finder{2};
    std::shared_ptr<PaintTextureData> data;
    PaintProcessor processor;
    PaintRoomAnimation* anim = nullptr;
    bool filled = false;
};

TEST_F(PaintRoomAnimationThreaded, FillsTakeGreenBlueAlphaAndAFourthTapPaintsDirectly) {
    anim->PlayPaintRoom(processor, RoomAt(0), 1, 1);
    anim->PlayPaintRoom(processor, RoomAt(1), 6, 1);
    EXPECT_TRUE(anim->CanPlay());
    anim->PlayPaintRoom(processor, RoomAt(3), 6, 4);
    ASSERT_EQ(anim->RunningRenderers().size(), 3u);
    EXPECT_EQ(anim->RunningRenderers()[0]->maskChannel, ColorChannel::G);
    EXPECT_EQ(anim->RunningRenderers()[1]->maskChannel, ColorChannel::B);
    EXPECT_EQ(anim->RunningRenderers()[2]->maskChannel, ColorChannel::A);
    // The tags are in the mask's pixels as soon as PlayPaintRoom returns, before any Frame has
    // run. 15 is the highest value a channel nibble can hold.
    EXPECT_EQ(Mask(0, 0, ColorChannel::G), 15);
    EXPECT_EQ(Mask(5, 0, ColorChannel::B), 15);
    EXPECT_EQ(Mask(5, 4, ColorChannel::A), 15);
    EXPECT_EQ(Mask(0, 0, ColorChannel::B), 0) << "a fill tags its own channel only";
    EXPECT_FALSE(anim->CanPlay());

    // With green, blue and alpha in use no channel is left, so the tap adds no renderer and leaves
    // a log line instead.
    anim->PlayPaintRoom(processor, RoomAt(0), 1, 1);
    EXPECT_EQ(anim->RunningRenderers().size(), 3u);
    EXPECT_TRUE(Logged("PaintTween"));
}

TEST_F(PaintRoomAnimationThreaded, AFinishedFillFreesItsChannelAndTagsTheFrameAfter) {
    // The picture reads the tween mask only while a fill has tags out.
    auto picture = engine::Material::Create("Paint/Picture");
    ASSERT_TRUE(picture);
    picture->EnableKeyword("PAINT_TWEEN");
    // Handing over the material also brings its keyword in line with the fills: none is running,
    // so the keyword enabled above is switched off.
    anim->SetPictureMaterial(picture.get());
    EXPECT_FALSE(picture->IsKeywordEnabled("PAINT_TWEEN"));
    anim->PlayPaintRoom(processor, RoomAt(0), 1, 1);
    anim->PlayPaintRoom(processor, RoomAt(1), 6, 1);
    EXPECT_TRUE(picture->IsKeywordEnabled("PAINT_TWEEN"));
    Frame(0.3f); // both take 0.2 s: drawn at their end radius, still running
    EXPECT_TRUE(anim->RunningRenderers()[0]->isFinish());
    EXPECT_FALSE(anim->IsAllFinish());
    EXPECT_EQ(Mask(0, 0, ColorChannel::G), 15);
    EXPECT_TRUE(picture->IsKeywordEnabled("PAINT_TWEEN"));

    // The length of this frame does not matter, as both fills have already ended. It clears their
    // tags, switches the keyword off and hands back channels and renderers.
    Frame(1.0f / 60);
    EXPECT_TRUE(anim->IsAllFinish());
    EXPECT_FALSE(picture->IsKeywordEnabled("PAINT_TWEEN"));
    EXPECT_EQ(anim->FreeChannelCount(), 3u);
    EXPECT_EQ(anim->PooledRendererCount(), 2u);
    for (int y = 0; y < data->height; ++y)
        for (int x = 0; x < data->width; ++x) {
            EXPECT_EQ(Mask(x, y, ColorChannel::G), 0);
            EXPECT_EQ(Mask(x, y, ColorChannel::B), 0);
        }

    // The channel that came back first is taken next; the renderer comes from the pool.
    anim->PlayPaintRoom(processor, RoomAt(3), 6, 4);
    // Alpha has been free the whole time, yet green is taken again.
    EXPECT_EQ(anim->RunningRenderers()[0]->maskChannel, ColorChannel::G);
    EXPECT_EQ(anim->PooledRendererCount(), 1u);
}

TEST_F(PaintRoomAnimationThreaded, StopAllReturnsEveryChannelAndRenderer) {
    anim->PlayPaintRoom(processor, RoomAt(0), 1, 1);
    anim->PlayPaintRoom(processor, RoomAt(1), 6, 1);
    // No Frame is needed: fills that have not ended are returned at once.
    anim->StopAll();
    EXPECT_TRUE(anim->IsAllFinish());
    EXPECT_EQ(anim->FreeChannelCount(), 3u);
    EXPECT_EQ(anim->PooledRendererCount(), 2u);
}

TEST_F(PaintRoomAnimationThreaded, TheRampHoldsItsGradientOnTheGpuAlone) {
    anim->gradient = engine::Gradient::Between({0, 0, 0, 1}, {1, 1, 1, 1});
    // The fixture has already run Init, so it is run again to build the ramp from the new
    // gradient.
    anim->Init();
    const engine::Texture* ramp = anim->GetRampTexture();
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->Size(), glm::ivec2(128, 1));
    EXPECT_TRUE(ramp->Pixels().empty()) << "no copy kept once uploaded";
    // With no pixels left on the CPU side, the ramp can only be checked by drawing it into a
    // target of the same size and reading that.
    auto readout = engine::RenderTarget::Create(128, 1, "readout");
    engine::Graphics::Blit(*ramp, *readout);
    EXPECT_EQ(readout->ReadPixel(0, 0).r, 0);
    EXPECT_NEAR(readout->ReadPixel(64, 0).r, 128, 2) << "texel i holds the gradient at i / 128";
    // The last texel stops short of the gradient's end: 127 / 128 * 255 = 253, not 255.
    EXPECT_NEAR(readout->ReadPixel(127, 0).r, 253, 2);
}

TEST_F(PaintRoomAnimationThreaded, TheDiscLightsOnlyItsChannelAndOnlyOverItsRoom) {
    // The A fill is drawn as well, so that its alpha must not dim the G fill where their quads meet.
    anim->PlayPaintRoom(processor, RoomAt(0), 0, 0);
    anim->PlayPaintRoom(processor, RoomAt(1), 8, 0);
    anim->PlayPaintRoom(processor, RoomAt(3), 8, 4);
    const int callsBefore = engine::RenderStats::drawCalls;
    // A quarter of the 0.2 s these small rooms take, so the discs are still growing.
    Frame(0.05f);
    EXPECT_EQ(engine::RenderStats::drawCalls - callsBefore, 1) << "the three fills share one draw";
    const engine::RenderTarget* mask = nullptr;
    ASSERT_TRUE(anim->GetTweenMaskTexture());
    // The front buffer's texture is what the picture reads; read it back through a blit-free readout.
    auto readout = engine::RenderTarget::Create(data->width, data->height, "readout");
    // The readout is a copy and does not follow later frames, so it is blitted again after the
    // next Frame.
    engine::Graphics::Blit(*anim->GetTweenMaskTexture(), *readout);
    mask = readout.get();

    // Early on, the green disc covers the tapped corner of room 0 but not its far corner.
    const int early = mask->ReadPixel(3, 1).g;
    EXPECT_GT(mask->ReadPixel(0, 0).g, 200);
    EXPECT_LT(early, 100);
    EXPECT_EQ(mask->ReadPixel(0, 0).b, 0);
    EXPECT_EQ(mask->ReadPixel(8, 0).g, 0) << "room 1 is not tagged green";
    EXPECT_GT(mask->ReadPixel(8, 0).b, 200) << "the quad covers the last column of the room";
    EXPECT_GT(mask->ReadPixel(8, 4).a, 200);

    // The fills pass their end but are still drawn in this frame, at full radius, because their
    // release waits for the next one.
    Frame(0.3f);
    engine::Graphics::Blit(*anim->GetTweenMaskTexture(), *readout);
    EXPECT_GT(mask->ReadPixel(3, 1).g, std::max(early, 100)) << "at its end the disc reaches the far corner";
    EXPECT_GT(mask->ReadPixel(0, 0).g, 200) << "the alpha fill does not dim the green one";
}

} // namespace
} // namespace pv
