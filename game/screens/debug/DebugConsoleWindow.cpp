/*
 * Builds the debug console from the entries of DebugOptions and keeps its rows in step with them.
 * Install waits for the data-load event and then shows the corner button, whose click shows the
 * console. On init the console makes a row per entry; a row stores the entry's index and looks the
 * entry up again through EntryAt at each use. A press runs the entry's own functions, and when a
 * panel text changes the options raise PropertyChanged, which refreshes the rows. The subscription
 * made in OnInit is undone in OnDestroyWindow.
 */
#include "game/screens/debug/DebugConsoleWindow.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/screens/debug/DebugOptions.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, DebugEntryRow);
ENGINE_REGISTER_CLASS(engine::Component, DebugConsoleWindow);
ENGINE_REGISTER_CLASS(engine::Component, DebugConsoleButton);

namespace {

using Entry = DebugOptions::Entry;

constexpr float kLineHeight = 46;
constexpr float kTextRowPadding = 40;

// Null covers the -1 of an unbound row as well as an index past the end, so callers need one test.
// The pointer stays good because the entries are filled in the DebugOptions constructor and not
// changed afterwards.
const Entry* EntryAt(int index) {
    const auto& entries = DebugOptions::Current().Entries();
    return index >= 0 && index < static_cast<int>(entries.size()) ? &entries[static_cast<std::size_t>(index)] : nullptr;
}

const char* TemplateOf(Entry::Kind kind) {
    switch (kind) {
    case Entry::Kind::Text:
        return "Debug/DebugTextRow";
    case Entry::Kind::Number:
        return "Debug/DebugNumberRow";
    case Entry::Kind::Action:
        break;
    }
    return "Debug/DebugActionRow";
}

} // namespace

void DebugEntryRow::Describe(engine::Fields& fields) {
    fields("caption", caption)("value", value)("button", button)("minus", minus)("plus", plus);
}

// Call it once per row: a second call would add the handlers again, and one press would then step
// twice. Buttons that the row's template lacks are skipped.
void DebugEntryRow::Bind(int index) {
    entryIndex = index;
    if (engine::ui::Button* b = button.Get()) b->onClick.Add(engine::Delegate<void()>(this, &DebugEntryRow::OnAction));
    if (engine::ui::Button* b = minus.Get()) b->onClick.Add(engine::Delegate<void()>(this, &DebugEntryRow::OnMinus));
    if (engine::ui::Button* b = plus.Get()) b->onClick.Add(engine::Delegate<void()>(this, &DebugEntryRow::OnPlus));
    Refresh();
}

void DebugEntryRow::Refresh() {
    const Entry* entry = EntryAt(entryIndex);
    if (!entry) return;
    if (caption) caption->SetText(entry->displayName);
    if (entry->kind == Entry::Kind::Text && value) {
        const std::string text = entry->text ? entry->text() : std::string();
        value->SetText(text);
        // The height allows for one line more than the text has. Text with one '\n' gives lines =
        // 2 and a height of 46 * 3 + 40 = 178; empty text still counts as one line and gives 132.
        const auto lines = 1 + std::ranges::count(text, '\n');
        auto& rect = static_cast<engine::ui::RectTransform&>(transform());
        rect.SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Vertical,
                                       kLineHeight * static_cast<float>(lines + 1) + kTextRowPadding);
    }
    if (entry->kind == Entry::Kind::Number && value && entry->get) value->SetText(std::to_string(entry->get()));
}

void DebugEntryRow::OnAction() {
    if (const Entry* entry = EntryAt(entryIndex); entry && entry->action) entry->action();
}

void DebugEntryRow::OnMinus() {
    Step(-1);
}

void DebugEntryRow::OnPlus() {
    Step(1);
}

void DebugEntryRow::Step(int direction) {
    const Entry* entry = EntryAt(entryIndex);
    if (!entry || !entry->get || !entry->set) return;
    // The clamp keeps a large step inside the range: with a maximum of 10000, stepping 9950 up by
    // 100 asks for 10050 and sets 10000.
    entry->set(std::clamp(entry->get() + direction * entry->step, entry->min, entry->max));
    // The setter may already have refreshed this row through PropertyChanged; this call covers a
    // setter that raises no notice.
    Refresh();
}

void DebugConsoleWindow::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("list", list)("closeBtn", closeBtn);
}

void DebugConsoleWindow::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Debug;
    property.bgMaskMode = UIWindowBgMaskMode::Normal;
}

void DebugConsoleWindow::OnInit() {
    if (engine::ui::Button* close = closeBtn.Get()) close->onClick.Add(Action(this, &DebugConsoleWindow::OnClose));
    DebugOptions& options = DebugOptions::Current();
    std::string category;
    const auto& entries = options.Entries();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const Entry& entry = entries[static_cast<std::size_t>(i)];
        // A header is made where the category differs from the previous entry's, so entries of one
        // category must stand together or their header repeats.
        if (entry.category != category) {
            category = entry.category;
            // A header reuses DebugEntryRow without Bind: its entryIndex stays -1 and it does not
            // join m_Rows, so refreshes leave its caption alone.
            if (engine::Object* header = engine::Templates::Instantiate("Debug/DebugCategoryRow", list.Get()))
                if (auto* row = header->GetComponent<DebugEntryRow>(); row && row->caption)
                    row->caption->SetText(category);
        }
        engine::Object* made = engine::Templates::Instantiate(TemplateOf(entry.kind), list.Get());
        auto* row = made ? made->GetComponent<DebugEntryRow>() : nullptr;
        // A row that cannot be made is left out while i goes on, so a position in m_Rows need not
        // equal the entry's index; use entryIndex.
        if (!row) continue;
        row->Bind(i);
        m_Rows.emplace_back(row);
    }
    // The handler resolves a handle at each notice instead of keeping a raw this, and does nothing
    // when the window is gone.
    const engine::Handle<DebugConsoleWindow> self(this);
    m_PropertyHandler = options.PropertyChanged.Add([self](DebugOptions*, const std::string&) {
        if (DebugConsoleWindow* window = self.Get()) window->RefreshRows();
    });
}

void DebugConsoleWindow::OnDestroyWindow() {
    // Closing down must not create the options just to unsubscribe from them.
    if (DebugOptions* options = DebugOptions::InstanceNotAutoCreate())
        options->PropertyChanged.Remove(m_PropertyHandler);
}

void DebugConsoleWindow::OnBeforeShow(const UIWindowContextData*) {
    // This raises PropertyChanged just for panel texts that differ, so the explicit RefreshRows is
    // still needed to bring the number rows up to date.
    DebugOptions::Current().OnPanelVisible();
    RefreshRows();
}

void DebugConsoleWindow::RefreshRows() {
    for (const auto& row : m_Rows)
        if (row) row->Refresh();
}

DebugEntryRow* DebugConsoleWindow::RowOf(const std::string& displayName) const {
    for (const auto& row : m_Rows)
        if (const Entry* entry = row ? EntryAt(row->entryIndex) : nullptr; entry && entry->displayName == displayName)
            return row.Get();
    return nullptr;
}

void DebugConsoleWindow::OnClose() {
    if (!IsLock()) Hide();
}

void DebugConsoleWindow::OnAndroidBackDown() {
    OnClose();
}

void DebugConsoleButton::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("openBtn", openBtn);
}

void DebugConsoleButton::Install(bool enabled) {
    s_Enabled = enabled;
    if (!enabled) return;
    GameEventManager::RegistEvent(GameEventType::LoadData_Finished, EventHandler([](const std::any&) {
                                      // Install(false) does not unregister an earlier handler, so
                                      // the flag is tested again when the event arrives.
                                      if (!s_Enabled) return;
                                      DebugOptions::Current().Init({});
                                      // Init subscribes to the same event that is being handled
                                      // here; the direct refresh fills the panels without relying
                                      // on that new handler being reached.
                                      DebugOptions::Current().RefreshPanel();
                                      UIManager::Instance().ShowWindow<DebugConsoleButton>(nullptr);
                                  }));
}

void DebugConsoleButton::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Debug;
    property.bgMaskMode = UIWindowBgMaskMode::None;
    property.allowBecomeTopWindow = false;
}

void DebugConsoleButton::OnInit() {
    if (engine::ui::Button* open = openBtn.Get()) open->onClick.Add(Action(this, &DebugConsoleButton::OnOpen));
}

void DebugConsoleButton::OnOpen() {
    UIManager::Instance().ShowWindow<DebugConsoleWindow>(nullptr);
}

} // namespace pv
