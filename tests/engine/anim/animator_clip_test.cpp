/*
 * Checks how JSON clips are parsed, sampled and searched for events. The good cases go through the
 * Parse helper and then call the sampling functions or CollectEvents on the result. The bad cases
 * form a table in which a broken clip is paired with the exact error text, including the path of
 * the field at fault. Times in a clip are seconds from 0 to its length, and a key holds its time
 * first, then its values.
 */
#include <gtest/gtest.h>

#include "engine/anim/anim_clip_json.h"

using namespace engine;
using nlohmann::json;

namespace {

// A parse error is reported here with its text, but EXPECT does not stop the test, so the caller
// still receives the null pointer.
std::shared_ptr<const AnimClip> Parse(const json& j) {
    std::string error;
    auto clip = ParseAnimClip(j, "Anim/Test", error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

TEST(AnimClip, PositionsInterpolateLinearlyAndHoldOutsideTheKeys) {
    auto clip =
        Parse({{"length", 2},
               {"tracks", {{{"bone", "B"}, {"position", {{0.5, 0, 0, 0}, {1.5, 4, -2, 8}}}}}}});
    const auto& keys = clip->tracks[0].position;
    // Time 0 lies before the first key at 0.5 and time 2 after the last at 1.5, so these two calls
    // return the end keys unchanged. Time 1.0 is halfway between: half of (4, -2, 8) is (2, -1,
    // 4).
    EXPECT_EQ(SamplePosition(keys, 0), Vec3(0, 0, 0));
    EXPECT_EQ(SamplePosition(keys, 1.0f), Vec3(2, -1, 4));
    EXPECT_EQ(SamplePosition(keys, 2.0f), Vec3(4, -2, 8));
}

// The same quarter turn is written once as Euler degrees and once as a quaternion in x, y, z, w
// order, and both must sample alike.
TEST(AnimClip, RotationsSlerpAndEulerMatchQuaternionKeys) {
    const Quat q90 = Quat::Euler(0, 90, 0);
    auto euler =
        Parse({{"length", 1},
               {"tracks", {{{"bone", "B"}, {"rotation", {{0, 0, 0, 0}, {1, 0, 90, 0}}}}}}});
    auto quat = Parse(
        {{"length", 1},
         {"tracks",
          {{{"bone", "B"}, {"quaternion", {{0, 0, 0, 0, 1}, {1, q90.x, q90.y, q90.z, q90.w}}}}}}});
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        const Quat a = SampleRotation(euler->tracks[0].rotation, t);
        const Quat b = SampleRotation(quat->tracks[0].rotation, t);
        EXPECT_NEAR(Angle(a, b), 0, 0.01f);
        // At t = 0.25 this demands 22.5 degrees. Blending the quaternions linearly and normalizing
        // would give about 21.6, well outside the tolerance, while at 0.5 both methods agree.
        EXPECT_NEAR(Angle(a, Quat::Identity()), 90 * t, 0.05f);  // constant angular speed
    }
}

TEST(AnimClip, QuaternionKeysAreNormalized) {
    auto clip =
        Parse({{"length", 1}, {"tracks", {{{"bone", "B"}, {"quaternion", {{0, 0, 0, 0, 2}}}}}}});
    // The key has w = 2 and length 2; dividing by the length leaves 1.
    EXPECT_NEAR(clip->tracks[0].rotation[0].value.w, 1, 1e-6f);
}

TEST(AnimClip, ClipTimeWrapsLoopsAndClampsOneShots) {
    AnimClip clip;
    clip.length = 2;
    clip.loop = true;
    // 5.5 is two full passes of 2 s plus 1.5 s. Without the loop the same time stops at the
    // length, and a negative time stops at 0.
    EXPECT_FLOAT_EQ(clip.ClipTime(5.5), 1.5f);
    clip.loop = false;
    EXPECT_FLOAT_EQ(clip.ClipTime(5.5), 2);
    EXPECT_FLOAT_EQ(clip.ClipTime(-1), 0);
}

TEST(AnimClip, EventsAreSortedAndCollectedPerPassWindow) {
    auto clip = Parse({{"length", 1},
                       {"loop", true},
                       {"events",
                        {{{"time", 0.75}, {"function", "F"}, {"argument", "b"}},
                         {{"time", 0.25}, {"function", "F"}, {"argument", "a"}}}}});
    // The file lists the event at 0.75 first, so "a" in front proves that the parser sorted them
    // by time.
    ASSERT_EQ(clip->events[0].argument, "a");
    struct Case {
        double from, to;
        bool includeStart;
        std::string expected;
    };
    // The window leaves out its start and takes in its end, unless includeStart is set.
    // Back-to-back windows therefore report an event on their shared edge once. From 0.5 to 1.3
    // the hits are b at 0.75 and a at 1.25, giving "ba"; from 0.9 to 3.1 they are at 1.25, 1.75,
    // 2.25 and 2.75.
    const Case cases[] = {
        {0, 0.25, false, "a"},   {0.25, 0.5, false, ""},    {0.25, 0.5, true, "a"},
        {0.5, 1.3, false, "ba"}, {0.9, 3.1, false, "abab"}, {2.8, 2.8, false, ""},
        {0.1, 0.2, false, ""},
    };
    for (const Case& c : cases) {
        std::vector<const AnimEvent*> out;
        CollectEvents(*clip, c.from, c.to, c.includeStart, out);
        std::string got;
        for (const AnimEvent* e : out)
            got += e->argument;
        EXPECT_EQ(got, c.expected) << c.from << ".." << c.to;
    }
    std::vector<const AnimEvent*> capped;
    // Without the limit this window would return 2000 events, two for each of 1000 passes. The
    // pass that starts at 1000 takes up one of the four but has no event by then, which leaves
    // three passes of two.
    CollectEvents(*clip, 0, 1000, false, capped, 4);
    // A huge step counts only the last four passes: 997.25 .. 999.75.
    EXPECT_EQ(capped.size(), 6u);
}

TEST(AnimClip, OneShotEventsFireOnlyInsideTheClip) {
    auto clip =
        Parse({{"length", 1}, {"events", {{{"time", 1}, {"function", "F"}, {"argument", "end"}}}}});
    std::vector<const AnimEvent*> out;
    // CollectEvents appends to out, so the single entry covers both calls: the event at the very
    // end is found once and does not come back in later windows as it would in a loop.
    CollectEvents(*clip, 0.9, 5, false, out);
    CollectEvents(*clip, 5, 9, false, out);
    EXPECT_EQ(out.size(), 1u);
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits or underscores. The error is compared in full.
struct BadClip {
    const char* name;
    json clip;
    const char* error;
};

class AnimClipErrors : public ::testing::TestWithParam<BadClip> {};

TEST_P(AnimClipErrors, NameTheField) {
    std::string error;
    EXPECT_EQ(ParseAnimClip(GetParam().clip, "Anim/Bad", error), nullptr);
    EXPECT_EQ(error, GetParam().error);
}

// Valid by itself; the table lists it twice to get two tracks for one bone.
const json kTrack = {{"bone", "B"}, {"position", {{0, 0, 0, 0}}}};

// From the fourth row on the length is a valid 1, so the parser gets past it to the field being
// tested. The upper limit for key and event times is the clip's own length, not a fixed number:
// with length 1, a key at 2 and an event at 1.5 are both refused.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimClipErrors,
    ::testing::Values(
        BadClip{"notObject", json::array(), "the file is not a JSON object"},
        BadClip{"noLength", {{"loop", true}}, "length: missing"},
        BadClip{"zeroLength",
                {{"length", 0}},
                "length: value 0.000000 is outside 0.001000..3600.000000"},
        BadClip{"loopNotBool", {{"length", 1}, {"loop", "yes"}}, "loop: expected true or false"},
        BadClip{"badSpace",
                {{"length", 1}, {"space", "world"}},
                "space: expected \"local\" or \"rest\""},
        BadClip{"tracksNotArray", {{"length", 1}, {"tracks", 3}}, "tracks: expected an array"},
        BadClip{"noBone",
                {{"length", 1}, {"tracks", {{{"position", {{0, 0, 0, 0}}}}}}},
                "tracks[0].bone: missing"},
        BadClip{"noChannel",
                {{"length", 1}, {"tracks", {{{"bone", "B"}}}}},
                "tracks[0]: has no rotation, quaternion or position"},
        BadClip{
            "bothRotations",
            {{"length", 1},
             {"tracks",
              {{{"bone", "B"}, {"rotation", {{0, 0, 0, 0}}}, {"quaternion", {{0, 0, 0, 0, 1}}}}}}},
            "tracks[0]: has both rotation and quaternion"},
        BadClip{"shortKey",
                {{"length", 1}, {"tracks", {{{"bone", "B"}, {"position", {{0, 1, 2}}}}}}},
                "tracks[0].position[0]: expected [time, x, y, z]"},
        BadClip{"keyPastEnd",
                {{"length", 1},
                 {"tracks", {{{"bone", "B"}, {"position", {{0, 0, 0, 0}, {2, 0, 0, 0}}}}}}},
                "tracks[0].position[1]: time 2.000000 is outside 0..length"},
        BadClip{"keysBackwards",
                {{"length", 1},
                 {"tracks", {{{"bone", "B"}, {"rotation", {{0.5, 0, 0, 0}, {0.2, 0, 0, 0}}}}}}},
                "tracks[0].rotation[1]: time goes backwards"},
        BadClip{"zeroQuaternion",
                {{"length", 1}, {"tracks", {{{"bone", "B"}, {"quaternion", {{0, 0, 0, 0, 0}}}}}}},
                "tracks[0].quaternion[0]: is not a rotation (zero length)"},
        BadClip{"textInKey",
                {{"length", 1}, {"tracks", {{{"bone", "B"}, {"position", {{0, "x", 0, 0}}}}}}},
                "tracks[0].position[0]: expected finite numbers"},
        BadClip{"twoTracksOneBone",
                {{"length", 1}, {"tracks", {kTrack, kTrack}}},
                "tracks[1].bone: \"B\" has two tracks"},
        BadClip{"eventNoFunction",
                {{"length", 1}, {"events", {{{"time", 0.5}}}}},
                "events[0].function: missing"},
        BadClip{"eventLate",
                {{"length", 1}, {"events", {{{"time", 1.5}, {"function", "F"}}}}},
                "events[0].time: value 1.500000 is outside 0.000000..1.000000"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
