// Tests of the clip player: completion notices, looping, sampling, posing targets, and the JSON form.
#include "engine/core/ClipPlayer.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Node.h"

namespace Zembrin::Engine {
namespace {

// Drives clips on a small node tree at a fixed 60 frames a second and checks the poses they set
// and the completions they announce. Playing a clip stores its state on the node's clip component,
// and each update of the root then advances the clips found in the active tree. Completions go
// through a callback into one shared list, whose order and length the tests compare. Sampling of a
// single track and the JSON reader and writer are tested without a tree.
constexpr float FRAME = 1.0f / 60.0f;

ClipTrack Track(std::string target, ClipTrack::Property property, std::vector<std::pair<float, float>> keys,
                std::vector<std::string> frames = {}) {
    // The sprite names matter only to tracks that switch frames, so the other tracks leave them
    // empty.
    return ClipTrack{std::move(target), property, std::move(keys), std::move(frames)};
}

class ClipPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clip sits on the actor and its targets are paths from there: "body/arm" is the arm,
        // and an empty path is the actor itself.
        actor = root->CreateChild("actor");
        arm = actor->CreateChild("body")->CreateChild("arm");
        arm->AddImage();
        SkeletalClip& clip = actor->AddClip();
        // The one-second clip has a track whose target doesn't exist. The tests that play it show
        // that such a track doesn't stop the others.
        clip.animations.push_back(ClipAnimation{
            "win",
            1.0f,
            {Track("", ClipTrack::Property::Alpha, {{0.0f, 0.0f}, {1.0f, 1.0f}}),
             Track("body/arm", ClipTrack::Property::Rotation, {{0.0f, 0.0f}, {0.5f, 90.0f}, {1.0f, 0.0f}}),
             Track("body/arm", ClipTrack::Property::SpriteFrame, {{0.0f, 0.0f}, {1.0f, 3.0f}},
                   {"Atlas/f0", "Atlas/f1", "Atlas/f2"}),
             Track("missing/node", ClipTrack::Property::ScaleX, {{0.0f, 5.0f}})}});
        clip.animations.push_back(
            ClipAnimation{"idle", 0.5f, {Track("", ClipTrack::Property::PositionY, {{0.0f, 0.0f}, {0.5f, 10.0f}})}});
        clip.onComplete = [this](const std::string& name) { completions.push_back(name); };
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            ClipPlayer::Update(*root, FRAME);
        }
    }

    std::unique_ptr<Node> root = std::make_unique<Node>("Canvas");
    Node* actor = nullptr;
    Node* arm = nullptr;
    std::vector<std::string> completions;
};

TEST_F(ClipPlayerTest, AClipCompletesOnceOnTheFrameItReachesItsLength) {
    ASSERT_TRUE(ClipPlayer::Play(*actor, "win", false));
    EXPECT_EQ(actor->alpha, 0.0f) << "the first pose shows at once";
    EXPECT_EQ(arm->Image()->sprite, "Atlas/f0");
    // Thirty frames reach 0.5 s, where the rotation has its middle key. The sprite value is then 3
    // * 0.5 = 1.5, which shows frame 1, so the value is cut down and not rounded up.
    Run(30);
    EXPECT_NEAR(arm->rotation, 90.0f, 1e-3f);
    EXPECT_EQ(arm->Image()->sprite, "Atlas/f1");
    // Together with the first thirty this makes 59 frames, one short of the clip's second, so
    // nothing may be announced yet.
    Run(29);
    EXPECT_TRUE(completions.empty());
    Run(1);
    EXPECT_EQ((std::vector<std::string>{"win"}), completions);
    EXPECT_EQ(actor->alpha, 1.0f);
    EXPECT_EQ(arm->rotation, 0.0f);
    EXPECT_EQ(arm->Image()->sprite, "Atlas/f2") << "a value past the last frame shows the last frame";
    EXPECT_TRUE(actor->Clip()->playing.empty());
    // Two more seconds pass to show that an ended clip isn't announced again.
    Run(120);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(ClipPlayerTest, ALoopingClipWrapsAndNeverCompletes) {
    ASSERT_TRUE(ClipPlayer::Play(*actor, "idle", true));
    Run(600); // ten seconds, twenty loops
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(actor->Clip()->playing, "idle");
    // Fifteen frames are 0.25 s, half of the loop, so the position is 10 * 0.5 = 5. The tolerance
    // allows for the rounding of over six hundred small steps.
    Run(15); // a quarter second into the loop
    EXPECT_NEAR(actor->anchoredPosition.y, 5.0f, 1e-2f);
}

TEST_F(ClipPlayerTest, PausedInactiveAndUnknownClipsDoNotAdvance) {
    EXPECT_FALSE(ClipPlayer::Play(*actor, "lose", false));
    EXPECT_FALSE(ClipPlayer::Play(*arm, "win", false)) << "no clip component";
    ASSERT_TRUE(ClipPlayer::Play(*actor, "win", false));
    actor->Clip()->paused = true;
    Run(10);
    EXPECT_EQ(actor->Clip()->time, 0.0f);
    actor->Clip()->paused = false;
    // The actor itself stays active here. Hiding its parent is enough to hold the clip, and it
    // goes on once the parent is shown.
    root->SetActive(false);
    Run(10);
    EXPECT_EQ(actor->Clip()->time, 0.0f);
    root->SetActive(true);
    Run(10);
    EXPECT_GT(actor->Clip()->time, 0.0f);
}

TEST_F(ClipPlayerTest, ACompletionMayStartAnotherClipOrDestroyNodes) {
    actor->Clip()->onComplete = [this](const std::string& name) {
        completions.push_back(name);
        if (name == "win") {
            // The callback starts a new clip on the same node while the old one is just ending. If
            // the player cleared its state after the call, "idle" would be lost. The arm, a target
            // of the ending clip, is destroyed in the same call.
            ClipPlayer::Play(*actor, "idle", false);
            arm->Destroy();
        }
    };
    ClipPlayer::Play(*actor, "win", false);
    Run(60);
    root->CollectDestroyed();
    // "idle" lasts 0.5 s, so thirty frames bring it to its end.
    Run(30);
    EXPECT_EQ((std::vector<std::string>{"win", "idle"}), completions);
}

TEST_F(ClipPlayerTest, AClipStartedOnANodeThatIsThenDestroyedStopsThereAndNeverCompletes) {
    ClipPlayer::Play(*actor, "win", false);
    Run(30);
    const float reached = actor->Clip()->time;
    // Destroying only marks the node, so its clip can still be read below. After CollectDestroyed
    // the pointer is dead, and the test asks the root instead.
    actor->Destroy();
    Run(60);
    EXPECT_EQ(actor->Clip()->time, reached);
    root->CollectDestroyed();
    Run(60);
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(root->ClipNodesInSubtree(), 0u);
}

TEST_F(ClipPlayerTest, AClipPlaysWhereverItsNodeIsMovedAndOnlyWhileItIsInTheTreeAndShown) {
    ClipPlayer::Play(*actor, "idle", true);
    // Detaching hands ownership to the caller, so the plain pointer stays good while this holds
    // the node. The node is later moved under the hidden branch and the pointer still refers to
    // it.
    std::unique_ptr<Node> out = actor->Detach();
    Run(10);
    EXPECT_EQ(actor->Clip()->time, 0.0f) << "taken out of the tree, it is not this tree's to play";
    Node* hidden = root->CreateChild("hidden");
    hidden->SetActive(false);
    hidden->CreateChild("deep")->AddChild(std::move(out));
    Run(10);
    EXPECT_EQ(actor->Clip()->time, 0.0f) << "under a hidden node";
    actor->SetParent(root.get());
    Run(10);
    EXPECT_GT(actor->Clip()->time, 0.0f);

    // A copy of a playing clip plays on its own once it is in the tree.
    std::unique_ptr<Node> copy = actor->Clone();
    Node* twin = root->CreateChild("twins")->AddChild(std::move(copy));
    // The copy's time is read and not assumed to be zero, since the original was already playing
    // when it was copied.
    const float twinStart = twin->Clip()->time;
    Run(6);
    EXPECT_NEAR(twin->Clip()->time, twinStart + 6 * FRAME, 1e-4f);
    EXPECT_EQ(root->ClipNodesInSubtree(), 2u);
}

TEST_F(ClipPlayerTest, ClipsEndingInOneFrameAreAnnouncedInTheTreesOrder) {
    // The second clip is added later, but sits earlier in the tree.
    Node* early = root->CreateChild("early");
    // Without tracks the clip poses nothing, and its given length alone decides when it ends.
    early->AddClip().animations.push_back(ClipAnimation{"blink", 0.5f, {}});
    actor->SetAsLastSibling();
    // The actor was created first and is also played first, so the expected order can come only
    // from the position in the tree.
    early->SetAsFirstSibling();
    early->Clip()->onComplete = [this](const std::string& name) { completions.push_back("early " + name); };
    actor->Clip()->animations.push_back(ClipAnimation{"blink", 0.5f, {}});
    ClipPlayer::Play(*actor, "blink", false);
    ClipPlayer::Play(*early, "blink", false);
    Run(30);
    EXPECT_EQ((std::vector<std::string>{"early blink", "blink"}), completions);
}

struct SampleCase {
    float time;
    float expected;
};

void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << "at_" << c.time;
}

class ClipSample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(ClipSample, LinearBetweenKeysAndHeldOutside) {
    // Two keys share the time 1.0, which makes a jump: at exactly 1.0 the later key wins with 20.
    // Between keys 0.75 gives 5 and 1.5 gives 10, and outside the keys the nearest one holds.
    const ClipTrack track =
        Track("", ClipTrack::Property::Alpha, {{0.5f, 0.0f}, {1.0f, 10.0f}, {1.0f, 20.0f}, {2.0f, 0.0f}});
    EXPECT_NEAR(ClipPlayer::Sample(track, GetParam().time), GetParam().expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, ClipSample,
                         ::testing::Values(SampleCase{-1.0f, 0.0f}, SampleCase{0.5f, 0.0f}, SampleCase{0.75f, 5.0f},
                                           SampleCase{1.0f, 20.0f}, SampleCase{1.5f, 10.0f}, SampleCase{3.0f, 0.0f}));

TEST(ClipJson, ReadsTheDocumentedFormAndWritesItBack) {
    // The first track lists its keys backwards and the first animation has no length, so the
    // reader must both sort the keys and take the length from the latest of them.
    const auto json = nlohmann::json::parse(R"({
        "animations": [
            {"name": "spin", "tracks": [
                {"target": "wheel", "property": "rotation", "keys": [[1.0, 360], [0, 0]]},
                {"property": "spriteFrame", "keys": [[0, 0], [0.5, 2]], "frames": ["A/a", "A/b"]}]},
            {"name": "pop", "length": 0.25, "tracks": []}],
        "playing": "spin", "loop": true, "speed": 2})");
    const auto clip = ClipPlayer::ParseClip(json);
    ASSERT_TRUE(clip.has_value());
    ASSERT_EQ(clip->animations.size(), 2u);
    const ClipAnimation& spin = clip->animations[0];
    EXPECT_EQ(spin.length, 1.0f) << "the last key's time when no length is given";
    ASSERT_EQ(spin.tracks.size(), 2u);
    EXPECT_EQ(spin.tracks[0].target, "wheel");
    EXPECT_EQ(spin.tracks[0].property, ClipTrack::Property::Rotation);
    EXPECT_EQ(spin.tracks[0].keys.front(), (std::pair<float, float>{0.0f, 0.0f})) << "keys sorted by time";
    EXPECT_EQ(spin.tracks[1].target, "");
    EXPECT_EQ(spin.tracks[1].frames, (std::vector<std::string>{"A/a", "A/b"}));
    EXPECT_EQ(clip->animations[1].length, 0.25f);
    EXPECT_EQ(clip->playing, "spin");
    EXPECT_TRUE(clip->loop);
    EXPECT_EQ(clip->speed, 2.0f);

    // Comparing the written forms covers the whole clip at once. The keys are compared too,
    // because a value lost in writing would be missing from both texts.
    const auto again = ClipPlayer::ParseClip(ClipPlayer::ToJson(*clip));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(ClipPlayer::ToJson(*again), ClipPlayer::ToJson(*clip));
    EXPECT_EQ(again->animations[0].tracks[1].keys, spin.tracks[1].keys);
}

class ClipJsonRejects : public ::testing::TestWithParam<const char*> {};

TEST_P(ClipJsonRejects, MalformedClips) {
    // The texts are all well-formed JSON, so a refusal comes from the clip reader and not from the
    // parser. The last one is sound in itself but names a playing animation that isn't in its
    // list.
    EXPECT_FALSE(ClipPlayer::ParseClip(nlohmann::json::parse(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClipJsonRejects,
    ::testing::Values(R"([])", R"({"animations": {}})", R"({"animations": [{"length": 1}]})",
                      R"({"animations": [{"name": "a", "tracks": [{"property": "colour"}]}]})",
                      R"({"animations": [{"name": "a", "tracks": [{"property": "alpha", "keys": [[0]]}]}]})",
                      R"({"animations": [{"name": "a", "tracks": [{"property": "alpha", "keys": [["0", 1]]}]}]})",
                      R"({"animations": [{"name": "a", "length": -1}]})",
                      R"({"animations": [{"name": "a", "tracks": [{"property": "alpha", "frames": "x"}]}]})",
                      R"({"animations": [{"name": "a"}], "playing": "b"})"));

} // namespace
} // namespace Zembrin::Engine
