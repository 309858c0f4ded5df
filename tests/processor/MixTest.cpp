/*
 * Checks how the processor mixes loop playback with the dry input. recordLoop records a
 * 1024-sample loop of constant input, so later blocks play known values; the parameterised cases
 * then set mix mode, mute and level and check every output sample. Other tests compare Insert
 * against a Gate twin to find where the dry input opens. They also check that push mode sets both
 * engines' hold flags, that mono runs engine 0 alone, that NaN values in a restored state stay out
 * of the output and the loop, and that each meter shows its source.
 */
#include "ProcessorHarness.h"
#include "ProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// The values played later are a quarter of the recorded ones, so loop and dry parts can be told
// apart in a sum. For example, 0.5 + 0.125 = 0.625.
constexpr float recordedLeft = 0.5f;
constexpr float recordedRight = -0.25f;
constexpr float playedLeft = 0.125f;
constexpr float playedRight = -0.0625f;
constexpr int loopLength = 1024;

// Records a 1024-sample loop of constant input in Toggle mode and plays it
// into its second pass, where it stands at the recorded values.
void recordLoop (ProcessorHarness& harness)
{
    // The first block settles the latches before the take is opened.
    harness.run (1, recordedLeft, recordedRight);
    harness.tap (ParameterIds::record, recordedLeft, recordedRight);
    harness.runFor (loopLength - 2, 64, recordedLeft, recordedRight);
    harness.tap (ParameterIds::record, recordedLeft, recordedRight);
    // Plays one whole pass plus 256 samples more, so the next block is in the second pass.
    harness.runFor (loopLength + 256, 64, recordedLeft, recordedRight);
}

// left and right are the output expected on every sample once mixMode, mute and level are set.
struct MixCase
{
    const char* name;
    float mixMode;
    float mute;
    float level;
    float left;
    float right;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo (const MixCase& mixCase, std::ostream* os)
{
    *os << mixCase.name;
}

class MixTest : public testing::TestWithParam<MixCase>
{
};
} // namespace

TEST_P (MixTest, LoopAndDryInputMeetByModeMuteAndLevel)
{
    const auto& mixCase = GetParam();
    ProcessorHarness harness;
    recordLoop (harness);

    harness.set (ParameterIds::mixMode, mixCase.mixMode);
    harness.set (ParameterIds::mute, mixCase.mute);
    harness.set (ParameterIds::level, mixCase.level);
    // A single 64-sample block right after the changes. Every sample must already match, so the
    // values take effect from the block's first sample.
    const auto& out = harness.run (64, playedLeft, playedRight);

    for (int i = 0; i < 64; ++i)
    {
        EXPECT_NEAR (out.getSample (0, i), mixCase.left, 1.0e-6f) << i;
        EXPECT_NEAR (out.getSample (1, i), mixCase.right, 1.0e-6f) << i;
    }
}

// In Mix mode, loop × level × (1 − mute) is added to the dry input. For example, halfMute gives
// 0.5 × 0.5 + 0.125 = 0.375. Gate with mute 0.5 and level 0.5 gives 0.5 × 0.5 × 0.5 = 0.125. In
// Insert, with nothing recording, the loop plays alone, so full mute gives 0.
INSTANTIATE_TEST_SUITE_P (
    Mix,
    MixTest,
    testing::Values (
        MixCase{"mixPassesTheInput", 0.0f, 0.0f, 1.0f, 0.625f, -0.3125f},
        MixCase{"muteSilencesTheLoopOnly", 0.0f, 1.0f, 1.0f, 0.125f, -0.0625f},
        MixCase{"halfMuteHalvesTheLoop", 0.0f, 0.5f, 1.0f, 0.375f, -0.1875f},
        MixCase{"levelScalesTheLoopOnly", 0.0f, 0.0f, 0.5f, 0.375f, -0.1875f},
        MixCase{"levelZero", 0.0f, 0.0f, 0.0f, 0.125f, -0.0625f},
        MixCase{"gateIsTheLoopAlone", 2.0f, 0.0f, 1.0f, 0.5f, -0.25f},
        MixCase{"gateWithMuteAndLevel", 2.0f, 0.5f, 0.5f, 0.125f, -0.0625f},
        MixCase{"insertWhilePlayingIsTheLoopAlone", 1.0f, 0.0f, 1.0f, 0.5f, -0.25f},
        MixCase{"insertWithMute", 1.0f, 1.0f, 1.0f, 0.0f, 0.0f}),
    [] (const testing::TestParamInfo<MixCase>& caseInfo)
    { return std::string (caseInfo.param.name); });

TEST (Mix, InsertLetsTheInputThroughFromTheBlockAfterRecordingOrOverdubStarts)
{
    // A twin in Gate mode gets the same input and controls, so its output is
    // the loop alone; the difference is the dry gain times the input.
    ProcessorHarness insert;
    // Gets the same controls and input as insert. Only mixMode differs, so the two outputs can be
    // compared sample by sample.
    ProcessorHarness gate;
    insert.set (ParameterIds::mixMode, 1.0f);
    gate.set (ParameterIds::mixMode, 2.0f);

    struct Block
    {
        const char* parameter; // set before the block, or null
        float value;
        float dry; // expected over the whole block
    };

    // Each row is one block of 256 samples. Only a record press starts or stops a take, and
    // overdub opens on its first press and closes on its second. The dry input is open from the
    // block after a start until the block in which it stops.
    const std::vector<Block> blocks{
        {nullptr, 0.0f, 0.0f},
        {ParameterIds::record, 1.0f, 0.0f}, // recording starts on the first sample...
        {nullptr, 0.0f, 1.0f},              // ...and the input is heard from the next block
        {ParameterIds::record, 0.0f, 1.0f},
        {nullptr, 0.0f, 1.0f},
        {ParameterIds::record, 1.0f, 1.0f}, // the take stops on the first sample
        {nullptr, 0.0f, 0.0f},
        {nullptr, 0.0f, 0.0f},
        {ParameterIds::overdub, 1.0f, 0.0f}, // overdub opens its input
        {nullptr, 0.0f, 1.0f},
        {ParameterIds::overdub, 0.0f, 1.0f},
        {ParameterIds::overdub, 1.0f, 1.0f}, // a second press closes it
        {nullptr, 0.0f, 0.0f},
    };

    for (size_t b = 0; b < blocks.size(); ++b)
    {
        SCOPED_TRACE (testing::Message() << "block " << b);

        if (blocks[b].parameter != nullptr)
        {
            insert.set (blocks[b].parameter, blocks[b].value);
            gate.set (blocks[b].parameter, blocks[b].value);
        }

        const auto& withDry = insert.run (256, recordedLeft, recordedRight);
        const auto& loopOnly = gate.run (256, recordedLeft, recordedRight);

        for (int i = 0; i < 256; ++i)
        {
            // Exact equality: Insert must be the Gate output plus the input times 0 or 1, with no
            // blend inside a block.
            ASSERT_EQ (withDry.getSample (0, i), loopOnly.getSample (0, i) + recordedLeft * blocks[b].dry) << i;
            ASSERT_EQ (withDry.getSample (1, i), loopOnly.getSample (1, i) + recordedRight * blocks[b].dry) << i;
        }
    }
}

TEST (Mix, PushModeSetsTheHoldFlagsOfBothEngines)
{
    ProcessorHarness harness;

    // Goes from Toggle to Hold and back, so the flags are seen to clear as well as set.
    for (const auto mode : {0.0f, 1.0f, 0.0f})
    {
        SCOPED_TRACE (mode);
        harness.set (ParameterIds::triggerMode, mode);
        harness.run (8, 0.5f, -0.25f);

        for (size_t e = 0; e < 2; ++e)
        {
            const auto& engine = ProcessorTestAccess::engine (*harness.processor, e);
            EXPECT_EQ (engine.recordHold, mode == 1.0f);
            EXPECT_EQ (engine.overdubHold, mode == 1.0f);
            EXPECT_EQ (engine.multiplyHold, mode == 1.0f);
        }
    }

    // In Hold, record acts while pressed: the release ends the take.
    harness.set (ParameterIds::triggerMode, 1.0f);
    // In Hold mode the record value stays at 1 for 64 samples. Then one sample at 0 is enough to
    // end the take.
    harness.set (ParameterIds::record, 1.0f);
    harness.run (64, 0.5f, -0.25f);
    EXPECT_TRUE (ProcessorTestAccess::engine (*harness.processor, 0).isRecording());
    harness.set (ParameterIds::record, 0.0f);
    harness.run (1, 0.5f, -0.25f);
    EXPECT_FALSE (ProcessorTestAccess::engine (*harness.processor, 0).isRecording());
}

TEST (Mix, MonoRunsEngineZeroAloneWhileEngineOneStillGetsTheControls)
{
    ProcessorHarness harness (juce::AudioChannelSet::mono());
    // Confirms the harness really built a one-channel processor.
    ASSERT_EQ (harness.processor->getTotalNumInputChannels(), 1);

    const auto& engine0 = ProcessorTestAccess::engine (*harness.processor, 0);
    const auto& engine1 = ProcessorTestAccess::engine (*harness.processor, 1);

    harness.set (ParameterIds::mixMode, 2.0f);
    harness.set (ParameterIds::feedback, 0.375f);
    // Gate mode and feedback 0.375 are set first, and a one-sample block passes them on.
    harness.run (1, recordedLeft, 0.0f);

    // Each control change runs for one sample. Engine 1's edges must then match engine 0's for
    // every control, and engine 1's feedback must be 0.375, even though it has no channel.
    for (const auto& [id, value] : std::vector<std::pair<const char*, float>>{
             {ParameterIds::record, 1.0f}, {ParameterIds::retrig, 1.0f}, {ParameterIds::record, 0.0f}, {ParameterIds::undo, 1.0f}})
    {
        harness.set (id, value);
        harness.run (1, recordedLeft, 0.0f);

        for (int c = 0; c < numControls; ++c)
            EXPECT_EQ (ProcessorTestAccess::edge (engine1, static_cast<Control> (c)), ProcessorTestAccess::edge (engine0, static_cast<Control> (c))) << id << " " << c;

        EXPECT_EQ (engine1.feedback, 0.375f);
    }

    harness.set (ParameterIds::undo, 0.0f);
    harness.set (ParameterIds::retrig, 0.0f);
    // undo and retrig go back to 0 first, so the tap's record press comes before any other edge.
    harness.tap (ParameterIds::record, recordedLeft, 0.0f);
    EXPECT_TRUE (engine0.isRecording());
    EXPECT_FALSE (engine1.isRecording()); // engine 1 never ran

    harness.runFor (loopLength, 64, recordedLeft, 0.0f);
    harness.tap (ParameterIds::record, recordedLeft, 0.0f);
    harness.runFor (loopLength + 256, 64, recordedLeft, 0.0f);
    // Gate plays the loop alone. Sample 10 must hold the recorded left value, so engine 0 recorded
    // the take on its own.
    const auto& out = harness.run (64, playedLeft, 0.0f);
    EXPECT_NEAR (out.getSample (0, 10), recordedLeft, 1.0e-6f);
}

TEST (Mix, ParameterValuesThatAreNotNumbersNeitherReachTheOutputNorTheLoop)
{
    ProcessorHarness harness;
    recordLoop (harness);

    // An overdub layer, laid with silent input and then closed: its feedback
    // applies on every pass.
    harness.tap (ParameterIds::overdub, 0.0f, 0.0f);
    harness.runFor (loopLength, 64, 0.0f, 0.0f);
    harness.tap (ParameterIds::overdub, 0.0f, 0.0f);
    harness.runFor (256, 64, 0.0f, 0.0f);

    const juce::String hostile = R"(<parameters>)"
                                 R"(<PARAM id="level" value="nan"/><PARAM id="mute" value="nan"/>)"
                                 R"(<PARAM id="feedback" value="nan"/><PARAM id="triggerMode" value="nan"/>)"
                                 R"(<PARAM id="mixMode" value="nan"/></parameters>)";
    juce::MemoryBlock block;
    // Wraps the XML in the binary form that setStateInformation reads.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (hostile), block);
    harness.processor->setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    // The NaN must have reached the parameter; otherwise the loop below would test nothing.
    ASSERT_TRUE (std::isnan (harness.get (ParameterIds::feedback)));

    // 2 × 1024 / 64 = 32 blocks, two full passes of the loop, each checked exactly.
    for (int b = 0; b < 2 * loopLength / 64; ++b)
    {
        const auto& out = harness.run (64, playedLeft, playedRight);

        for (int i = 0; i < 64; ++i)
        {
            ASSERT_EQ (out.getSample (0, i), playedLeft) << b << " " << i; // level counts as 0: the dry input alone
            ASSERT_EQ (out.getSample (1, i), playedRight) << b << " " << i;
        }
    }

    // Back to valid values, in Gate mode. The loop must still play the recorded values, so no NaN
    // got into it.
    harness.set (ParameterIds::level, 1.0f);
    harness.set (ParameterIds::mute, 0.0f);
    harness.set (ParameterIds::mixMode, 2.0f);
    const auto& out = harness.run (64, playedLeft, playedRight);
    EXPECT_NEAR (out.getSample (0, 5), recordedLeft, 1.0e-6f);
    EXPECT_NEAR (out.getSample (1, 5), recordedRight, 1.0e-6f);
}

namespace
{
// meter is an index into the processor's meters. withLoop selects recordLoop first rather than a
// single settling block.
struct MeterCase
{
    const char* name;
    size_t meter;
    bool withLoop;
    std::function<void (ProcessorHarness&)> act; // sets up the block whose meter is read
    float expected;
};

void PrintTo (const MeterCase& meterCase, std::ostream* os)
{
    *os << meterCase.name;
}

class MeterFeedTest : public testing::TestWithParam<MeterCase>
{
};

// Sets the parameter to 1 and leaves it there. The following long block then runs with the control
// held.
std::function<void (ProcessorHarness&)> press (const char* id)
{
    return [id] (ProcessorHarness& h)
    { h.set (id, 1.0f); };
}
} // namespace

TEST_P (MeterFeedTest, EachMeterShowsItsSource)
{
    const auto& meterCase = GetParam();
    ProcessorHarness harness;

    if (meterCase.withLoop)
        recordLoop (harness);
    else
        harness.run (1, recordedLeft, recordedRight);

    // Before the action, the meter must read below its expected value, so the action is what
    // lights it.
    harness.run (64, recordedLeft, recordedRight);
    EXPECT_LT (harness.meter (meterCase.meter), meterCase.expected);

    meterCase.act (harness);
    // One block of 2 × 1024 samples, long enough to pass through the loop's start once.
    harness.run (2 * loopLength, recordedLeft, recordedRight);
    EXPECT_EQ (harness.meter (meterCase.meter), meterCase.expected);
}

// Meter 6 shows the mute value itself, 0.25 here. Meter 8 reads 1.0 with no action, because the
// 2048-sample block plays through the loop's start.
INSTANTIATE_TEST_SUITE_P (
    Meters,
    MeterFeedTest,
    testing::Values (
        MeterCase{"recording", 0, false, press (ParameterIds::record), 1.0f},
        MeterCase{"overdubOpen", 1, true, press (ParameterIds::overdub), 1.0f},
        MeterCase{"multiplying", 2, true, press (ParameterIds::multiply), 1.0f},
        MeterCase{"retriggerPress", 3, true, press (ParameterIds::retrig), 1.0f},
        MeterCase{"undoPress", 4, true, press (ParameterIds::undo), 1.0f},
        MeterCase{"redoPress", 5, true, press (ParameterIds::redo), 1.0f},
        MeterCase{"muteValue", 6, false, [] (ProcessorHarness& h)
                  { h.set (ParameterIds::mute, 0.25f); },
                  0.25f},
        MeterCase{"resetPress", 7, true, press (ParameterIds::reset), 1.0f},
        MeterCase{"loopStart", 8, true, [] (ProcessorHarness&) {}, 1.0f}),
    [] (const testing::TestParamInfo<MeterCase>& caseInfo)
    { return std::string (caseInfo.param.name); });

// Unlike the press meters, meter 6 reads 1.0 again in every 512-sample block while mute is held at
// 1.
TEST (Meters, MeterSixStaysLitWhileMuted)
{
    ProcessorHarness harness;
    harness.set (ParameterIds::mute, 1.0f);

    for (int block = 0; block < 10; ++block)
    {
        harness.run (512, recordedLeft, recordedRight);
        EXPECT_EQ (harness.meter (6), 1.0f) << block;
    }
}
