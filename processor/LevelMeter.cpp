#include "LevelMeter.h"

LevelMeter::LevelMeter()
{
    // A block that some host delivers before preparing us must still find
    // one channel of state, so the follower starts out set up for 48 kHz.
    prepare ({48000.0, 512, 1});
}

void LevelMeter::prepare (const juce::dsp::ProcessSpec& spec)
{
    filter.prepare (spec);
    filter.setAttackTime (0.0f);
    filter.setReleaseTime (250.0f);
    filter.reset();
    envelope = 0.0f;
}
