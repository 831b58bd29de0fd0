// Tests of the single-instance accessor: one instance per type, also under concurrent first use, and the
// test-only reset.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestFixture.h"
#include "app/Singleton.h"

namespace Zembrin {
namespace {

// Each Manager destructor appends its name, so the order of the entries is the order of
// destruction. All Manager types share this one list, and SetUp empties it for each test.
std::vector<std::string> destroyed;

// Each N makes a separate type with its own singleton and its own counter, so the tests use
// different numbers to stay out of each other's way.
template <int N>
struct Manager {
    // Counts over the whole process and is not set back, so tests compare it with a value taken
    // beforehand.
    static inline std::atomic<int> constructed{0};
    Manager() {
        ++constructed;
        // Widens the window in which a second thread could slip past the first check.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~Manager() { destroyed.push_back("Manager" + std::to_string(N)); }
    int value = N;
};

class SingletonTest : public Testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        destroyed.clear();
    }
};

TEST_F(SingletonTest, GivesTheSameInstanceEveryTime) {
    using M = Manager<1>;
    const int before = M::constructed;
    EXPECT_FALSE(Singleton<M>::HasInstance());
    M& first = Singleton<M>::Instance();
    M& second = Singleton<M>::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(Singleton<M>::HasInstance());
    EXPECT_EQ(M::constructed - before, 1);
}

TEST_F(SingletonTest, ThreadsAskingAtOnceShareOneInstance) {
    using M = Manager<2>;
    const int before = M::constructed;
    std::vector<M*> seen(8, nullptr);
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    // The threads spin on go until all eight exist, so that their first calls overlap. Each writes
    // only its own slot of a vector that keeps its size, so no lock is needed; i is captured by
    // value because the loop changes it.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            while (!go) {
                std::this_thread::yield();
            }
            seen[i] = &Singleton<M>::Instance();
        });
    }
    go = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (M* instance : seen) {
        EXPECT_EQ(instance, seen[0]);
    }
    EXPECT_EQ(M::constructed - before, 1);
}

TEST_F(SingletonTest, TestResetDestroysInstancesNewestFirstAndTheNextUseBuildsAFreshOne) {
    using A = Manager<3>;
    using B = Manager<4>;
    Singleton<A>::Instance().value = 30;
    Singleton<B>::Instance();
    TestReset();
    // A was built before B, so newest first means Manager4, then Manager3.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"Manager4", "Manager3"}));
    EXPECT_FALSE(Singleton<A>::HasInstance());
    EXPECT_FALSE(Singleton<B>::HasInstance());

    const int before = A::constructed;
    // The old object held 30; reading the initial 3 proves this is a new one.
    EXPECT_EQ(Singleton<A>::Instance().value, 3);
    EXPECT_EQ(A::constructed - before, 1);
}

} // namespace
} // namespace Zembrin
