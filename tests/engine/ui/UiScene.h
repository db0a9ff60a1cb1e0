/*
 * Builds the scene as JSON text in two stages. Row and a loop over the sample strings produce the
 * repeated objects, and SceneJson then splices both lists into one outer template. The skeleton is
 * not part of that text: the scene only names it, and LoadSkeleton supplies the data, so it has to
 * be installed as the SkeletonAnimation loader before the template is instantiated. Object names
 * and nesting matter as well, since tests look objects up by paths such as "Canvas/List/Content".
 */
#pragma once

// A whole screen as a template: a header with particles, a rounded list of twelve cards that scrolls inside its
// mask, text in five scripts, a skeleton and a button. Shared by the UI tests and the driver's tests.

#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/motion/Skeleton.h"

namespace engine::test::scene {

// Slots, skin entries and animation tracks refer to bones and attachments by name, so a rename has
// to be made in each place. The arm's bone sits 40 above the root, and "wave" turns it from -30 to
// 30 degrees over one second.
inline constexpr const char* kStar = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 0, "y": 40}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body", "color": "#ffc95c"},
            {"name": "arm", "bone": "arm", "attachment": "arm", "color": "#ff6f7d"}],
  "skins": {"default": {"body": {"body": {"width": 80, "height": 80}}, "arm": {"arm": {"width": 24, "height": 80}}}},
  "animations": {"wave": {"duration": 1, "bones": {"arm": {"rotate": [{"time": 0, "angle": -30},
                                                                       {"time": 1, "angle": 30}]}}}}
})";

// Doubled braces come out as single JSON braces. The arguments are numbered because the index is
// used twice, in the object's name and in its title, and fmt does not allow numbered and automatic
// fields in one string. The second argument tints the thumbnail's red channel by row: row 3 gets
// 0.3 + 0.07 * 3, about 0.51.
inline std::string Row(int i) {
    return fmt::format(R"({{"name": "Row{0}", "rect": {{}}, "components": [
        {{"LayoutElement": {{"preferredHeight": 200}}}},
        {{"Image": {{"color": [1, 1, 1, 1], "cornerRadius": 40, "shadowColor": [0.17, 0.14, 0.31, 0.18],
                     "shadowBlur": 18, "shadowOffset": [0, -10]}}}}],
      "children": [
        {{"name": "Thumb", "rect": {{"anchor": "left", "at": [110, 0], "size": [160, 160]}},
          "components": [{{"Image": {{"color": [{1}, 0.55, 0.7, 1], "cornerRadius": 28}}}}]}},
        {{"name": "Title", "rect": {{"anchor": "stretch", "inset": [220, 0, 20, 0]}},
          "components": [{{"Label": {{"text": "Picture {0}", "fontSize": 44, "bold": true,
                                      "color": [0.17, 0.14, 0.31, 1], "alignment": "MiddleLeft"}}}}]}}]}})",
                       i, 0.3 + 0.07 * i);
}

inline std::string SceneJson() {
    std::string rows;
    // JSON allows no trailing comma, so the separator goes before each item except the first.
    for (int i = 0; i < 12; ++i)
        rows += (i ? "," : "") + Row(i);
    // These strings go into the JSON unescaped, so a quote or a backslash in one would break the
    // parse. The loop below has its own count of 5, which must change together with this array.
    const char* scripts[] = {"Colour by number", "Раскраска по номерам", "番号で色を塗ろう", "数字填色",
                             "숫자로 색칠하기"};
    std::string texts;
    for (int i = 0; i < 5; ++i)
        texts += fmt::format(R"({}{{"name": "Script{}", "rect": {{}}, "components": ["LayoutElement",
            {{"Label": {{"text": "{}", "fontSize": 48, "color": [0.17, 0.14, 0.31, 1], "alignment": "MiddleCenter"}}}}]}})",
                             i ? "," : "", i, scripts[i]);
    // Only the two single {} fields are filled, in order: the rows under Content, then the texts
    // under Scripts. Inserted text is not scanned for braces again, so the finished JSON of the
    // rows passes through untouched. The rows need 30 + 12 * 200 + 11 * 24 + 30 = 2724 units, far
    // more than the list's box, which leaves room to scroll. The list's bottom inset of 700 meets
    // the top of Scripts at 300 + 400. The fixed particle seed keeps the stars repeatable.
    return fmt::format(R"({{
  "name": "UiScene",
  "children": [
    {{"name": "UICamera", "transform": {{"localPosition": [0, 0, -100]}},
      "components": [{{"Camera": {{"orthographicSize": 480, "backgroundColor": [0.98, 0.97, 0.95, 1]}}}}]}},
    {{"name": "Canvas", "rect": {{}},
      "components": [{{"Canvas": {{"renderMode": "ScreenSpaceCamera", "worldCamera": "../UICamera"}}}},
                     "CanvasScaler", "GraphicRaycaster"],
      "children": [
        {{"name": "Header", "rect": {{"anchor": "top-stretch", "pivot": "top", "size": [0, 260]}},
          "components": [{{"Image": {{"color": [0.17, 0.14, 0.38, 1]}}}}],
          "children": [
            {{"name": "Title", "rect": {{"anchor": "stretch", "inset": [60, 0, 60, 40]}},
              "components": [{{"Label": {{"text": "<b>Gallery</b> <color=#ffc95c>new</color>", "fontSize": 72,
                                          "color": [1, 1, 1, 1], "alignment": "MiddleLeft"}}}}]}},
            {{"name": "Stars", "rect": {{"anchor": "right", "at": [-160, -20], "size": [10, 10]}},
              "components": [{{"ParticleSystem": {{"startLifetime": {{"min": 1, "max": 1.5}},
                  "startSpeed": {{"min": 60, "max": 140}}, "startSize": {{"min": 10, "max": 22}},
                  "startColor": {{"min": [1, 0.79, 0.36, 1], "max": [1, 1, 1, 1]}}, "rateOverTime": 40,
                  "shape": "Circle", "radius": 30, "randomSeed": 7, "useAutoRandomSeed": false}}}}]}}]}},
        {{"name": "List", "rect": {{"anchor": "stretch", "inset": [40, 700, 40, 300]}},
          "components": [{{"Image": {{"color": [0.93, 0.91, 0.96, 1], "cornerRadius": 56}}}},
                         {{"RectMask2D": {{"padding": [0, 0, 0, 0]}}}},
                         {{"ScrollRect": {{"content": "Content", "horizontal": false}}}}],
          "children": [
            {{"name": "Content", "rect": {{"anchor": "top-stretch", "pivot": [0, 1], "size": [0, 0]}},
              "components": [{{"VerticalLayoutGroup": {{"spacing": 24, "childForceExpandHeight": false,
                                  "padding": {{"left": 30, "right": 30, "top": 30, "bottom": 30}}}}}},
                             {{"ContentSizeFitter": {{"verticalFit": "PreferredSize"}}}}],
              "children": [{}]}}]}},
        {{"name": "Scripts", "rect": {{"anchor": "bottom-stretch", "pivot": "bottom", "at": [0, 300],
                                       "size": [0, 400]}},
          "components": [{{"VerticalLayoutGroup": {{"childForceExpandHeight": true}}}}],
          "children": [{}]}},
        {{"name": "Skeleton", "rect": {{"anchor": "bottom-left", "at": [140, 130], "size": [10, 10]}},
          "components": [{{"SkeletonAnimation": {{"dataName": "star", "animationName": "wave"}}}}]}},
        {{"name": "Play", "rect": {{"anchor": "bottom", "at": [100, 150], "size": [560, 150]}},
          "components": [{{"Image": {{"color": [0.42, 0.31, 0.85, 1], "cornerRadius": 1000,
                                      "shadowColor": [0.42, 0.31, 0.85, 0.35], "shadowBlur": 24,
                                      "shadowOffset": [0, -14]}}}}, "Button"],
          "children": [
            {{"name": "Caption", "rect": "stretch",
              "components": [{{"Label": {{"text": "Play", "fontSize": 56, "bold": true, "color": [1, 1, 1, 1],
                                          "alignment": "MiddleCenter", "raycastTarget": false}}}}]}}]}}]}}]}})",
                       rows, texts);
}

/// The skeleton loader the scene needs: its one skeleton, "star".
inline std::shared_ptr<const SkeletonData> LoadSkeleton(std::string_view name) {
    // The name must match the scene's "dataName"; any other name yields null. Each call parses the
    // text again.
    return name == "star" ? SkeletonData::Parse(kStar, "star") : nullptr;
}

} // namespace engine::test::scene
