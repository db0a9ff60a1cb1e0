/*
 * These tests load textures and files through the FileLoader singleton, both by plain path types
 * and by the www ones, and check what the finish callbacks receive. A request moves on only while
 * frames are stepped, so each test starts its loads, calls FramesUntil and then looks at a Seen
 * record. The first test covers sharing, aborting and reviving a request, the second the error
 * text of each kind of failure.
 */
#include "framework/runtime/io/FileLoader.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Bundle.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Files.h"
#include "engine/media/Image.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture.h"
#include "framework/runtime/net/NetLoader.h"
#include "tests/framework/runtime/GlTestSupport.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/server/TestServer.h"
#include "tests/support/Stepping.h"

namespace pv {
namespace {

class FileLoaderTest : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        ASSERT_TRUE(test::EnsureGlContext());
        engine::HttpClient::Settings settings;
        // The client is told of the temporary folder in which the test files are written.
        settings.localFolders = {m_Folder.Path().string()};
        NetLoader::SetHttpClient(std::make_shared<engine::HttpClient>(settings));
        // The image is 3 wide, so a width of 3 in Seen shows that this picture was decoded, while
        // 0 means no texture.
        engine::Image image(3, 2);
        m_Png = engine::EncodePng(image);
        Write("pic.png", m_Png);
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        NetLoader::SetHttpClient(nullptr);
    }
    std::string At(const std::string& name) const { return (m_Folder.Path() / name).string(); }
    void Write(const std::string& name, engine::ByteSpan bytes) const {
        ASSERT_TRUE(engine::WriteFileAtomic(At(name), bytes, false));
    }
    template <class F>
    bool FramesUntil(F condition, int maxFrames = 500) {
        // Each round waits for whatever is holding up the load, a transfer or the decoding, and
        // then steps one frame so that results can be delivered. It returns false if the condition
        // is still unmet after maxFrames rounds.
        return test::StepUntil(
            condition,
            [] {
                if (NetLoader::HttpClient()->ActiveCount() > 0)
                    NetLoader::HttpClient()->Wait(2);
                else
                    test::IdleWait(); // an image being decoded
                Step();
            },
            maxFrames);
    }

    struct Seen {
        std::vector<int> ids;
        std::optional<std::string> error;
        int width = 0;
    };
    static TextureLoadRequest::FinishCallback Into(Seen& seen) {
        // The callback keeps a reference to seen, which must therefore outlive the request and
        // stay where it is in memory.
        return TextureLoadRequest::FinishCallback([&seen](const TextureLoadRequestPtr& request, int id) {
            seen.ids.push_back(id);
            seen.error = request->error();
            seen.width = request->texture() ? request->texture()->Width() : 0;
        });
    }
    static FileLoader& Loader() { return FileLoader::Instance(); }

    engine::Bytes m_Png;

private:
    server::testing::TemporaryFolder m_Folder;
};

TEST_F(FileLoaderTest, CallersOfOneTextureShareOneReadAndAbortsTakeOneShareEach) {
    Seen seen;
    auto one = Loader().LoadTexture(At("pic.png"), FilePathType::www_Persistent_full, LoadPriority::Normal, true, false,
                                    Into(seen), {}, 1);
    auto two = Loader().LoadTexture(At("pic.png"), FilePathType::www_Persistent_full, LoadPriority::Normal, true, false,
                                    Into(seen), {}, 2);
    EXPECT_EQ(one, two);
    // Two calls for the same path give one request with two shares. An abort takes one share, so
    // the request goes on until the second abort.
    EXPECT_EQ(one->referenceCount(), 2);
    Loader().AbortLoadRequest(At("pic.png"));
    EXPECT_FALSE(one->isAbort());
    ASSERT_TRUE(FramesUntil([&] { return one->isDone(); }));
    // Both callbacks run despite the one abort: it lowers the count but does not remove a caller's
    // callback.
    EXPECT_EQ(seen.ids, (std::vector<int>{1, 2}));
    EXPECT_FALSE(seen.error);
    EXPECT_EQ(seen.width, 3);

    Seen dropped;
    auto gone = Loader().LoadTexture(At("pic.png"), FilePathType::www_Persistent_full, LoadPriority::Normal, true,
                                     false, Into(dropped), {}, 1);
    Loader().LoadTexture(At("pic.png"), FilePathType::www_Persistent_full, LoadPriority::Normal, true, false,
                         Into(dropped), {}, 2);
    Loader().AbortLoadRequest(At("pic.png"));
    // The second abort takes the last share. From then on neither callback may run, which the five
    // frames below give them the chance to do.
    Loader().AbortLoadRequest(At("pic.png"));
    EXPECT_TRUE(gone->isAbort());
    Step(5);
    EXPECT_TRUE(dropped.ids.empty());

    // Aborted while queued and asked for again before a worker reaches it: it is revived.
    Seen revived;
    auto queued = Loader().LoadTexture(At("pic.png"), FilePathType::www_Persistent_full, LoadPriority::Normal, true,
                                       false, Into(revived), {}, 3);
    Loader().AbortLoadRequest(At("pic.png"));
    EXPECT_EQ(Loader().LoadTexture(At("pic.png"), FilePathType::www_Persistent_full, LoadPriority::Normal, true, false,
                                   Into(revived), {}, 4),
              queued);
    ASSERT_TRUE(FramesUntil([&] { return queued->isDone(); }));
    // Caller 3 is answered as well, although its share was the one aborted: the revived request
    // still has its callback.
    EXPECT_EQ(revived.ids, (std::vector<int>{3, 4}));
}

TEST_F(FileLoaderTest, FailuresEndInTheirErrorTexts) {
    // The file exists and can be read, so this failure arises in decoding, unlike that of a
    // missing file.
    Write("broken.png", engine::AsBytes("not an image"));
    engine::BundleWriter writer;
    // The bundle carries the same PNG as pic.png, so loading from it must also give a width of 3.
    ASSERT_TRUE(writer.Add("thumb", engine::AssetKind::Texture, m_Png));
    Write("thumb.bundle", writer.Finish());

    struct Case {
        std::string file;
        FilePathType type;
        bool bundle;
        std::optional<std::string> error;
    };
    const std::vector<Case> cases = {
        {"broken.png", FilePathType::Persistent_full, false, "LoadImage() failed!"},
        {"missing.png", FilePathType::Persistent_full, false, "texture bytes is null!"},
        {"broken.png", FilePathType::www_Persistent_full, false, "LoadImage() failed!"},
        {"missing.bundle", FilePathType::www_Persistent_full, true, "Texture AssetBundle Load Error!"},
        {"thumb.bundle", FilePathType::www_Persistent_full, true, std::nullopt},
        {"pic.png", FilePathType::Persistent_full, false, std::nullopt},
    };
    // Sized once before any load starts, because the callbacks hold references to the elements and
    // growing the vector would invalidate them.
    std::vector<Seen> seen(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        Loader().LoadTexture(At(cases[i].file), cases[i].type, LoadPriority::Normal, false, cases[i].bundle,
                             Into(seen[i]), {}, static_cast<int>(i));
    // Waits for every case to be answered, failures included: a failed load still calls its finish
    // callback, just without a texture.
    ASSERT_TRUE(FramesUntil(
        [&] { return std::all_of(seen.begin(), seen.end(), [](const Seen& s) { return !s.ids.empty(); }); }));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(seen[i].error, cases[i].error) << cases[i].file;
        EXPECT_EQ(seen[i].width, cases[i].error ? 0 : 3) << cases[i].file;
    }

    // Has three states: unset while the callback has not run, empty text after success, and the
    // error text after a failure.
    std::optional<std::string> fileError;
    engine::Bytes fileBytes;
    auto record = FileLoadRequest::FinishCallback([&](const FileLoadRequestPtr& request, int) {
        fileError = request->error().value_or("");
        fileBytes = request->bytes();
    });
    Loader().LoadFile(At("pic.png"), FilePathType::www_Persistent_full, LoadPriority::High, record, {}, -1);
    ASSERT_TRUE(FramesUntil([&] { return fileError.has_value(); }));
    EXPECT_EQ(*fileError, "");
    EXPECT_EQ(fileBytes, m_Png);
    // Without this the value from the first load would satisfy the next wait at once, before the
    // second load had finished.
    fileError.reset();
    Loader().LoadFile(At("nothing"), FilePathType::www_Persistent_full, LoadPriority::Top, record, {}, -1);
    ASSERT_TRUE(FramesUntil([&] { return fileError.has_value(); }));
    // Only the presence of an error is checked here, not its wording, unlike the texture cases
    // above.
    EXPECT_NE(*fileError, "");
}

} // namespace
} // namespace pv
