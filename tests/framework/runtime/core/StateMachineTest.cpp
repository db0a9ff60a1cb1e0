/*
 * Checks in which order a StateMachine calls its nodes, which changes it refuses, and what its
 * blackboard keeps, and then the simpler enum-based CBaseState. The nodes write each hook to one
 * global log, which SetUp clears and TakeHooks empties, so a comparison shows only the hooks since
 * the last one. Nodes are known to the machine by their full type name.
 */
#include "framework/runtime/core/StateMachine.h"

#include <string>
#include <vector>

#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv {
namespace {

std::vector<std::string> g_Hooks;

// The number makes each Node a type of its own, and so gives it a separate name in the machine.
template <int N>
struct Node : IStateNode {
    StateMachine* machine = nullptr;
    bool handOnAtEnter = false;
    std::string Name() const { return "S" + std::to_string(N); }
    void OnCreate(StateMachine& owner) override {
        machine = &owner;
        g_Hooks.push_back(Name() + ".Create");
    }
    void OnEnter() override {
        g_Hooks.push_back(Name() + ".Enter");
        // Moves on while the call that entered this node is still running. It needs the machine
        // pointer stored by OnCreate, so the node must have been added first.
        if (handOnAtEnter) StateMachine::TryChangeNextState(*this, machine);
    }
    void OnUpdate() override { g_Hooks.push_back(Name() + ".Update"); }
    void OnExit() override { g_Hooks.push_back(Name() + ".Exit"); }
};

using Hooks = std::vector<std::string>;

class StateMachineTest : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        g_Hooks.clear();
    }
    Hooks TakeHooks() { return std::exchange(g_Hooks, {}); }
};

TEST_F(StateMachineTest, NodesHandOnInAddingOrderAndTheLastOneStays) {
    StateMachine machine;
    machine.AddNode<Node<1>>();
    machine.AddNode<Node<2>>();
    machine.AddNode<Node<3>>();
    EXPECT_EQ(TakeHooks(), (Hooks{"S1.Create", "S2.Create", "S3.Create"}));
    machine.Update();
    EXPECT_EQ(machine.CurrentNode(), "");
    EXPECT_TRUE(TakeHooks().empty()) << "nothing runs before Run";

    // The cast holds because the name looked up is that of the very type cast to. The flag is set
    // before Run, so that S1 hands on as soon as it is entered.
    static_cast<Node<1>*>(machine.TryGetNode(FullTypeName(typeid(Node<1>))))->handOnAtEnter = true;
    ASSERT_TRUE(machine.Run<Node<1>>());
    EXPECT_EQ(TakeHooks(), (Hooks{"S1.Enter", "S1.Exit", "S2.Enter"})) << "a change from OnEnter happens at once";
    EXPECT_EQ(machine.CurrentNode(), FullTypeName(typeid(Node<2>)));
    EXPECT_EQ(machine.PreviousNode(), FullTypeName(typeid(Node<1>)));
    machine.Update();
    EXPECT_EQ(TakeHooks(), Hooks{"S2.Update"});

    machine.ChangeState<Node<3>>();
    // S3 was added last and has no successor, so the request is logged and S3 stays current.
    StateMachine::TryChangeNextState(*machine.TryGetNode(machine.CurrentNode()), &machine);
    EXPECT_EQ(errors, Hooks{"Can not found next state node : " + FullTypeName(typeid(Node<3>))});
    EXPECT_EQ(machine.CurrentNode(), FullTypeName(typeid(Node<3>)));
}

TEST_F(StateMachineTest, NodesAddedByThemselvesAreReachableByNameOnly) {
    StateMachine machine;
    machine.AddNode<Node<1>>();
    // A node added as a pointer does not join the hand-on order. It can be entered by type or
    // name, but S1 finds no next node below even though S2 exists.
    machine.AddNode(std::make_unique<Node<2>>());
    EXPECT_FALSE(machine.AddNode(std::make_unique<Node<2>>()));
    EXPECT_FALSE(machine.AddNode(nullptr));
    TakeHooks();
    EXPECT_TRUE(machine.ChangeState<Node<2>>()) << "a change before Run enters without leaving anything";
    EXPECT_EQ(TakeHooks(), Hooks{"S2.Enter"});
    machine.Run<Node<1>>();
    StateMachine::TryChangeNextState(*machine.TryGetNode(machine.CurrentNode()), &machine);
    EXPECT_EQ(machine.CurrentNode(), FullTypeName(typeid(Node<1>)));
    EXPECT_TRUE(machine.ChangeState<Node<2>>());
    EXPECT_FALSE(machine.ChangeState("nowhere"));
    EXPECT_FALSE(machine.Run("nowhere"));
    // S2 had been entered before, yet after the two calls with an unknown name no node is current.
    EXPECT_EQ(machine.CurrentNode(), "");
    // One for each refusal: the duplicate, the null node, the missing successor, the unknown
    // change and the unknown run.
    EXPECT_EQ(errors.size(), 5u);
}

TEST_F(StateMachineTest, BlackboardKeepsTheLastValue) {
    StateMachine machine(std::string("boot"));
    machine.SetBlackboardValue("progress", 0.5f);
    machine.SetBlackboardValue("progress", 0.75f);
    EXPECT_EQ(std::any_cast<float>(machine.GetBlackboardValue("progress")), 0.75f);
    // A missing key is logged and gives an empty std::any, so test has_value before casting;
    // any_cast to a value would throw.
    EXPECT_FALSE(machine.GetBlackboardValue("missing").has_value());
    EXPECT_TRUE(Logged("Not found blackboard value : missing"));
    EXPECT_EQ(std::any_cast<std::string>(machine.Owner()), "boot");
}

enum class Mode { Idle, Busy };

// Logs "+" for entering and "-" for leaving; value is the state that is being entered or left.
struct ModeState : CBaseState<Mode> {
    Hooks steps;
    void OnStateChange(Mode value, CStateStep step) override {
        steps.push_back(
            fmt::format("{}{}", value == Mode::Idle ? "Idle" : "Busy", step == CStateStep::Enter ? "+" : "-"));
    }
};

TEST_F(StateMachineTest, EnumStateReportsLeavingAndEntering) {
    ModeState first;
    first.ChangeState(Mode::Idle);
    // The first change reports Idle even though it is the default value, and with no leave before
    // it. The repeat changes nothing and reports nothing.
    first.ChangeState(Mode::Idle);
    EXPECT_EQ(first.steps, Hooks{"Idle+"});
    ModeState second;
    second.ChangeState(Mode::Busy);
    EXPECT_EQ(second.steps, (Hooks{"Idle-", "Busy+"})) << "the default value is left without having been entered";
    EXPECT_EQ(second.CurrentState(), Mode::Busy);
}

} // namespace
} // namespace pv
