/*
 * Checks that the processor's block callback makes no calls to the global operator new. The first
 * test proves the counter sees both a plain and an over-aligned allocation. The second drives
 * thousands of randomized blocks, doing all the host's work before each counter is made, so only
 * processBlock is measured.
 */
#include "AllocationCounter.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
// Storing the pointer in a volatile keeps the compiler from removing the allocation it comes from.
void* volatile keptAlive = nullptr;
} // namespace

TEST (Allocation, CounterSeesAnAllocation)
{
    // Over-aligned, so this new goes through the aligned form of operator new, which the count
    // must include too.
    struct alignas (64) Wide
    {
        char bytes[64];
    };

    long count = 0;
    long released = 0;

    {
        const AllocationCounter counter;
        keptAlive = new int (7);
        auto* wide = new Wide();
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (wide) % 64, 0u);
        delete wide;
        count = counter.getCount();
        released = counter.getDeallocationCount();
    }

    // Deleted after the counter is gone, which is why the counts are two allocations but one
    // release.
    delete static_cast<int*> (keptAlive);
    EXPECT_EQ (count, 2);
    EXPECT_EQ (released, 1);
}

TEST (Allocation, BlockCallbackAllocatesNothingWithAutomationAndMidiRunning)
{
    ProcessorHarness harness;
    // A fixed seed replays the same blocks on every run.
    juce::Random random (20261212);

    const std::vector<juce::uint8> sysexBody (200, 0x42);
    const std::vector<const char*> controls{ParameterIds::record, ParameterIds::overdub, ParameterIds::multiply,
                                            ParameterIds::retrig, ParameterIds::undo, ParameterIds::redo,
                                            ParameterIds::mute, ParameterIds::reset};

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    long allocations = 0;

    for (int block = 0; block < 3000; ++block)
    {
        // The host's side of each block, done before the counted call: new
        // automation values, new MIDI, new input.
        if (random.nextInt (4) == 0)
            harness.set (controls[static_cast<size_t> (random.nextInt (static_cast<int> (controls.size())))], random.nextBool() ? 1.0f : (random.nextBool() ? 0.0f : 0.5f));

        if (random.nextInt (50) == 0)
            harness.set (ParameterIds::triggerMode, static_cast<float> (random.nextInt (2)));

        if (random.nextInt (50) == 0)
            harness.set (ParameterIds::mixMode, static_cast<float> (random.nextInt (3)));

        harness.set (ParameterIds::feedback, random.nextFloat());
        harness.set (ParameterIds::level, random.nextFloat());

        // One block in five has 0 to 3 samples; the rest have 64 to 512, never more than the
        // buffer was made with.
        const auto numSamples = random.nextInt (5) == 0 ? random.nextInt (4) : 64 + random.nextInt (449);
        // Passing avoidReallocating keeps each resize within the 512 samples already allocated.
        buffer.setSize (2, numSamples, false, false, true);

        for (int i = 0; i < numSamples; ++i)
        {
            buffer.setSample (0, i, random.nextFloat() - 0.5f);
            buffer.setSample (1, i, -buffer.getSample (0, i));
        }

        midi.clear();

        for (int e = random.nextInt (4); --e >= 0;)
        {
            const auto channel = 1 + random.nextInt (16);
            const auto note = 58 + random.nextInt (12);
            const auto position = numSamples > 0 ? random.nextInt (numSamples) : 0;

            switch (random.nextInt (4))
            {
                case 0:
                    midi.addEvent (juce::MidiMessage::noteOn (channel, note, random.nextFloat()), position);
                    break;
                case 1:
                    midi.addEvent (juce::MidiMessage::noteOff (channel, note), position);
                    break;
                case 2:
                    midi.addEvent (juce::MidiMessage::controllerEvent (channel, note, 127), position);
                    break;
                default:
                    midi.addEvent (juce::MidiMessage::createSysExMessage (sysexBody.data(), static_cast<int> (sysexBody.size())), position);
                    break;
            }
        }

        const AllocationCounter counter;
        harness.processor->processBlock (buffer, midi);
        allocations += counter.getCount();
    }

    EXPECT_EQ (allocations, 0);
}
