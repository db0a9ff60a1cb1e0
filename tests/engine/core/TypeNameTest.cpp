/*
 * Checks the naming helpers against small sample types declared here: class names without
 * qualifiers, a factory that makes a class from its name, and enum names tied to their numbers.
 * The types and the registration sit at namespace scope, so the tests use them with no further
 * setup. The checks go both ways, from a value to its name and from a name back to a value or an
 * object.
 */
#include "engine/core/TypeName.h"

#include <gtest/gtest.h>

#include "engine/core/EnumNames.h"

namespace engine::testnames {

// The virtual destructor makes the class polymorphic, so a lookup through a base reference can
// find the dynamic type.
struct BaseSaveData {
    virtual ~BaseSaveData() = default;
    std::string_view ClassName() const { return TypeNameOf(*this); }
};
struct PlayerSaveData : BaseSaveData {
    struct Nested {};
};
template <class T>
struct Box {};
namespace {
struct Hidden {};
} // namespace

ENGINE_REGISTER_CLASS(BaseSaveData, PlayerSaveData);

// Values without a number follow the one before: UnpaintedMiddle is 2, and After is 0x10 + 1 = 17.
ENGINE_ENUM(PicTextureType, int, UnpaintedLow = 0, PaintedLow, UnpaintedMiddle, NetIcon = 5, Negative = -2, Hex = 0x10,
            After)

struct Holder {
    ENGINE_NESTED_ENUM(Mode, std::uint8_t, Off, On)
};

TEST(TypeNameTest, NamesTheDynamicClassWithoutQualifiers) {
    PlayerSaveData data;
    const BaseSaveData& base = data;
    EXPECT_EQ(base.ClassName(), "PlayerSaveData");
    EXPECT_EQ(TypeNameOf<PlayerSaveData::Nested>(), "Nested");
    EXPECT_EQ(TypeNameOf<Box<PlayerSaveData>>(), "Box<PlayerSaveData>");
    EXPECT_EQ(TypeNameOf<Hidden>(), "Hidden");
}

TEST(TypeNameTest, RegisteredClassesAreMadeByName) {
    auto made = ClassRegistry<BaseSaveData>::Create("PlayerSaveData");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassName(), "PlayerSaveData");
    EXPECT_EQ(ClassRegistry<BaseSaveData>::Create("Missing"), nullptr);
}

TEST(TypeNameTest, EnumNamesFollowTheDeclaredValues) {
    struct Case {
        PicTextureType value;
        std::string_view name;
        int number;
    };
    for (auto [value, name, number] :
         {Case{PicTextureType::UnpaintedLow, "UnpaintedLow", 0},
          Case{PicTextureType::UnpaintedMiddle, "UnpaintedMiddle", 2}, Case{PicTextureType::NetIcon, "NetIcon", 5},
          Case{PicTextureType::Negative, "Negative", -2}, Case{PicTextureType::After, "After", 17}}) {
        EXPECT_EQ(static_cast<int>(value), number);
        EXPECT_EQ(EnumName(value), name);
        EXPECT_EQ(ParseEnum<PicTextureType>(name), value);
    }
    // No entry has the value 9, so the text is the number itself.
    EXPECT_EQ(EnumText(static_cast<PicTextureType>(9)), "9");
    EXPECT_EQ(ParseEnum<PicTextureType>("netIcon"), std::nullopt);
    EXPECT_EQ(EnumName(Holder::Mode::On), "On");
    EXPECT_EQ(EnumEntries<Holder::Mode>().size(), 2u);
}

} // namespace engine::testnames
