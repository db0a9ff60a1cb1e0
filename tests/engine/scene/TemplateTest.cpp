/*
 * Checks that JSON templates become object trees. Templates come from a source function: a map of
 * texts in the fixture, a folder of files in the last test. The component classes here describe
 * their fields, so a template can set values by name and turn paths into handles to objects or
 * components. One test walks through a full build, one lists faulty templates with their exact
 * messages, and one reads from disk.
 */
#include "engine/scene/Template.h"

#include <filesystem>
#include <map>

#include <unistd.h>

#include "engine/core/Fields.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/TypeName.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace engine::test {
namespace {

struct Slider : Component {
    float value = 0;
    void Describe(Fields& fields) override { fields("value", value); }
};
struct Tag : Component {
    std::string text;
    void Describe(Fields& fields) override { fields("text", text); }
};
struct RoundButton : Component {
    std::string icon;
    Handle<Tag> label;
    void Describe(Fields& fields) override {
        fields("icon", icon);
        fields("label", label);
    }
};
struct Panel_Loading : Component {
    Handle<Slider> slider;
    Handle<Tag> lb_percent;
    Handle<RoundButton> btn_back;
    Handle<Object> self;
    std::string seenAtAwake;
    // Reads through a handle into another object, so it holds the icon only if references were
    // joined and the other component was filled in before this Awake ran.
    void Awake() override { seenAtAwake = slider && btn_back ? btn_back->icon : "unset"; }
    void Describe(Fields& fields) override {
        fields("slider", slider);
        fields("lb_percent", lb_percent);
        fields("btn_back", btn_back);
        fields("self", self);
    }
};
// Registration lets a template name these classes as text; a name that is not registered is
// reported as an unknown class.
ENGINE_REGISTER_CLASS(Component, Slider);
ENGINE_REGISTER_CLASS(Component, Tag);
ENGINE_REGISTER_CLASS(Component, RoundButton);
ENGINE_REGISTER_CLASS(Component, Panel_Loading);

/// A Transform of its own, made for nodes with the "box" key.
struct Box : Transform {
    float width = 0;
};

// std::less<> allows a lookup by string_view without building a string. In the texts, `$icon` is
// replaced as a whole value and `${caption}` inside a longer one; `params` holds the defaults that
// `with` may override. Paths such as Content/Bar start at the node that holds the component, and
// "." is that node itself.
const std::map<std::string, std::string, std::less<>> g_Files = {
    {"Common/RoundButton", R"({
        "params": {"icon": "circle", "caption": "ok"},
        "components": [{"RoundButton": {"icon": "$icon", "label": "Caption"}}],
        "children": [{"name": "Caption", "components": [{"Tag": {"text": "press ${caption}!"}}]}]
    })"},
    {"Panel_Loading", R"({
        "name": "Panel_Loading",
        "layer": "UI",
        "components": [{"Panel_Loading": {"slider": "Content/Bar", "lb_percent": "Content/Percent",
                                          "btn_back": "Back", "self": "."}}],
        "children": [
            {"name": "Content", "children": [
                {"name": "Bar", "components": [{"Slider": {"value": 0.5}}]},
                {"name": "Percent", "active": false, "components": ["Tag"]}]},
            {"name": "Back", "use": "Common/RoundButton", "with": {"icon": "arrow_back"}, "box": 40,
             "transform": {"localPosition": [100, -110, 0]}}
        ]
    })"},
    {"Loop", R"({"use": "Loop"})"},
};

class TemplateTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Returning nullopt is how a source says that it has no such template.
        Templates::SetSource([](std::string_view name) -> std::optional<std::string> {
            auto found = g_Files.find(name);
            if (found == g_Files.end()) return std::nullopt;
            return found->second;
        });
        Templates::AddNodeKey("box", {.makeTransform = [] { return std::unique_ptr<Transform>(new Box()); },
                                      .apply =
                                          [](Object& object, const Json& value, std::string& error) {
                                              if (!value.is_number()) {
                                                  // Becomes the tail of the full message, as in
                                                  // "screen: node A: box: a width".
                                                  error = "a width";
                                                  return false;
                                              }
                                              // The cast holds because a node with this key had
                                              // its Transform made by makeTransform above.
                                              static_cast<Box&>(object.transform()).width = value.get<float>();
                                              return true;
                                          }});
    }
};

TEST_F(TemplateTest, BuildsTheTreeWithUsedTemplatesParametersAndReferencesBeforeAwake) {
    Object* panel = Templates::Instantiate("Panel_Loading");
    ASSERT_NE(panel, nullptr) << ::testing::PrintToString(errors);
    auto* loading = panel->GetComponent<Panel_Loading>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->slider->value, 0.5f);
    EXPECT_EQ(loading->slider->name(), "Bar");
    EXPECT_EQ(loading->lb_percent->name(), "Percent");
    EXPECT_EQ(loading->self.Get(), panel);
    EXPECT_EQ(loading->seenAtAwake, "arrow_back");
    // The layer is given by name in the template: "UI" stands for 5.
    EXPECT_EQ(panel->layer(), 5);

    Transform* back = panel->transform().Find("Back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(loading->btn_back->gameObject().name(), "Back");
    // `with` passed just the icon, so the caption falls back to its default "ok".
    EXPECT_EQ(loading->btn_back->label->text, "press ok!");
    EXPECT_EQ(back->localPosition(), glm::vec3(100, -110, 0));
    auto* box = dynamic_cast<Box*>(back);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->width, 40);
    EXPECT_FALSE(panel->transform().Find("Content/Percent")->gameObject().activeSelf());
}

TEST_F(TemplateTest, ErrorsNameTheFileAndNodeAndLeaveNothingBehind) {
    struct Case {
        const char* node;
        const char* error;
    };
    const Case cases[] = {
        {R"({"name": "A", "components": ["Missing"]})", "screen: node A: unknown class Missing"},
        {R"({"name": "A", "children": [{"name": "B", "components": [{"Slider": {"valeu": 1}}]}]})",
         "screen: node A/B Slider: valeu: expected no such field"},
        {R"({"name": "A", "components": [{"Panel_Loading": {"slider": "Content/Bar"}}]})",
         "screen: node A Panel_Loading.slider: path Content/Bar leads nowhere"},
        {R"({"name": "A", "components": [{"Panel_Loading": {"btn_back": "."}}]})",
         "screen: node A Panel_Loading.btn_back: . has no RoundButton"},
        {R"({"name": "A", "children": [{"use": "Common/Nothing"}]})",
         "screen: node A: no template named Common/Nothing"},
        {R"({"name": "A", "children": [{"use": "Common/RoundButton", "with": {"colour": 1}}]})",
         "screen: node A: template Common/RoundButton has no parameter colour"},
        {R"({"use": "Loop"})", "screen: node (root): template Loop uses itself"},
        {R"({"name": "A", "frame": "stretch"})", "screen: node A: unknown key frame"},
        {R"({"name": "A", "box": "wide"})", "screen: node A: box: a width"},
    };
    for (const Case& test : cases) {
        errors.clear();
        // The first argument serves as the file name in messages. After it comes the path of node
        // names, with (root) for a node without a name, then the class and field where they are
        // known.
        EXPECT_EQ(Templates::InstantiateText("screen", test.node), nullptr) << test.node;
        EXPECT_EQ(errors, std::vector<std::string>{test.error}) << test.node;
        // Nodes built before the error was met must be gone too; `true` includes inactive objects
        // in the search.
        EXPECT_TRUE(Object::All(true).empty()) << test.node;
    }
    EXPECT_TRUE(TakeHooks().empty());
}

TEST_F(TemplateTest, AFolderSourceReadsPackedFilesByNameAndRefusesUnsafeNames) {
    // The process id keeps test programs running side by side out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / fmt::format("templates-{}", ::getpid());
    std::filesystem::create_directories(folder / "UI/App");
    ASSERT_TRUE(WriteFileAtomic(folder / "UI/App/UI Root.json", AsBytes(R"({"name": "UI Root"})"), false));
    ASSERT_TRUE(WriteFileAtomic(folder / "Top.json", AsBytes(R"({"name": "Top"})"), false));
    Templates::Source source = Templates::FolderSource(folder);
    // Names carry no extension: the source adds .json and returns the text unchanged.
    EXPECT_EQ(source("UI/App/UI Root"), std::optional<std::string>(R"({"name": "UI Root"})"));
    EXPECT_EQ(source("Top"), std::optional<std::string>(R"({"name": "Top"})"));
    for (const char* name : {"UI/App/Missing", "", "UI//App/UI Root", "UI/../Top", "../Top", "UI/App/", "/Top"})
        EXPECT_EQ(source(name), std::nullopt) << name;

    // Replaces the fixture's map, so that Instantiate goes through the folder from here on. Of the
    // names refused above, UI/../Top and UI//App/UI Root would reach real files if simply joined
    // to the folder, so it is their form that rules them out and not a file that can't be found.
    Templates::SetSource(source);
    Object* root = Templates::Instantiate("UI/App/UI Root");
    ASSERT_NE(root, nullptr) << ::testing::PrintToString(errors);
    EXPECT_EQ(root->name(), "UI Root");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace engine::test
