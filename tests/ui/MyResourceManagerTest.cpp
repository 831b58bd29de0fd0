// The resource loader's queue, merging, cache and limit on loads at once, over a store whose loads end when the
// test says so.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/AssetStore.h"
#include "ui/UiTestFixture.h"

namespace Zembrin {
namespace {

// A store whose loads end only when the test finishes them; a path in `missing` ends with nothing.
class ManualStore : public Engine::AssetStore {
public:
    // Holds every load ever handed over, in start order and with the finished ones left in, so its
    // size is the number of times the store was asked and an index picks out the nth start.
    std::vector<std::shared_ptr<Engine::AssetLoad>> started;
    // Read when FinishAll ends a load, not when it starts, so a test can change it between two
    // tries of the same path.
    std::set<std::string> missing;

    std::shared_ptr<Engine::AssetLoad> Start(std::string_view path, Engine::AssetKind kind) override {
        started.push_back(std::make_shared<Engine::AssetLoad>(std::string(path), kind));
        return started.back();
    }
    // Counted afresh from IsDone, so a load stops counting the moment the test ends it, even
    // before the manager's next Update has taken the result.
    size_t Running() const {
        return static_cast<size_t>(
            std::count_if(started.begin(), started.end(), [](const auto& l) { return !l->IsDone(); }));
    }
    // Loads that are already done are skipped, so calling this once per frame ends only what was
    // started since the last call. The tests run Update afterwards to have the results taken and
    // the listeners called.
    void FinishAll() {
        for (const auto& load : started) {
            if (load->IsDone()) {
                continue;
            }
            if (missing.count(load->Path())) {
                // A null asset marks the failure, and the text turns up in the manager's warning
                // as "Resource Panels/Gone: no such file".
                load->Finish(nullptr, {"no such file"});
                continue;
            }
            auto asset = std::make_shared<Engine::Asset>();
            asset->kind = load->Kind();
            asset->path = load->Path();
            load->Finish(asset);
        }
    }
};

// A store that keeps the bound on loads at once itself (as the window's does): the loader hands it every waiting
// load, and the test ends them in an order of its choosing.
class PacingStore : public ManualStore {
public:
    // Stays 0 until the manager passes its limit on, so a test can tell a limit of 1 from no call
    // at all.
    size_t bound = 0;
    bool BoundRunningLoads(size_t count) override {
        bound = count;
        // Returning true takes the limit over from the manager, which then stops holding loads
        // back itself and reports StoreKeepsBound(). ManualStore does not override this, so there
        // the manager does the limiting.
        return true;
    }
    // Ends the running load of one path with an asset and ignores `missing`. A path that was never
    // started, or has already ended, changes nothing. The order of these calls is the order in
    // which the loads end.
    void Finish(const std::string& path) {
        for (const auto& load : started) {
            if (load->Path() == path && !load->IsDone()) {
                auto asset = std::make_shared<Engine::Asset>();
                asset->kind = load->Kind();
                asset->path = load->Path();
                load->Finish(asset);
            }
        }
    }
};

// Runs the fixture's manager over a ManualStore with a reported count of 4. Four loads may then
// run at once, so the tests below, with two or three paths each, never have a load held back by
// the limit.
class MyResourceManagerTest : public Testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Resources().Init(4, store);
    }
    // Counts how often each tag was called back.
    AssetListener Count(const std::string& tag) {
        // The listener captures `this` and so must not be called after the fixture is gone. On a
        // null asset the ASSERT leaves the lambda before the tag is added, so a failed load
        // reported through a callback would show up twice: as a failure and as a missing tag.
        return [this, tag](const std::shared_ptr<const Engine::Asset>& asset) {
            ASSERT_NE(asset, nullptr);
            calls.push_back(tag);
        };
    }

    ManualStore store;
    // One shared log for all tags, so it shows the order of the callbacks as well as their number.
    std::vector<std::string> calls;
};

// Values outside the range fall back to 1 rather than to the nearest end: 8 gives 8, but 9 and 64
// give 1, as do 0 and -3.
TEST_F(MyResourceManagerTest, TheProcessorCountIsTrustedOnlyFromOneToEight) {
    const std::pair<int64_t, int32_t> cases[] = {{-3, 1}, {0, 1}, {1, 1}, {4, 4}, {8, 8}, {9, 1}, {12, 1}, {64, 1}};
    for (const auto& [reported, expected] : cases) {
        EXPECT_EQ(MyResourceManager::ProcessorCountFor(reported), expected) << reported << " processors";
    }
}

TEST_F(MyResourceManagerTest, NoMoreLoadsRunAtOnceThanTheProcessorCountAllows) {
    const std::pair<int64_t, size_t> cases[] = {{12, 1}, {4, 4}, {0, 1}, {8, 8}};
    for (const auto& [reported, allowed] : cases) {
        SCOPED_TRACE(std::to_string(reported) + " processors");
        ManualStore local;
        MyResourceManager manager;
        manager.Init(reported, local);
        int answered = 0;
        for (int i = 0; i < 10; ++i) {
            manager.Load("Panels/P" + std::to_string(i), [&](const auto&) { ++answered; });
        }
        EXPECT_TRUE(local.started.empty()) << "nothing starts before the frame step";
        size_t peak = 0;
        // The cap of 30 frames ends the loop if the manager gets stuck. Even one load at a time
        // needs only about one frame for each of the ten paths.
        for (int frame = 0; frame < 30 && answered < 10; ++frame) {
            manager.Update();
            // Checked between Update and FinishAll, when the newly started loads are still running
            // and the count is at its highest for the frame.
            EXPECT_LE(manager.mInLoads.size(), allowed);
            peak = std::max(peak, local.Running());
            local.FinishAll();
        }
        // Equality shows that the limit is reached, not merely respected. Ten paths are enough to
        // fill even the largest limit of eight.
        EXPECT_EQ(peak, allowed);
        EXPECT_EQ(answered, 10);
        EXPECT_EQ(local.started.size(), 10u);
    }
}

// Paths are requested from A to E but end as D, B, E and then A, C. The callbacks have to follow
// the order of ending, not the order of asking.
TEST_F(MyResourceManagerTest, AStoreThatKeepsTheBoundGetsEveryLoadAndEachStepTakesAllThatEndedInTheirOrder) {
    PacingStore pacing;
    MyResourceManager manager;
    manager.Init(12, pacing); // more than eight: one at a time, which the store now keeps
    for (const char* path : {"Panels/A", "Panels/B", "Panels/C", "Panels/D", "Panels/E"}) {
        manager.Load(path, Count(path));
    }
    EXPECT_TRUE(pacing.started.empty()) << "nothing starts before the frame step";
    manager.Update();
    EXPECT_EQ(pacing.started.size(), 5u) << "the store is handed every waiting load";
    EXPECT_EQ(pacing.bound, 1u);
    EXPECT_TRUE(manager.StoreKeepsBound());

    // Three end between two steps, in an order of their own: the step takes all three in that order, and a
    // request that joined one of them after it ended is answered with it.
    pacing.Finish("Panels/D");
    pacing.Finish("Panels/B");
    pacing.Finish("Panels/E");
    // B has ended on the store, but no step has taken it yet, so it is not in the cache. The
    // request joins the pending one, and its callback lands right after B's first and before E's.
    manager.Load("Panels/B", Count("B again, before the step"));
    manager.Update();
    EXPECT_EQ(calls, (std::vector<std::string>{"Panels/D", "Panels/B", "B again, before the step", "Panels/E"}));
    pacing.Finish("Panels/A");
    pacing.Finish("Panels/C");
    manager.Update();
    EXPECT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[4], "Panels/A");
    EXPECT_EQ(calls[5], "Panels/C");
    EXPECT_EQ(pacing.started.size(), 5u) << "each path loaded once";
}

// The second request asks for Sound and for keeping in memory, but it joins an entry made with the
// first request's defaults, so neither wish has an effect. A request made while the load runs
// joins it too.
TEST_F(MyResourceManagerTest, RequestsForOnePathShareOneLoadAndAreAnsweredFirstCallerFirst) {
    Resources().Load("Panels/A", Count("first"));
    Resources().Load("Panels/A", Count("second"), Engine::AssetKind::Sound, true);
    Resources().Update();
    ASSERT_EQ(store.started.size(), 1u);
    EXPECT_EQ(store.started[0]->Kind(), Engine::AssetKind::Template) << "the first request's kind stands";
    Resources().Load("Panels/A", Count("while running"));
    Resources().Update();
    EXPECT_TRUE(calls.empty());
    store.FinishAll();
    Resources().Update();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "while running"}));
    EXPECT_EQ(store.started.size(), 1u);
    ASSERT_NE(Resources().GetAsset("Panels/A"), nullptr);
    EXPECT_FALSE(Resources().GetAsset("Panels/A")->isKeepInMemory) << "the first request's keep flag stands";
}

TEST_F(MyResourceManagerTest, ACachedPathIsAnsweredInsideLoadWithoutTheStore) {
    Resources().Load("Panels/A", Count("cold"));
    Resources().Update();
    store.FinishAll();
    Resources().Update();
    ASSERT_EQ(calls.size(), 1u);
    Resources().Load("Panels/A", Count("cached"));
    // Since the callback runs inside Load, a caller must have everything its callback uses ready
    // before it calls Load.
    EXPECT_EQ(calls, (std::vector<std::string>{"cold", "cached"})) << "called back before Load returned";
    Resources().Update();
    EXPECT_EQ(store.started.size(), 1u);
    EXPECT_TRUE(Resources().mWaitting.empty());
}

// A failed load leaves neither a cache entry nor an entry in mInLoads, which is what lets the next
// Load ask the store again. The first try's listener is dropped with it: the second success calls
// only "second try".
TEST_F(MyResourceManagerTest, AMissingPathCallsNobodyBackAndIsTriedAgainByTheNextLoad) {
    store.missing.insert("Panels/Gone");
    Resources().Load("Panels/Gone", Count("first try"));
    Resources().Update();
    store.FinishAll();
    Resources().Update();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Resources().GetAsset("Panels/Gone"), nullptr);
    EXPECT_TRUE(Resources().mInLoads.empty());
    EXPECT_TRUE(Logged(Engine::LogKind::Warning, "Resource Panels/Gone: no such file"));

    store.missing.clear(); // the file has appeared
    Resources().Load("Panels/Gone", Count("second try"));
    Resources().Update();
    ASSERT_EQ(store.started.size(), 2u) << "loaded again";
    store.FinishAll();
    Resources().Update();
    EXPECT_EQ(calls, std::vector<std::string>{"second try"});
}

TEST_F(MyResourceManagerTest, ACallbackMayLoadMoreAndNewLoadsStartInTheSameStep) {
    Resources().Load("Panels/B", Count("B"));
    Resources().Update();
    store.FinishAll();
    Resources().Load("Panels/A", [&](const auto&) {
        calls.push_back("A");
        Resources().Load("Panels/B", Count("B cached"));
        Resources().Load("Panels/C", Count("C"));
    });
    Resources().Update(); // B completes, A starts
    store.FinishAll();
    Resources().Update(); // A completes, its callback queues C, which starts right away
    // "B cached" follows "A" directly because that Load is answered inside A's callback. C has
    // only been started by now, so its tag is absent.
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A", "B cached"}));
    ASSERT_EQ(store.started.size(), 3u);
    EXPECT_EQ(store.started[2]->Path(), "Panels/C");
}

// A is running and B is waiting when Clear comes, so both kinds of pending work are covered. A
// still ends on the store afterwards, but its result is neither cached nor passed on, and the
// single start counted at the end is A's.
TEST_F(MyResourceManagerTest, ClearEndsPendingWorkWithoutCallingBack) {
    Resources().Load("Panels/A", Count("running"));
    Resources().Update();
    Resources().Load("Panels/B", Count("waiting"));
    Resources().Clear();
    store.FinishAll();
    Resources().Update();
    EXPECT_TRUE(calls.empty());
    Resources().Load("Panels/C", Count("after shutdown"));
    Resources().Update();
    EXPECT_EQ(store.started.size(), 1u) << "nothing starts on the store after shutdown";
    EXPECT_TRUE(Resources().mDicAaaet.empty());
}

TEST_F(MyResourceManagerTest, OnlyAssetsNotKeptInMemoryAreReleased) {
    for (const char* path : {"Panels/A", "Panels/B"}) {
        Resources().Load(path, Count(path));
    }
    Resources().Update();
    store.FinishAll();
    Resources().Update();
    // The keep flag can be changed after loading. Both assets were loaded without it, so this call
    // alone makes ReleaseAsset leave A in the cache while B goes.
    Resources().IsKeepInMemory("Panels/A", true);
    Resources().IsKeepInMemory("Panels/Unknown", true); // not cached: nothing happens
    Resources().ReleaseAsset("Panels/A");
    Resources().ReleaseAsset("Panels/B");
    EXPECT_NE(Resources().GetAsset("Panels/A"), nullptr);
    EXPECT_EQ(Resources().GetAsset("Panels/B"), nullptr);
    EXPECT_EQ(Resources().GetAsset("Panels/Unknown"), nullptr);
}

} // namespace
} // namespace Zembrin
