// A player through a whole round on a round screen: closes whatever the round opens as the screen catalogue says a
// player closes it (adverts by their close button once it shows), taps what the screen gives it to tap (a called
// number to daub, the button to the other cards) every tenth of a second, and stops when the round's summary
// opens. Every frame's heap allocations are counted, apart for the frames that open a screen, which allocate by
// nature as they build it from its templates: those in which a panel opened or closed, a load the screens asked
// for finished (what it brings is built then), or the round dealt its cards. Two counts: those of every thread
// while the frame ran (the save, log and analytics writers and the loader included), and the frame's own.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "app/Singleton.h"
#include "engine/core/Input.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxAds.h"
#include "round/MyGameManager.h"
#include "ui/BasePanel.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"
#include "ui/PanelCatalogue.h"

#include "CountingAllocator.h"

namespace Zembrin::Bench {

class RoundPlayer {
public:
    // `step` runs one game frame at 60 a second; `screenPanel` is the round screen's class, never closed;
    // `nextTap` gives where to tap next, if anywhere; `dealt` how many cards the round has dealt.
    RoundPlayer(Engine::Runtime& runtime, std::function<void()> step, std::string screenPanel,
                std::function<std::optional<Engine::Vec2>()> nextTap, std::function<size_t()> dealt)
        : runtime_(runtime), step_(std::move(step)), screenPanel_(std::move(screenPanel)), nextTap_(std::move(nextTap)),
          dealt_(std::move(dealt)) {}

    long long frames = 0;
    long long allocations = 0;      // outside the frames that open a screen, every thread
    long long frameAllocations = 0; // the same frames, the frame's own thread only
    long long panelFrames = 0;      // frames that open a screen
    long long panelAllocations = 0;
    std::string fault;

    static constexpr int TAP_GAP_FRAMES = 6;
    static constexpr int MAX_FRAMES = 60 * 900;

    // Plays until the summary opens; `fault` says why not when it did not.
    void Play() {
        while (frames < MAX_FRAMES && !Open("PayoutsPanel") && fault.empty()) {
            if (!CloseADialog() && !TapNext()) {
                Frame();
            }
            for (int i = 0; i < TAP_GAP_FRAMES - 2; ++i) {
                Frame();
            }
        }
        if (fault.empty() && !Open("PayoutsPanel")) {
            fault = std::string("the round did not end: ") + ToString(Singleton<MyGameManager>::Instance().GameStatus);
        }
    }

    double AllocationsPerFrame() const {
        const long long counted = frames - panelFrames;
        return counted > 0 ? static_cast<double>(allocations) / static_cast<double>(counted) : 0.0;
    }

    // The shown node of that name under `root`, depth first.
    static Engine::Node* Shown(Engine::Node* root, std::string_view name) {
        if (!root || !root->ActiveInHierarchy()) {
            return nullptr;
        }
        if (root->Name() == name) {
            return root;
        }
        for (size_t i = 0; i < root->ChildCount(); ++i) {
            if (Engine::Node* found = Shown(root->Child(i), name)) {
                return found;
            }
        }
        return nullptr;
    }

private:
    // Moves on when a panel opens or closes, a load finishes or the round deals its cards.
    size_t OpeningMark() const {
        const MyUIManager& ui = Singleton<MyUIManager>::Instance();
        const size_t panels = ui.openedPanel.size() + ui.waitPanel.size() + ui.deletePanel.size();
        const size_t loaded = Singleton<MyResourceManager>::Instance().mDicAaaet.size();
        const size_t cards = dealt_ ? dealt_() : 0;
        return panels + (loaded << 16) + (cards << 40);
    }
    static BasePanel* Open(std::string_view className) {
        for (const auto& panel : Singleton<MyUIManager>::Instance().openedPanel) {
            if (panel->ClassName() == className && !panel->IsClosed()) {
                return panel.get();
            }
        }
        return nullptr;
    }

    void Frame() {
        const size_t mark = OpeningMark();
        const long long before = allocationCount.load(std::memory_order_relaxed);
        const long long ownBefore = threadAllocationCount;
        step_();
        const long long made = allocationCount.load(std::memory_order_relaxed) - before;
        const long long own = threadAllocationCount - ownBefore;
        ++frames;
        if (OpeningMark() != mark) {
            ++panelFrames;
            panelAllocations += made;
        } else {
            allocations += made;
            frameAllocations += own;
        }
    }
    void TapAt(Engine::Vec2 at) {
        runtime_.GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, at});
        Frame();
        runtime_.GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, at});
        Frame();
    }
    bool TapNext() {
        if (!nextTap_) {
            return false;
        }
        if (const std::optional<Engine::Vec2> at = nextTap_()) {
            TapAt(*at);
            return true;
        }
        return false;
    }
    // Closes an advert on screen (once its close button shows), else the newest panel that is not the round's
    // screen or the top bar; false when there is none.
    bool CloseADialog() {
        if (runtime_.Ads().IsShowing()) {
            if (Engine::Node* close = runtime_.Overlay().Find("btn_close"); close && close->ActiveInHierarchy()) {
                TapAt(close->WorldCenter());
                return true;
            }
            return false;
        }
        const auto& opened = Singleton<MyUIManager>::Instance().openedPanel;
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
            BasePanel& panel = **it;
            const std::string& name = panel.ClassName();
            if (panel.IsClosed() || name == screenPanel_ || name == "TopPanel") {
                continue;
            }
            const PanelEntry* entry = PanelCatalogue::Find(name);
            const std::string_view closeBy = entry ? entry->closeBy : std::string_view{};
            if (closeBy.rfind("tap ", 0) == 0) {
                const std::string_view button = closeBy.substr(4, closeBy.find(';') - 4);
                if (Engine::Node* node = Shown(panel.Root(), button)) {
                    TapAt(node->WorldCenter());
                    return true;
                }
                return false; // its button is not shown yet (it is still appearing)
            }
            if (closeBy == "key back") {
                runtime_.GetInput().TapKey(Engine::Keys::BACK);
                Frame();
                return true;
            }
            fault = "no way to close " + name;
            return false;
        }
        return false;
    }

    Engine::Runtime& runtime_;
    std::function<void()> step_;
    std::string screenPanel_;
    std::function<std::optional<Engine::Vec2>()> nextTap_;
    std::function<size_t()> dealt_;
};

// The sums of several played rounds, reported as one benchmark's counters.
struct RoundTotals {
    long long frames = 0;
    long long allocations = 0;
    long long frameAllocations = 0;
    long long panelFrames = 0;
    long long panelAllocations = 0;
    long long rounds = 0;

    void Add(const RoundPlayer& player) {
        frames += player.frames;
        allocations += player.allocations;
        frameAllocations += player.frameAllocations;
        panelFrames += player.panelFrames;
        panelAllocations += player.panelAllocations;
        ++rounds;
    }

    void Report(benchmark::State& state) const {
        const auto per = [](long long count, long long over) {
            return static_cast<double>(count) / static_cast<double>(std::max<long long>(1, over));
        };
        state.counters["allocs_per_frame"] = per(allocations, frames - panelFrames);
        state.counters["frame_thread_allocs_per_frame"] = per(frameAllocations, frames - panelFrames);
        state.counters["frames_per_round"] = per(frames, rounds);
        state.counters["opening_frames_per_round"] = per(panelFrames, rounds);
        state.counters["allocs_per_opening_frame"] = per(panelAllocations, panelFrames);
    }
};

} // namespace Zembrin::Bench
