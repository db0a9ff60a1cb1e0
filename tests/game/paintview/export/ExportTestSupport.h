/*
 * Shared ground for the export tests: it gives each test the folders, GL context, player record
 * and watermark that saving a picture needs, plus helpers to make, store and read images. SetUp
 * builds on the service fixture's root folder, so the base runs first, and TearDown lets go of the
 * mark before the base cleans up. Images count rows from the bottom, so y = 0 is the lowest row in
 * every helper and test.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Files.h"
#include "engine/media/Image.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/paintview/export/PaintWaterMarker.h"
#include "tests/game/core/ProxyTestSupport.h"
#include "tests/game/paint/PaintGpu.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace pv::test {

/// A phone with a GL context, a player record and a mark of its own: a solid 40 x 20 block of `kMark`.
class ExportTest : public ServicesTest {
protected:
    // Opaque magenta, far from the paper, sky and grass colours of the tests, so a single pixel
    // tells whether the mark was drawn there.
    static constexpr glm::u8vec4 kMark{255, 0, 255, 255};
    static constexpr int kMarkWidth = 40, kMarkHeight = 20;

    void SetUp() override {
        ServicesTest::SetUp();
        PaintGpu::Ensure();
        // The helpers write straight into these folders, so they have to exist before a test
        // stores its first picture.
        for (const std::string& folder : GamePathDefine::AllFolderPaths())
            std::filesystem::create_directories(folder);
        const auto builtin = root / "builtin";
        std::filesystem::create_directories(builtin);
        // The mark is written before the folder is handed to PaintWaterMarker, so the file is
        // there whenever it is first looked up.
        ASSERT_TRUE(engine::WriteFileAtomic(builtin / "shuiyin.png",
                                            engine::EncodePng(Solid(kMarkWidth, kMarkHeight, kMark)), false));
        PaintWaterMarker::SetBuiltinResources(std::make_shared<engine::Resources>(builtin));
        AddLoadedProxy<PlayerDataProxy>();
    }
    void TearDown() override {
        // The resources are held statically and point into this test's folder, so they are dropped
        // before the next test makes its own.
        PaintWaterMarker::SetBuiltinResources(nullptr);
        ServicesTest::TearDown();
    }

    static engine::Image Solid(int width, int height, glm::u8vec4 colour) {
        engine::Image image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                std::copy_n(&colour[0], 4, image.Pixel(x, y));
        return image;
    }
    /// The bottom half of one colour and the top half of another, to see which way up an image came out.
    static engine::Image TwoHalves(int width, int height, glm::u8vec4 bottom, glm::u8vec4 top) {
        engine::Image image = Solid(width, height, bottom);
        // Rows from height / 2 upwards take the top colour; with an odd height the middle row does
        // too, so 5 rows split into 2 and 3.
        for (int y = height / 2; y < height; ++y)
            for (int x = 0; x < width; ++x)
                std::copy_n(&top[0], 4, image.Pixel(x, y));
        return image;
    }
    static glm::u8vec4 At(const engine::Image& image, int x, int y) {
        const std::uint8_t* p = image.Pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    /// Stores the picture's painted high image, as finishing it does.
    void StorePainted(const std::string& picNameID, const engine::Image& image) {
        // Writes to the very path that GamePathDefine gives for the painted high image, so the
        // code under test finds it without a picture having been painted.
        const std::string path =
            GamePathDefine::GetPicTexturePath(picNameID, PicTextureType::Paint_High, PicAspectType::Normal, false);
        ASSERT_TRUE(engine::WriteFileAtomic(path, engine::EncodePng(image), false));
    }
    static std::optional<engine::Image> ReadImage(const std::filesystem::path& path) {
        // A missing file and one that cannot be decoded both come back empty, so a test asserts on
        // the result before it reads pixels.
        const auto bytes = engine::ReadFile(path);
        return bytes ? engine::DecodeImage(*bytes, path.string()) : std::nullopt;
    }
};

} // namespace pv::test
