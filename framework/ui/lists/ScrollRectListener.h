#pragma once

// ScrollRectListener: watches the drag ends of the MyScrollRect on its object and calls handlers when the list is
// pulled past its top or its bottom, or is let go near its end (at most once per interval). Main thread only.

#include "engine/core/Delegate.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Component.h"
#include "framework/ui/lists/MyScrollRect.h"

namespace pv {

struct ScrollRectListenerConfig {
    bool enable = false;
    /// Units past the edge (top, bottom) or from the end (tail).
    float height = 0;
    engine::Delegate<void()> triggerHandler;
    /// Seconds of game time between two tail calls.
    float interval = 0;
    void Describe(engine::Fields& fields);
};

class ScrollRectListener : public engine::Component {
public:
    ScrollRectListenerConfig ScrollOnBottomConfig;
    ScrollRectListenerConfig ScrollOnTopConfig;
    ScrollRectListenerConfig ScrollTailConfig;

    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;

private:
    void OnDragEnd(PointerEvent& e);
    bool CheckTop();
    bool CheckBottom();
    bool CheckTail();
    float ContentY() const;
    float ContentHeight() const;
    float ViewHeight() const;

    bool haveInit = false;
    engine::Handle<engine::Tween> tweener;
    engine::Handle<MyScrollRect> scrollRect;
    float rect_scrollDownCoodTime = 0;
};

/// What kind of values a simple list holds.
ENGINE_ENUM(ListType, int, Base = 0, Image = 1, Text = 2, CircleImage = 3)

/// A typed holder of a list of colours or strings.
class BaseList {
public:
    virtual ~BaseList() = default;
    ListType GetListType() const { return m_listType; }

protected:
    explicit BaseList(ListType type = ListType::Base) : m_listType(type) {}
    ListType m_listType;
};

class ImageList : public BaseList {
public:
    explicit ImageList(std::vector<glm::vec4> colors) : BaseList(ListType::Image), m_colors(std::move(colors)) {}
    const std::vector<glm::vec4>& colors() const { return m_colors; }

private:
    std::vector<glm::vec4> m_colors;
};

class TextList : public BaseList {
public:
    explicit TextList(std::vector<std::string> texts) : BaseList(ListType::Text), m_texts(std::move(texts)) {}
    const std::vector<std::string>& texts() const { return m_texts; }

private:
    std::vector<std::string> m_texts;
};

class CircleImageList : public BaseList {
public:
    explicit CircleImageList(std::vector<glm::vec4> colors)
        : BaseList(ListType::CircleImage), m_colors(std::move(colors)) {}
    const std::vector<glm::vec4>& colors() const { return m_colors; }

private:
    std::vector<glm::vec4> m_colors;
};

} // namespace pv
