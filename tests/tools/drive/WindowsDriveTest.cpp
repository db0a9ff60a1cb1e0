// Windows in the real game's UI root, driven as a player would: they stack, dim what is behind them, pop in and out,
// and take taps on their buttons and masks.

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/host/Host.h"
#include "engine/host/Preferences.h"
#include "engine/media/Image.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "framework/ui/windows/ActionLinkWindow.h"
#include "framework/ui/windows/UIManager.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/support/PackedTemplates.h"
#include "tests/tools/drive/DriveTestSupport.h"
#include "tools/drive/Driver.h"

namespace tools::test {
namespace {

using engine::Json;

// A page of paper with a night header, and a sheet that rises over it behind a dark mask; a tap on the mask closes it.
class PageWindow : public pv::BaseWindow {
protected:
    void OnInitProperty(pv::UIWindowProperty&) override {}
};
class SheetWindow : public pv::BaseWindow {
protected:
    void OnInitProperty(pv::UIWindowProperty& property) override {
        property.windowType = pv::UIWindowType::Popup;
        property.bgMaskMode = pv::UIWindowBgMaskMode::Black;
    }
    void OnClickBgMask() override { Hide(); }
};
ENGINE_REGISTER_CLASS(engine::Component, PageWindow);
ENGINE_REGISTER_CLASS(engine::Component, SheetWindow);

constexpr const char* kPage = R"({"name": "PageWindow", "rect": "stretch",
  "components": [{"Canvas": {"overrideSorting": true}}, "GraphicRaycaster", "PageWindow",
                 {"Image": {"color": [0.98, 0.969, 0.949, 1]}}],
  "children": [{"name": "Header", "rect": {"anchor": "top-stretch", "pivot": "top", "size": [0, 300]},
                "components": [{"Image": {"color": [0.169, 0.141, 0.376, 1]}}]}]})";
constexpr const char* kSheet = R"({"name": "SheetWindow", "rect": "stretch",
  "components": [{"Canvas": {"overrideSorting": true}}, "GraphicRaycaster", "SheetWindow"],
  "children": [{"name": "Sheet", "rect": {"anchor": "bottom-stretch", "pivot": "bottom", "size": [0, 1100]},
                "components": [{"Image": {"color": [0.98, 0.969, 0.949, 1], "cornerRadius": 56}}]}]})";

class WindowsDriveTest : public DriveTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MakeFolder("drive-windows");
        ASSERT_NO_FATAL_FAILURE(StartHost({540, 960}));
        pv::test::UsePackedTemplates();
        pv::UIManager::SetTemplateLoader([](const pv::WindowClass& type, engine::Transform* parent) {
            if (type.className == "PageWindow") return engine::Templates::InstantiateText("page", kPage, parent);
            if (type.className == "SheetWindow") return engine::Templates::InstantiateText("sheet", kSheet, parent);
            return engine::Templates::Instantiate(pv::UIResourceDefine::TemplateNameOfPath(type.packagePath), parent);
        });
        auto* camera = engine::Object::Create("Main Camera")->AddComponent<engine::Camera>();
        camera->backgroundColor = {1, 0, 1, 1};
        StartDriver();
    }
    void TearDown() override {
        pv::UIManager::SetTemplateLoader({});
        engine::Templates::SetSource({});
        DriveTest::TearDown();
    }
    std::vector<std::string> Windows() { return Run("state")["windows"].get<std::vector<std::string>>(); }

    /// Writes the frame beside the other test output and gives the colour at (x, y) from the top-left.
    glm::ivec3 Shot(const std::string& name, glm::ivec2 at) {
        const std::string file = ::testing::TempDir() + "windows-" + name + ".png";
        EXPECT_EQ(Run("shot " + file)["ok"], true);
        const auto bytes = engine::ReadFile(file);
        if (!bytes) return glm::ivec3(-1);
        const auto image = engine::DecodeImage(*bytes, file);
        if (!image) return glm::ivec3(-1);
        const std::size_t pixel = (static_cast<std::size_t>(image->height - 1 - at.y) * image->width + at.x) * 4;
        return {image->pixels[pixel], image->pixels[pixel + 1], image->pixels[pixel + 2]};
    }
};

TEST_F(WindowsDriveTest, WindowsStackMaskPopAndCloseUnderTaps) {
    pv::UIManager& manager = pv::UIManager::Instance();
    ASSERT_NE(manager.Root(), nullptr) << ::testing::PrintToString(errors);
    manager.ShowWindow<PageWindow>();
    Run("step 2");
    EXPECT_EQ(Shot("page", {270, 600}), glm::ivec3(250, 247, 242)) << "paper";
    EXPECT_EQ(Shot("page", {270, 20}), glm::ivec3(43, 36, 96)) << "the header";

    manager.ShowWindow<SheetWindow>();
    Run("step 2");
    // The mask leaves a fifth of the header's light; the sheet is above it.
    EXPECT_EQ(Shot("sheet", {270, 20}), glm::ivec3(9, 7, 19));
    EXPECT_EQ(Shot("sheet", {270, 800}), glm::ivec3(250, 247, 242));

    pv::AttentionWindow::Show("Saved to your album");
    Run("step 6");
    Shot("notice-popping", {270, 480});
    Run("step 40");
    EXPECT_EQ(Shot("notice", {270, 400}), glm::ivec3(255, 255, 255)) << "the card";
    EXPECT_EQ(Windows(), (std::vector<std::string>{"PageWindow", "SheetWindow", "AttentionWindow"}));

    // A tap on the sheet's mask while the notice is up reaches the notice's card, not the mask.
    Run("tap AttentionWindow.m_closeBtn");
    Run("step 40");
    EXPECT_EQ(Windows(), (std::vector<std::string>{"PageWindow", "SheetWindow"}));
    Run("tap 270 100");
    Run("step 2");
    EXPECT_EQ(Windows(), std::vector<std::string>{"PageWindow"});
    EXPECT_EQ(Shot("closed", {270, 20}), glm::ivec3(43, 36, 96));
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

} // namespace
} // namespace tools::test
