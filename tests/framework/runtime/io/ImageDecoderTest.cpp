/*
 * Drives ImageDecoder with real PNG bytes and checks that decoding happens outside the asking
 * frame, that textures are handed out a few a frame, and that a broken image ends its load without
 * a texture. Each load is a detached coroutine that writes its result into a shared Loaded record.
 * The tests start a batch of loads, step frames until every record is done, and then inspect the
 * records.
 */
#include "framework/runtime/io/ImageDecoder.h"

#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/BackgroundWork.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "tests/framework/runtime/GlTestSupport.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/support/Stepping.h"

namespace pv {
namespace {

/// What one load ended with, and in which frame.
struct Loaded {
    bool done = false;
    // Stays -1 until the load has ended.
    int frame = -1;
    std::shared_ptr<engine::Texture> texture;
};

// Takes both arguments by value: a coroutine keeps its parameters in its own frame, so the bytes
// and the record live on after StartLoads has returned.
engine::Async<> Load(engine::Bytes bytes, std::shared_ptr<Loaded> into) {
    into->texture = co_await ImageDecoder::LoadTexture(std::move(bytes), {}, "picture");
    into->frame = engine::Time::frameCount();
    // Set last, so whoever sees done also finds the texture and the frame filled in.
    into->done = true;
}

class ImageDecoderThreaded : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        ASSERT_TRUE(test::EnsureGlContext());
        m_Png = engine::EncodePng(engine::Image(4, 3));
    }
    /// Frames until every load has ended, giving the worker time while it has something to do.
    bool FramesUntilDone(const std::vector<std::shared_ptr<Loaded>>& loads) {
        const auto allDone = [&] {
            for (const auto& load : loads)
                if (!load->done) return false;
            return true;
        };
        // Idles briefly before each frame and gives up after 100000 steps, so a load that never
        // ends fails the test rather than hanging it.
        return test::StepUntil(
            allDone,
            [] {
                test::IdleWait();
                Step();
            },
            100000);
    }
    std::vector<std::shared_ptr<Loaded>> StartLoads(const std::vector<engine::Bytes>& images) {
        std::vector<std::shared_ptr<Loaded>> loads;
        for (const auto& bytes : images) {
            loads.push_back(std::make_shared<Loaded>());
            // Nobody awaits the load. The record is the only link back to it, shared between the
            // coroutine and the caller.
            Load(bytes, loads.back()).Forget();
        }
        return loads;
    }

    engine::Bytes m_Png;
};

TEST_F(ImageDecoderThreaded, ImagesArrivingTogetherBecomeTexturesAFewAFrameAndBrokenOnesNone) {
    const engine::ByteSpan text = engine::AsBytes("not an image");
    const engine::Bytes broken(text.begin(), text.end());
    // The broken image sits at index 3, between good ones, so the loads after it show that it
    // holds nothing up.
    const auto loads = StartLoads({m_Png, m_Png, m_Png, broken, m_Png, m_Png, m_Png});
    for (const auto& load : loads)
        EXPECT_FALSE(load->done) << "nothing is decoded inside the frame that asked";
    ASSERT_TRUE(FramesUntilDone(loads));

    std::map<int, int> madeInFrame;
    for (std::size_t i = 0; i < loads.size(); ++i) {
        if (i == 3) {
            EXPECT_FALSE(loads[i]->texture);
            continue;
        }
        ASSERT_TRUE(loads[i]->texture) << i;
        EXPECT_EQ(loads[i]->texture->Width(), 4);
        EXPECT_EQ(loads[i]->texture->Height(), 3);
        ++madeInFrame[loads[i]->frame];
    }
    for (const auto& [frame, made] : madeInFrame)
        EXPECT_LE(made, ImageDecoder::UploadsPerFrame) << "frame " << frame;
    // Six good images over at least three frames means an average of no more than two a frame,
    // whatever the constant says.
    EXPECT_GE(madeInFrame.size(), 3u);
    EXPECT_TRUE(Logged("picture")) << "the broken image is named in the log";
}

TEST_F(ImageDecoderThreaded, ALoadOutlivesTheDecoderThatWasToDecodeIt) {
    const auto loads = StartLoads({m_Png, m_Png});
    ASSERT_TRUE(ImageDecoder::Instance());
    // Removes the decoder before a single frame has run, so both loads are still waiting for it.
    engine::DestroyImmediate(&ImageDecoder::Instance()->gameObject());
    EXPECT_FALSE(ImageDecoder::Instance());
    // The loads must still end, and with real textures, although the decoder that took them is
    // gone.
    ASSERT_TRUE(FramesUntilDone(loads));
    for (const auto& load : loads) {
        ASSERT_TRUE(load->texture);
        EXPECT_EQ(load->texture->Width(), 4);
    }
}

} // namespace
} // namespace pv
