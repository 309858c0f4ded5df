#pragma once

#include "Control.h"
#include "LevelMeter.h"
#include "LoopEngine.h"
#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

// The plug-in's audio processor: one per instance, owning everything the
// instance holds. Automation and the fixed MIDI trigger notes drive two loop
// engines (one per channel) through press/release latches; the loop is mixed
// with the dry input by mix mode, level and mute.
class TarnwellAudioProcessor : public juce::AudioProcessor
{
public:
    TarnwellAudioProcessor();

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    std::atomic<int> editorWidth{480};             // editor size in pixels; message thread (editor, state)
    std::atomic<int> editorHeight{480};            // as editorWidth
    std::array<LevelMeter, 9> meters;              // status meters: 0 to 7 by Control, then loop start
    juce::AudioProcessorValueTreeState parameters; // the twelve parameters and the saved tree

    static constexpr size_t loopStartMeter = 8; // the meter after the eight control meters

private:
    // Lets the in-process tests look at the engines' edges.
    friend struct ProcessorTestAccess;

    void fetchParameterHandles();
    int latchEdge (Control control, float parameterValue) noexcept;

    juce::ValueTree settings;                            // the "settings" child made at construction
    std::array<float, 128> midiNoteStates{};             // 1 while a trigger note is down; audio thread
    float samplePeriod = 1.0f;                           // seconds per sample, set on preparation
    juce::dsp::ProcessSpec meterSpec{};                  // what the meters were last prepared with
    std::array<LoopEngine, 2> loopEngines;               // 0 for channel 0, 1 for channel 1; audio thread
    std::array<ControlState, numControls> controlStates; // one latch per control, all initial at first; audio thread

    // Raw parameter values (plain: a choice gives its index), read by the block callback.
    std::atomic<float>* recordParam = nullptr;
    std::atomic<float>* overdubParam = nullptr;
    std::atomic<float>* multiplyParam = nullptr;
    std::atomic<float>* retrigParam = nullptr;
    std::atomic<float>* undoParam = nullptr;
    std::atomic<float>* redoParam = nullptr;
    std::atomic<float>* muteParam = nullptr;
    std::atomic<float>* resetParam = nullptr;
    std::atomic<float>* feedbackParam = nullptr;
    std::atomic<float>* levelParam = nullptr;
    std::atomic<float>* triggerModeParam = nullptr;
    std::atomic<float>* mixModeParam = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellAudioProcessor)
};
