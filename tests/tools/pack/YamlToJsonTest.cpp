/*
 * Checks YamlToJson in two ways: the exact JSON text that a document turns into, and a converted
 * template that the engine then builds into live objects. Bar and Panel are components made up for
 * the second check.
 */
#include "tools/pack/YamlToJson.h"

#include <gtest/gtest.h>

#include "engine/core/Fields.h"
#include "engine/core/Json.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"

namespace tools {
namespace {

using engine::Json;

// The text is compared whole, so the order of the keys has to survive too. A hexadecimal number is
// not read as one and stays text.
TEST(YamlToJsonTest, ScalarsTakeTheirJsonTypesAndQuotedOnesStayText) {
    auto json = YamlToJson(R"(
name: Back
count: 12
scale: -0.5
shown: true
none: ~
quoted: "12"
code: 0x1F
at: [100, -110]
)");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->dump(), R"({"name":"Back","count":12,"scale":-0.5,"shown":true,"none":null,"quoted":"12",)"
                            R"("code":"0x1F","at":[100,-110]})");
    std::string error;
    // The bracket is never closed, so there is no JSON and the error is filled in.
    EXPECT_FALSE(YamlToJson("a: [1, 2", &error));
    EXPECT_FALSE(error.empty());
}

struct Bar : engine::Component {
    float value = 0;
    void Describe(engine::Fields& fields) override { fields("value", value); }
};
// Holds a reference to another component, which the template writes as the path Content/Bar.
struct Panel : engine::Component {
    engine::Handle<Bar> slider;
    void Describe(engine::Fields& fields) override { fields("slider", slider); }
};
// Registered so that the template can create both by class name.
ENGINE_REGISTER_CLASS(engine::Component, Bar);
ENGINE_REGISTER_CLASS(engine::Component, Panel);

TEST(YamlToJsonTest, ConvertedTemplatesBuildInTheGame) {
    auto json = YamlToJson(R"(
name: Panel
components:
  - Panel: {slider: Content/Bar}
children:
  - name: Content
    children:
      - {name: Bar, components: [{Bar: {value: 0.25}}]}
)");
    ASSERT_TRUE(json);
    engine::Object* panel = engine::Templates::InstantiateJson("Panel.yaml", *json);
    ASSERT_NE(panel, nullptr);
    // The value 0.25 has an exact binary form, so plain equality holds.
    EXPECT_EQ(panel->GetComponent<Panel>()->slider->value, 0.25f);
    engine::DestroyImmediate(panel);
}

} // namespace
} // namespace tools
