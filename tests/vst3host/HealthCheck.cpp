#include "HealthCheck.h"

#include "ProcessBlock.h"

#include <map>

using namespace Steinberg;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int loopBlocks = 4;
constexpr int loopLength = loopBlocks * blockSize;

// A new loop fades in over 2.5 ms (120 samples at 48 kHz) and the input
// after the stop is blended over its first samples; past them it plays the
// recording bit for bit.
constexpr int fadeSamples = 128;

// Normalised values of the two choices.
constexpr double toggle = 0.0;
constexpr double mix = 0.0;
constexpr double insert = 0.5;
constexpr double gate = 1.0;

class Session
{
public:
    explicit Session (PluginInstance& i)
        : instance (i)
    {
    }

    // Finds every parameter the check sets; false if one is missing.
    bool findParameters (juce::String& error)
    {
        for (const auto* title : {"Record", "Overdub", "Multiply", "Trigger", "Undo", "Redo", "Mute", "Reset", "Feedback", "Level", "Push Mode", "Mix Mode", "Bypass"})
        {
            const auto id = instance.findParameter (title);

            if (!id)
            {
                error = juce::String ("the controller has no parameter \"") + title + "\"";
                return false;
            }

            ids[title] = *id;
        }

        return true;
    }

    void set (const char* title, double value) { block.changes.add (ids.at (title), value); }

    // One block; its output is kept in `out`, its input in `in` (channel 0).
    bool run (bool noise, juce::String& error)
    {
        if (noise)
            block.fillInputWithNoise (blockSize, random);
        else
            block.clearInput();

        in.assign (block.input (0), block.input (0) + blockSize);
        std::fill (block.output (0), block.output (0) + blockSize, 0.0f);
        std::fill (block.output (1), block.output (1) + blockSize, 0.0f);

        if (block.process (*instance.processor, blockSize) != kResultOk)
        {
            error = "process was refused after a normal setup";
            return false;
        }

        if (!block.outputIsFinite (blockSize))
        {
            error = "the output after a normal setup is not finite";
            return false;
        }

        out.assign (block.output (0), block.output (0) + blockSize);
        return true;
    }

    // The samples of the current block, past the loop's fade-in, against
    // the recording (plus the input where the dry signal is meant to pass).
    bool hearsLoop (int loopPosition, bool withInput, const char* what, juce::String& error) const
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto index = (loopPosition + i) % loopLength;

            if (index < fadeSamples)
                continue;

            const auto expected = withInput ? recording[(size_t) index] + in[(size_t) i] : recording[(size_t) index];

            if (out[(size_t) i] != expected)
            {
                error = juce::String (what) + ": sample " + juce::String (i) + " of a block is " + juce::String (out[(size_t) i], 9) + ", not " + juce::String (expected, 9);
                return false;
            }
        }

        return true;
    }

    PluginInstance& instance;
    ProcessBlock block{2, blockSize};
    juce::Random random{3};
    std::map<juce::String, Vst::ParamID> ids;
    std::vector<float> in, out, recording;
};

// Noise in, a take recorded and played: at whatever setup was left, the
// output stays finite.
juce::String checkLeftSetup (PluginInstance& instance)
{
    const auto record = instance.findParameter ("Record");

    if (!record)
        return "the controller has no parameter \"Record\"";

    ProcessBlock block (2, blockSize);
    juce::Random random (7);

    for (const auto recordValue : {0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0})
    {
        block.changes.add (*record, recordValue);
        block.fillInputWithNoise (blockSize / 2, random);
        std::fill (block.output (0), block.output (0) + blockSize, 0.0f);
        std::fill (block.output (1), block.output (1) + blockSize, 0.0f);
        block.process (*instance.processor, blockSize / 2);

        if (!block.outputIsFinite (blockSize / 2))
            return "the output at the setup left is not finite";
    }

    return {};
}

juce::String checkLoop (PluginInstance& instance)
{
    Session session (instance);
    juce::String error;

    if (!session.findParameters (error))
        return error;

    if (const auto setUpError = instance.setUpNormally (sampleRate, blockSize); setUpError.isNotEmpty())
        return "normal setup: " + setUpError;

    // Every parameter at its default, then a reset empties the loop.
    for (const auto* control : {"Record", "Overdub", "Multiply", "Trigger", "Undo", "Redo", "Mute", "Reset", "Bypass"})
        session.set (control, 0.0);

    session.set ("Feedback", 1.0);
    session.set ("Level", 1.0);
    session.set ("Push Mode", toggle);
    session.set ("Mix Mode", mix);

    if (!session.run (false, error))
        return error;

    session.set ("Reset", 1.0);

    if (!session.run (false, error))
        return error;

    session.set ("Reset", 0.0);

    for (int b = 0; b < 4; ++b)
        if (!session.run (false, error))
            return error;

    for (const auto sample : session.out)
        if (sample != 0.0f)
            return "a reset loop is still heard";

    // Record a loop of noise: a press starts the take, the next press stops it.
    for (int b = 0; b < loopBlocks; ++b)
    {
        session.set ("Record", b == 0 ? 1.0 : 0.0);

        if (!session.run (true, error))
            return error;

        session.recording.insert (session.recording.end(), session.in.begin(), session.in.end());
    }

    // Played back over more than one pass, with silence coming in.
    int position = 0;

    for (int b = 0; b < loopBlocks + 2; ++b, position += blockSize)
    {
        session.set ("Record", b == 0 ? 1.0 : 0.0);

        if (!session.run (false, error) || !session.hearsLoop (position, false, "playback", error))
            return error;
    }

    // With noise coming in: Mix adds it, Insert and Gate keep it out while nothing records.
    const std::pair<double, bool> modes[] = {{mix, true}, {insert, false}, {gate, false}};

    for (const auto& [mode, passesInput] : modes)
    {
        session.set ("Mix Mode", mode);

        if (!session.run (true, error) || !session.hearsLoop (position, passesInput, "mix modes", error))
            return error;

        position += blockSize;
    }

    // An overdub: Gate still keeps the input out; Insert lets it through
    // from the block after the overdub opened. Its first pass plays the loop unchanged.
    session.set ("Overdub", 1.0);

    if (!session.run (true, error))
        return error;

    position += blockSize;
    session.set ("Overdub", 0.0);

    if (!session.run (true, error) || !session.hearsLoop (position, false, "Gate while overdubbing", error))
        return error;

    position += blockSize;
    session.set ("Mix Mode", insert);

    if (!session.run (true, error) || !session.hearsLoop (position, true, "Insert while overdubbing", error))
        return error;

    session.set ("Overdub", 1.0);
    session.set ("Mix Mode", mix);

    if (!session.run (false, error))
        return error;

    session.set ("Overdub", 0.0);
    return session.run (false, error) ? juce::String() : error;
}

juce::String checkState (PluginInstance& instance)
{
    MemoryStream saved;

    if (instance.component->getState (&saved) != kResultOk || saved.getSize() == 0)
        return "the component saves no state";

    saved.seek (0, IBStream::kIBSeekSet, nullptr);

    if (instance.component->setState (&saved) != kResultOk)
        return "the component refuses its own state";

    MemoryStream again;

    if (instance.component->getState (&again) != kResultOk || again.getSize() != saved.getSize() || std::memcmp (again.getData(), saved.getData(), (size_t) saved.getSize()) != 0)
        return "the state saved after a restore differs";

    return {};
}
} // namespace

juce::String checkHealth (PluginInstance& instance)
{
    if (!instance.isValid())
        return "the instance was not made: " + instance.getError();

    for (auto* step : {checkLeftSetup, checkLoop, checkState})
        if (const auto error = step (instance); error.isNotEmpty())
            return error;

    return {};
}
