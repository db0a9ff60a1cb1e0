/*
 * Nodes are stored and found by the full class name that FullTypeName derives from their dynamic
 * type, so a machine holds at most one node per class. ChangeState does the switching: it looks
 * the target up first, then runs OnExit on the old node and OnEnter on the new one.
 * TryChangeNextState only picks a name from the ordered list and hands it to ChangeState.
 */
#include "framework/runtime/core/StateMachine.h"

#include <algorithm>
#include <cstdlib>

#include <cxxabi.h>

#include "engine/core/Log.h"

namespace pv {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // The returned buffer comes from malloc, hence the free below; on failure it is null, which
    // free accepts, and the raw type name is used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

bool StateMachine::AddNode(std::unique_ptr<IStateNode> stateNode) {
    if (!stateNode) {
        engine::Log::Error("StateMachine: AddNode was given no node");
        return false;
    }
    // Taken before the pointer moves into the map; typeid on the reference gives the derived
    // class.
    IStateNode& node = *stateNode;
    std::string name = FullTypeName(typeid(node));
    if (m_Nodes.contains(name)) {
        engine::Log::Error("State node already existed : {}", name);
        return false;
    }
    // The node is not in the map yet, so it cannot be found by name from OnCreate, and if OnCreate
    // throws it is not added.
    node.OnCreate(*this);
    m_Nodes.emplace(std::move(name), std::move(stateNode));
    return true;
}

bool StateMachine::Run(std::string_view entryNode) {
    IStateNode* node = TryGetNode(entryNode);
    m_CurNode = node;
    // After Run the previous node is the entry node itself, not the one that was current before.
    m_PreNode = node;
    if (!node) {
        engine::Log::Error("Not found entry node: {}", entryNode);
        return false;
    }
    node->OnEnter();
    return true;
}

void StateMachine::Update() {
    // A node entered from this OnUpdate gets its own first OnUpdate with the next call.
    if (m_CurNode) m_CurNode->OnUpdate();
}

bool StateMachine::ChangeState(std::string_view nodeName) {
    if (nodeName.empty()) {
        engine::Log::Error("StateMachine: ChangeState was given no node name");
        return false;
    }
    IStateNode* node = TryGetNode(nodeName);
    if (!node) {
        engine::Log::Error("Can not found state node : {}", nodeName);
        return false;
    }
    m_PreNode = m_CurNode;
    if (m_CurNode) m_CurNode->OnExit();
    // Set before OnEnter, so that a nested change leaves the right node. If A changes to B and B's
    // OnEnter changes to C, the order is A exit, B enter, B exit, C enter, then the rest of B's
    // OnEnter; C ends as current and B as previous.
    m_CurNode = node;
    node->OnEnter();
    return true;
}

void StateMachine::TryChangeNextState(const IStateNode& node, StateMachine* machine) {
    if (!machine) {
        engine::Log::Error("Can not found next state node .....");
        return;
    }
    const std::string name = FullTypeName(typeid(node));
    const auto& order = machine->m_NextNodesList;
    // The search starts from the given node, not the current one. With the list A, B, C, node B
    // leads to C, while C has no successor and only logs.
    auto at = std::ranges::find(order, name);
    if (at == order.end() || std::next(at) == order.end()) {
        engine::Log::Error("Can not found next state node : {}", name);
        return;
    }
    const std::string next = *std::next(at);
    if (next.empty()) {
        engine::Log::Error("Can not found next state node .....");
        return;
    }
    machine->ChangeState(next);
}

void StateMachine::SetBlackboardValue(const std::string& key, std::any value) {
    m_Blackboard[key] = std::move(value);
}

std::any StateMachine::GetBlackboardValue(const std::string& key) const {
    auto found = m_Blackboard.find(key);
    if (found == m_Blackboard.end()) {
        engine::Log::Warning("Not found blackboard value : {}", key);
        return {};
    }
    return found->second;
}

std::string StateMachine::CurrentNode() const {
    return m_CurNode ? FullTypeName(typeid(*m_CurNode)) : std::string();
}

std::string StateMachine::PreviousNode() const {
    return m_PreNode ? FullTypeName(typeid(*m_PreNode)) : std::string();
}

IStateNode* StateMachine::TryGetNode(std::string_view nodeName) const {
    // The map's transparent comparator allows the lookup by string_view without building a string.
    auto found = m_Nodes.find(nodeName);
    return found == m_Nodes.end() ? nullptr : found->second.get();
}

} // namespace pv
