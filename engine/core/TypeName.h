#pragma once

// Class names as text, for file names, analytics and templates: the name without namespaces or enclosing classes
// ("PlayerSaveData" for pv::PlayerSaveData). TypeNameOf(object) names the dynamic type, so a base class can name the
// class it is part of after construction (not inside a constructor, where the object is still of the base's type).
// ClassRegistry<Base> makes registered classes from their names. Thread-safe.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

std::string_view TypeName(const std::type_info& type);

template <class T>
std::string_view TypeNameOf() {
    return TypeName(typeid(T));
}

template <class T>
std::string_view TypeNameOf(const T& object) {
    return TypeName(typeid(object));
}

/// Classes derived from Base that can be made by name. Register once, in the class's own source file:
///     ENGINE_REGISTER_CLASS(Component, Panel_Loading);
template <class Base>
class ClassRegistry {
public:
    using Factory = std::unique_ptr<Base> (*)();

    template <class T>
    static bool Register() {
        Table()[std::string(TypeNameOf<T>())] = [] { return std::unique_ptr<Base>(new T()); };
        return true;
    }
    /// Null when no class of that name was registered.
    static std::unique_ptr<Base> Create(std::string_view name) {
        auto found = Table().find(name);
        return found == Table().end() ? nullptr : found->second();
    }
    static bool Has(std::string_view name) { return Table().contains(name); }

private:
    // Filled by static initialisers before main, read afterwards.
    static std::map<std::string, Factory, std::less<>>& Table() {
        static std::map<std::string, Factory, std::less<>> table;
        return table;
    }
};

} // namespace engine

#define ENGINE_CLASS_CONCAT_(a, b) a##b
#define ENGINE_CLASS_CONCAT(a, b) ENGINE_CLASS_CONCAT_(a, b)
#define ENGINE_REGISTER_CLASS(Base, T)                                                                                 \
    [[maybe_unused]] static const bool ENGINE_CLASS_CONCAT(s_Registered_, __LINE__) =                                  \
        ::engine::ClassRegistry<Base>::Register<T>()
