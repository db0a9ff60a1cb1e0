/*
 * Builds list records and marks their size and position valid as they are written, so that a
 * layout can tell a set value from the zero default.
 */
#include "framework/ui/lists/ScrollViewItemData.h"

namespace pv {

ScrollViewItemData::ScrollViewItemData(std::string templateName, std::any data)
    : m_templateName(std::move(templateName)), m_data(std::move(data)) {}

// A size given here is valid at once but is not counted in SizeWrites, unlike a later SetSize.
ScrollViewItemData::ScrollViewItemData(std::string templateName, std::any data, glm::vec2 size, bool isSpace)
    : m_templateName(std::move(templateName)), m_data(std::move(data)), m_isSizeValid(true), m_size(size),
      m_isSpace(isSpace) {}

void ScrollViewItemData::SetSize(glm::vec2 value) {
    m_size = value;
    m_isSizeValid = true;
    CountSizeWrite();
}

void ScrollViewItemData::SetPresetPos(glm::vec2 value) {
    m_presetPos = value;
    m_isPresetPosValid = true;
}

GalleryScrollViewItemData::GalleryScrollViewItemData(std::string templateName, std::any data, glm::vec2 size,
                                                     bool isBase)
    : ScrollViewItemData(std::move(templateName), std::move(data), size), m_isBaseItem(isBase) {}

} // namespace pv
