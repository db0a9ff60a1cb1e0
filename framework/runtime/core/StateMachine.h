#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace pv {

class StateMachine;

/// A node of a StateMachine, known by the full name of its class ("pv::Procedure_Init").
class IStateNode {
public:
    virtual ~IStateNode() = default;
    /// Once, when the node is added to a machine.
    virtual void OnCreate(StateMachine& machine) = 0;
    virtual void OnEnter() = 0;
    virtual void OnUpdate() = 0;
    virtual void OnExit() = 0;
};

/// The full name of a class, namespaces included.
std::string FullTypeName(const std::type_info& type);

/// A node list with a current and a previous node. AddNode<T> also fixes which node comes next after another. The
/// owner calls Update every frame; nodes ask for changes from their hooks, also from inside OnEnter, where the change
/// happens at once, nested in the first. Misuse is logged and changes nothing. Main thread only.
class StateMachine {
public:
    StateMachine() = default;
    explicit StateMachine(std::any owner) : m_Owner(std::move(owner)) {}
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    template <class T>
    void AddNode() {
        auto node = std::make_unique<T>();
        std::string name = FullTypeName(typeid(T));
        AddNode(std::move(node));
        // Listed even when the class was added before: the first entry wins when the next node is looked up.
        m_NextNodesList.push_back(std::move(name));
    }
    /// Reachable by name, but not part of the "next" order. False when null or when its class is there already.
    bool AddNode(std::unique_ptr<IStateNode> stateNode);

    /// Enters the node without leaving the current one. False (and an error line) when there is no such node; the
    /// machine then has no current node.
    template <class T>
    bool Run() {
        return Run(FullTypeName(typeid(T)));
    }
    bool Run(const std::type_info& entryNode) { return Run(FullTypeName(entryNode)); }
    bool Run(std::string_view entryNode);

    void Update();

    /// Leaves the current node (also for itself) and enters the named one. False when there is no such node.
    template <class TNode>
    bool ChangeState() {
        return ChangeState(FullTypeName(typeid(TNode)));
    }
    bool ChangeState(const std::type_info& nodeType) { return ChangeState(FullTypeName(nodeType)); }
    bool ChangeState(std::string_view nodeName);

    /// Changes to the node that AddNode<T> added after this one.
    static void TryChangeNextState(const IStateNode& node, StateMachine* machine);

    void SetBlackboardValue(const std::string& key, std::any value);
    /// Empty, with a warning line, when the key is missing.
    std::any GetBlackboardValue(const std::string& key) const;

    /// Empty when there is none.
    std::string CurrentNode() const;
    std::string PreviousNode() const;
    const std::any& Owner() const { return m_Owner; }
    IStateNode* TryGetNode(std::string_view nodeName) const;

private:
    std::map<std::string, std::any, std::less<>> m_Blackboard;
    std::map<std::string, std::unique_ptr<IStateNode>, std::less<>> m_Nodes;
    IStateNode* m_CurNode = nullptr;
    IStateNode* m_PreNode = nullptr;
    std::vector<std::string> m_NextNodesList;
    std::any m_Owner;
};

enum class CStateStep : std::int32_t { Enter = 0, Quit = 1 };

/// Holds one enumeration value as a state and reports leaving and entering values. The first change reports leaving
/// the default value although it was never entered.
template <class TEnum>
class CBaseState {
public:
    virtual ~CBaseState() = default;

    TEnum CurrentState() const { return m_Cur; }

    void ChangeState(TEnum value) {
        if (value == m_Cur) {
            if (m_HaveInit) return;
            m_HaveInit = true;
            OnStateChange(m_Cur, CStateStep::Enter);
            return;
        }
        m_HaveInit = true;
        OnStateChange(m_Cur, CStateStep::Quit);
        m_Cur = value;
        OnStateChange(value, CStateStep::Enter);
    }

protected:
    virtual void OnStateChange(TEnum value, CStateStep step) = 0;

private:
    bool m_HaveInit = false;
    TEnum m_Cur{};
};

} // namespace pv
