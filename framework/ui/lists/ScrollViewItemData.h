#pragma once

// The records of the virtualised lists: one entry of a list, kept for the whole life of the list, naming the template
// its view is cloned from and carrying the payload, its size and its computed position. Positions are the top-left
// corner of the record in the list's content, y growing upward, so rows below the top have negative y. Main thread.

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace pv {

class IScrollViewItemDataHandler {
public:
    virtual ~IScrollViewItemDataHandler() = default;
    virtual int index() const = 0;
    virtual void SetIndex(int value) = 0;
    virtual glm::vec2 size() const = 0;
    /// Makes the size valid.
    virtual void SetSize(glm::vec2 value) = 0;
    virtual glm::vec2 presetPos() const = 0;
    /// Makes the position valid.
    virtual void SetPresetPos(glm::vec2 value) = 0;
    virtual const std::string& GetTemplateName() const = 0;
    virtual const std::any& GetData() const = 0;
    virtual bool IsSizeValid() const = 0;
    virtual bool IsPresetPosValid() const = 0;
    /// A spacer: a grid puts it on a row of its own.
    virtual bool IsSpaceItem() const = 0;

    /// Size writes of every record so far: a list whose records were resized since its last layout lays out again
    /// before it rebuilds its views. Implementations count each write of the size.
    static std::uint64_t SizeWrites() { return s_SizeWrites; }

protected:
    static void CountSizeWrite() { ++s_SizeWrites; }

private:
    static inline std::uint64_t s_SizeWrites = 0;
};

using ScrollViewRecord = std::shared_ptr<IScrollViewItemDataHandler>;

class ScrollViewItemData : public IScrollViewItemDataHandler {
public:
    /// Without a size: the template's size is used at layout.
    ScrollViewItemData(std::string templateName, std::any data);
    ScrollViewItemData(std::string templateName, std::any data, glm::vec2 size, bool isSpace = false);

    int index() const override { return m_index; }
    void SetIndex(int value) override { m_index = value; }
    glm::vec2 size() const override { return m_size; }
    void SetSize(glm::vec2 value) override;
    glm::vec2 presetPos() const override { return m_presetPos; }
    void SetPresetPos(glm::vec2 value) override;
    bool IsSizeValid() const override { return m_isSizeValid; }
    bool IsPresetPosValid() const override { return m_isPresetPosValid; }
    const std::string& GetTemplateName() const override { return m_templateName; }
    const std::any& GetData() const override { return m_data; }
    /// Always (0, 0): the size that counts is size().
    virtual glm::vec2 GetSize() const { return {0, 0}; }
    bool IsSpaceItem() const override { return m_isSpace; }

protected:
    int m_index = 0;
    std::string m_templateName;
    std::any m_data;
    bool m_isSizeValid = false;
    glm::vec2 m_size{0.0f};
    bool m_isPresetPosValid = false;
    glm::vec2 m_presetPos{0.0f};
    bool m_isSpace = false;
};

/// What the gallery layout needs of a record: whether it is a base cell that may fill a reserved slot, and the order
/// key the layout gives it.
class IGalleryScrollViewItemDataHandler {
public:
    virtual ~IGalleryScrollViewItemDataHandler() = default;
    virtual bool isBaseItem() const = 0;
    virtual void SetId(int value) = 0;
    virtual int id() const = 0;
};

class GalleryScrollViewItemData : public ScrollViewItemData, public IGalleryScrollViewItemDataHandler {
public:
    GalleryScrollViewItemData(std::string templateName, std::any data, glm::vec2 size, bool isBase = false);

    bool isBaseItem() const override { return m_isBaseItem; }
    void SetId(int value) override { m_id = value; }
    int id() const override { return m_id; }

protected:
    bool m_isBaseItem = false;
    int m_id = 0;
};

} // namespace pv
