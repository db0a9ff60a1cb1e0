#pragma once

// Services reached through a static Instance.
//
//     class DataManager : public Singleton<DataManager> { protected: void OnInit() override; };
//     class MainLoop : public ComponentSingleton<MainLoop> { ... };       // lives on an object "[MainLoop]"
//     DataManager::Instance().GetData<PlayerDataProxy>();
//
// Both kinds create their instance on first use and run OnInit once. The instance is stored before OnInit runs, so
// OnInit may read Instance and gets the same object. They register with engine::Singletons, so that shutdown destroys
// them newest first and a test can boot a fresh game.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Singletons.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"

namespace pv {

/// A plain singleton. Instance may be called from any thread: a second thread that asks while the first one runs
/// OnInit waits until it has finished. A throwing constructor leaves no instance; a throwing OnInit leaves the
/// instance in place, and the exception reaches the caller.
template <class T>
class Singleton {
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
    virtual ~Singleton() = default;

    static T& Instance() {
        if (T* ready = s_Ready.load(std::memory_order_acquire)) return *ready;
        std::lock_guard lock(s_Lock);
        if (!s_Instance) {
            s_Instance = new T();
            // Registered whatever OnInit does, so that shutdown still destroys it.
            struct Publish {
                ~Publish() {
                    engine::Singletons::Add(s_Instance, &Destroy);
                    s_Ready.store(s_Instance, std::memory_order_release);
                }
            } publish;
            s_Instance->Init();
        }
        return *s_Instance;
    }

    /// The instance if there is one; never creates it.
    static T* InstanceNotAutoCreate() {
        if (T* ready = s_Ready.load(std::memory_order_acquire)) return ready;
        std::lock_guard lock(s_Lock);
        return s_Instance;
    }

    /// Runs OnInit the first time.
    void Init() {
        if (m_IsSingletonInit) return;
        m_IsSingletonInit = true;
        OnInit();
    }

protected:
    Singleton() = default;
    virtual void OnInit() {}

private:
    static void Destroy() {
        T* instance = nullptr;
        {
            std::lock_guard lock(s_Lock);
            instance = std::exchange(s_Instance, nullptr);
            s_Ready.store(nullptr, std::memory_order_release);
        }
        delete instance;
    }

    static inline T* s_Instance = nullptr;
    static inline std::atomic<T*> s_Ready = nullptr;
    static inline std::recursive_mutex s_Lock;

    bool m_IsSingletonInit = false;
};

/// A singleton component on an engine object of its own, named "[ClassName]", that survives scene changes. One placed
/// in a scene by hand records itself when it wakes, or is adopted by the first Instance (also while inactive). When
/// its object is destroyed, the next Instance finds or makes a new one, which runs OnInit again. Main thread only.
/// Subclasses that override Awake or OnDestroy call this base's.
template <class T>
class ComponentSingleton : public engine::Component {
public:
    static T& Instance() {
        if (T* alive = s_Instance.Get()) return *alive;
        if (T* found = engine::Object::FindObjectOfType<T>(true)) {
            found->Adopt();
            engine::DontDestroyOnLoad(&found->gameObject());
            return *found;
        }
        {
            std::lock_guard lock(s_Lock);
            if (!s_Instance) {
                engine::Object* object = engine::Object::Create(fmt::format("[{}]", engine::TypeNameOf<T>()));
                T* created = object->AddComponent<T>();
                created->m_OwnsObject = true;
                // An object created inactive cannot wake: adopt it here.
                if (!s_Instance) created->Adopt();
            }
        }
        T* instance = s_Instance.Get();
        engine::DontDestroyOnLoad(&instance->gameObject());
        return *instance;
    }

    static T* InstanceNotAutoCreate() { return s_Instance.Get(); }

    void Init() {
        if (m_IsSingletonInit) return;
        m_IsSingletonInit = true;
        OnInit();
    }

protected:
    virtual void OnInit() {}
    /// False: the creation hook leaves the object in its scene, which then unloads it (the paint scene's controllers).
    virtual bool ShouldAutoMarkPersistent() const { return true; }

    void Awake() override {
        if (s_Instance) return; // a second one stays in place, unused
        Adopt();
        if (ShouldAutoMarkPersistent()) engine::DontDestroyOnLoad(&gameObject());
    }

    void OnDestroy() override {
        if (s_Instance.Raw() != this) return;
        s_Instance = nullptr;
        engine::Singletons::Remove(this);
    }

private:
    void Adopt() {
        if (s_Instance.Raw() == this) return;
        s_Instance = static_cast<T*>(this);
        Init();
        engine::Singletons::Add(this, &DestroyInstance);
    }

    static void DestroyInstance() {
        T* instance = s_Instance.Get();
        s_Instance = nullptr;
        if (!instance) return;
        if (instance->m_OwnsObject)
            engine::DestroyImmediate(&instance->gameObject());
        else
            engine::DestroyImmediate(instance);
    }

    static inline engine::Handle<T> s_Instance;
    static inline std::mutex s_Lock;

    bool m_IsSingletonInit = false;
    bool m_OwnsObject = false;
};

/// Maps an interface type to the type that serves it, with one instance per interface made on first request.
class IocCtrl : public Singleton<IocCtrl> {
public:
    /// False (and an error line) when TType is registered already; the first registration stays.
    template <class TType, class TdesType>
        requires std::is_base_of_v<TType, TdesType>
    bool Register() {
        std::lock_guard lock(m_Lock);
        auto [at, added] = m_Types.try_emplace(std::type_index(typeid(TType)), [] {
            return std::shared_ptr<void>(std::static_pointer_cast<TType>(std::make_shared<TdesType>()));
        });
        if (!added) engine::Log::Error("IocCtrl: {} is registered already", engine::TypeNameOf<TType>());
        return added;
    }

    /// Null (and an error line) for a type that was never registered.
    template <class TType>
    std::shared_ptr<TType> Get() {
        std::lock_guard lock(m_Lock);
        const std::type_index key(typeid(TType));
        if (auto found = m_Instances.find(key); found != m_Instances.end())
            return std::static_pointer_cast<TType>(found->second);
        auto type = m_Types.find(key);
        if (type == m_Types.end()) {
            engine::Log::Error("IocCtrl: {} is not registered", engine::TypeNameOf<TType>());
            return nullptr;
        }
        auto made = type->second();
        m_Instances.emplace(key, made);
        return std::static_pointer_cast<TType>(made);
    }

private:
    std::mutex m_Lock;
    std::map<std::type_index, std::function<std::shared_ptr<void>()>> m_Types;
    std::map<std::type_index, std::shared_ptr<void>> m_Instances;
};

struct IocHelper {
    template <class T, class K>
    static bool SetModule() {
        return IocCtrl::Instance().Register<T, K>();
    }
    template <class T>
    static std::shared_ptr<T> GetModule() {
        return IocCtrl::Instance().Get<T>();
    }
};

} // namespace pv
