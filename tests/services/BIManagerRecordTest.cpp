// The analytics sender reads the player's record and the time service when no source is set.
#include <gtest/gtest.h>

#include "app/Singleton.h"
#include "app/TestReset.h"
#include "app/TimeManager.h"
#include "data/MySaveManager.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

// Checks that the analytics sender, given no source, builds its common parameters from the save
// record and the time service. The test reads them once while there is no record, then fills both
// services and reads them again.
class BIManagerRecordTest : public Testing::RuntimeTest {
protected:
    void SetUp() override {
        Testing::RuntimeTest::SetUp();
        TestReset();
        runtime->MakeCurrent();
    }
};

TEST_F(BIManagerRecordTest, TheCommonParametersComeFromTheRecordAndTheServerClock) {
    BIManager& bi = Singleton<BIManager>::Instance();
    EXPECT_EQ(bi.CommonParameters().at(BIEvents::PARAM_USER_ID), "") << "no record yet";

    MySaveManager& save = Singleton<MySaveManager>::Instance();
    save.DataInit();
    // A value of 1 gives the group ADTest_A.
    save.PlayerData().ShowAd = 1;
    // The time is in seconds and reaches event_time as the same digits, without conversion.
    Singleton<TimeManager>::Instance().SetServerTime(1700000000);
    const BIManager::EventValues params = bi.CommonParameters();
    EXPECT_EQ(params.at(BIEvents::PARAM_USER_ID), std::to_string(save.PlayerData().UserID));
    EXPECT_EQ(params.at(BIEvents::PARAM_AD_TEST), "ADTest_A");
    EXPECT_EQ(params.at(BIEvents::PARAM_EVENT_TIME), "1700000000");
}

} // namespace
} // namespace Zembrin
