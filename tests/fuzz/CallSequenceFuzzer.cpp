// Coverage-guided fuzzing of the calls a host makes, through the built
// module's VST3 interfaces only: each input is turned into a sequence of
// host calls on a fresh instance (setup, activation, process with parameter
// changes, events and any bus layout, bus calls, the controller's parameter,
// MIDI-mapping and unit calls, state streams, messages, the factory), in any
// order and with any arguments. The module and this host are built with
// ASan and UBSan; after the sequence, a normal setup must give a working
// instance (the shared health check).

#include "FuzzTarget.h"

#include <EventList.h>
#include <HealthCheck.h>
#include <HostMessage.h>
#include <ParameterChangeList.h>
#include <PluginInstance.h>
#include <PluginModule.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace Steinberg;

namespace
{
// Bounds that keep one input quick; the values themselves are not bounded.
constexpr int maximumCalls = 48;
// Buffers are allocated for at most this many frames; numSamples is kept consistent with that
// allocation, while offsets and counts inside events and queues are not.
constexpr int maximumFrames = 8192;
constexpr int maximumBuses = 3;
constexpr int maximumChannels = 4;
constexpr int maximumQueues = 64;
constexpr int maximumPoints = 64;
constexpr int maximumEvents = 256;

// Loaded once in LLVMFuzzerInitialize and shared by every input; nothing here deletes it, so the
// module stays loaded while the fuzzer runs.
PluginModule* module = nullptr;

template<typename T>
T pick (FuzzedDataProvider& in, std::initializer_list<T> interesting)
{
    // Mostly a value at or beside a bound; otherwise any value at all.
    if (in.ConsumeIntegralInRange<int> (0, 3) != 0)
        return *(interesting.begin() + in.ConsumeIntegralInRange<size_t> (0, interesting.size() - 1));

    // Reached when the range draw gives 0, one case in four; once the input is used up that draw
    // yields 0, so this branch is taken and the provider supplies the rest.
    if constexpr (std::is_floating_point_v<T>)
        return in.ConsumeFloatingPoint<T>();
    else
        return in.ConsumeIntegral<T>();
}

// Candidates sit on and beside small powers of two and both int32 limits, so counts, indices and
// sizes land just inside and just outside typical bounds.
int32 anyInt32 (FuzzedDataProvider& in)
{
    constexpr auto low = std::numeric_limits<int32>::min();
    constexpr auto high = std::numeric_limits<int32>::max();
    return pick<int32> (in, {0, 1, -1, 2, 15, 16, 17, 127, 128, 129, 130, 511, 512, 513, 4096, 65536, high, high - 1, low, low + 1});
}

// Mixes NaN, both infinities, signed zero, denormals and huge magnitudes with common sample rates
// and values just past 1.0, so both normalized-parameter and sample-rate paths get edge values.
double anyDouble (FuzzedDataProvider& in)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    return pick<double> (in, {0.0, -0.0, 1.0, -1.0, 0.5, 0.25, 0.75, 1.0000001, std::nan (""), infinity, -infinity, 1.0e300, -1.0e300, 1.0e123, 1.68e7, 2.0e7, 1.0e-300, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(), 44100.0, 48000.0, 96000.0, 192000.0, 1.0e-9, -48000.0});
}

float anyFloat (FuzzedDataProvider& in)
{
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    return pick<float> (in, {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 0.001f, std::nanf (""), infinity, -infinity, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(), 1.0e30f});
}

// A parameter ID: mostly one the controller reported, else any number.
Vst::ParamID anyParameter (FuzzedDataProvider& in, const PluginInstance& instance)
{
    // Seven draws in eight take a reported ID when there is one; the empty check keeps
    // parameters.size() - 1 from wrapping to the largest size_t.
    if (!instance.parameters.empty() && in.ConsumeIntegralInRange<int> (0, 7) != 0)
        return instance.parameters[in.ConsumeIntegralInRange<size_t> (0, instance.parameters.size() - 1)].id;

    return pick<Vst::ParamID> (in, {0u, 1u, 0x7fffffffu, 0xffffffffu, 0x80000000u});
}

// UTF-16 text from the input, zero-terminated.
std::u16string anyText (FuzzedDataProvider& in)
{
    // The length is drawn first and the loop stops early when the input runs out, so the text may
    // be shorter than drawn; its units can be 0 or unpaired surrogates.
    const auto length = in.ConsumeIntegralInRange<size_t> (0, 300);
    std::u16string text;

    for (size_t i = 0; i < length && in.remaining_bytes() > 0; ++i)
        text += static_cast<char16_t> (in.ConsumeIntegral<uint16>());

    return text;
}

// What one process call hands over: the host's own buffers, sized to what
// it declares (a host cannot be defended against from lying about its own
// memory), but with any layout, counts, null pointers and sample values.
class HostileBlock
{
public:
    HostileBlock (FuzzedDataProvider& in, PluginInstance& instance)
    {
        const auto frames = pick<int32> (in, {0, 1, 2, 63, 64, 65, 511, 512, 513, 1024, 4096, maximumFrames, -1, std::numeric_limits<int32>::min()});
        // The clamped count sizes the buffers: -1 or the int32 minimum gives 0, and 8192 stays
        // 8192.
        const auto hostFrames = std::clamp (frames, 0, maximumFrames);

        data.processMode = pick<int32> (in, {Vst::kRealtime, Vst::kPrefetch, Vst::kOffline, -1, 7});
        data.symbolicSampleSize = pick<int32> (in, {Vst::kSample32, Vst::kSample64, -1, 2});
        // Out of range frame counts never reach numSamples; they become -1, the int32 minimum or
        // 0, so any non-negative numSamples matches the buffers allocated from hostFrames.
        data.numSamples = frames < 0 || frames > maximumFrames ? pick<int32> (in, {-1, std::numeric_limits<int32>::min(), 0}) : frames;

        makeBuses (in, inputs, hostFrames);
        makeBuses (in, outputs, hostFrames);
        data.numInputs = (int32) inputs.size();
        data.numOutputs = (int32) outputs.size();
        // With no buses, the array pointer is null or the empty vector's data() on a coin flip,
        // next to a count of 0.
        data.inputs = inputs.empty() && in.ConsumeBool() ? nullptr : inputs.data();
        data.outputs = outputs.empty() && in.ConsumeBool() ? nullptr : outputs.data();

        // Each of the four lists is attached on its own coin flip, so any subset may be null; the
        // output lists are empty ones the plug-in may add to.
        if (in.ConsumeBool())
            data.inputParameterChanges = &changes;

        if (in.ConsumeBool())
            data.outputParameterChanges = &outputChanges;

        if (in.ConsumeBool())
            data.inputEvents = &events;

        if (in.ConsumeBool())
            data.outputEvents = &outputEvents;

        if (in.ConsumeBool())
        {
            data.processContext = &context;
            // Every context field takes an arbitrary value independent of the state flags, so NaN
            // tempo, zero denominators or negative positions all reach the plug-in.
            context.state = in.ConsumeIntegral<uint32>();
            context.sampleRate = anyDouble (in);
            context.projectTimeSamples = in.ConsumeIntegral<int64>();
            context.tempo = anyDouble (in);
            context.timeSigNumerator = anyInt32 (in);
            context.timeSigDenominator = anyInt32 (in);
            context.projectTimeMusic = anyDouble (in);
            context.barPositionMusic = anyDouble (in);
            context.samplesToNextClock = anyInt32 (in);
        }

        const auto numQueues = in.ConsumeIntegralInRange<int> (0, maximumQueues);

        // Each queue draws one ID, so repeated draws can give several queues for the same
        // parameter.
        for (int q = 0; q < numQueues && in.remaining_bytes() > 0; ++q)
        {
            const auto id = anyParameter (in, instance);
            const auto numPoints = in.ConsumeIntegralInRange<int> (0, maximumPoints);

            for (int p = 0; p < numPoints && in.remaining_bytes() > 0; ++p)
                changes.add (id, anyDouble (in), pick<int32> (in, {0, 1, frames - 1, frames, frames + 1, -1, std::numeric_limits<int32>::max()}));

            // One queue in sixteen gets reportedCount set to any int32, independent of how many
            // points were actually added.
            if (!changes.queues.empty() && in.ConsumeIntegralInRange<int> (0, 15) == 0)
                changes.queues.back()->reportedCount = anyInt32 (in);
        }

        // Likewise the list's own reportedCount can disagree with the number of queues it holds.
        if (in.ConsumeIntegralInRange<int> (0, 15) == 0)
            changes.reportedCount = anyInt32 (in);

        const auto numEvents = in.ConsumeIntegralInRange<int> (0, maximumEvents);

        for (int e = 0; e < numEvents && in.remaining_bytes() > 0; ++e)
            events.events.push_back (makeEvent (in, frames));

        // One block in sixteen gives the event list a reportedCount unrelated to the number of
        // stored events.
        if (in.ConsumeIntegralInRange<int> (0, 15) == 0)
            events.reportedCount = anyInt32 (in);
    }

    Vst::ProcessData data;

private:
    struct Bus
    {
        std::vector<std::vector<double>> samples; // doubles, so either sample size stays inside
        // One entry per channel, pointing at that channel's samples or null; growing storage moves
        // a Bus, and vector moves keep these heap buffers, so pointers already handed out keep
        // pointing at the samples.
        std::vector<void*> pointers;
    };

    void makeBuses (FuzzedDataProvider& in, std::vector<Vst::AudioBusBuffers>& buses, int frames)
    {
        const auto count = in.ConsumeIntegralInRange<int> (0, maximumBuses);

        for (int b = 0; b < count; ++b)
        {
            auto& bus = storage.emplace_back();
            // The channel count can be any int, including 0 or negative, and numChannels below is
            // set to it as drawn.
            const auto channels = pick<int> (in, {2, 1, 0, 3, maximumChannels});

            for (int c = 0; c < channels; ++c)
            {
                // At least one sample per channel even for 0 frames, so each non-null channel
                // pointer refers to real memory.
                auto& samples = bus.samples.emplace_back ((size_t) std::max (frames, 1));
                const auto content = anyFloat (in);
                const auto noisy = in.ConsumeBool();

                for (auto& sample : samples)
                {
                    // The noisy factor cycles through index % 7 - 3, so sample 0 gets -3·content,
                    // sample 3 gets 0 and sample 6 gets 3·content before repeating.
                    const auto value = noisy ? content * (float) ((&sample - samples.data()) % 7 - 3) : content;
                    const auto asFloat = static_cast<float> (value);
                    // The float is written into both halves of each double, so a Sample32 reader
                    // sees sample k at float indices 2k and 2k + 1, while a Sample64 reader sees
                    // whatever double those bits form.
                    std::memcpy (&sample, &asFloat, sizeof (asFloat));
                    std::memcpy (reinterpret_cast<char*> (&sample) + sizeof (float), &asFloat, sizeof (asFloat));
                }

                // One channel pointer in sixteen is null while numChannels still counts it.
                bus.pointers.push_back (in.ConsumeIntegralInRange<int> (0, 15) == 0 ? nullptr : samples.data());
            }

            Vst::AudioBusBuffers buffers{};
            buffers.numChannels = channels;
            // Silence flags are arbitrary bits, unrelated to the sample content.
            buffers.silenceFlags = in.ConsumeIntegral<uint64>();
            // channelBuffers32 shares a union with channelBuffers64 in AudioBusBuffers, so one
            // pointer array serves either sample size; only a zero-channel bus consumes the coin
            // flip that may make it null.
            buffers.channelBuffers32 = channels > 0 || in.ConsumeBool() ? reinterpret_cast<Vst::Sample32**> (bus.pointers.data()) : nullptr;
            buses.push_back (buffers);
        }
    }

    Vst::Event makeEvent (FuzzedDataProvider& in, int32 frames)
    {
        Vst::Event event{};
        // Bus index and offset are drawn for every type, so out-of-range buses and offsets before
        // 0 or past the block reach the plug-in.
        event.busIndex = pick<int32> (in, {0, 1, -1});
        event.sampleOffset = pick<int32> (in, {0, 1, frames - 1, frames, frames + 1, -1, std::numeric_limits<int32>::max(), std::numeric_limits<int32>::min()});
        event.ppqPosition = anyDouble (in);
        event.flags = in.ConsumeIntegral<uint16>();
        // Type 11 and 0xffff are not in the list of named event types and fall to the default
        // branch below.
        event.type = pick<uint16> (in, {Vst::Event::kNoteOnEvent, Vst::Event::kNoteOffEvent, Vst::Event::kDataEvent, Vst::Event::kPolyPressureEvent, Vst::Event::kNoteExpressionValueEvent, Vst::Event::kNoteExpressionTextEvent, Vst::Event::kChordEvent, Vst::Event::kScaleEvent, Vst::Event::kLegacyMIDICCOutEvent, 11, 0xffff});

        switch (event.type)
        {
            case Vst::Event::kNoteOnEvent:
            case Vst::Event::kNoteOffEvent:
            case Vst::Event::kPolyPressureEvent:
            {
                // Channel, pitch and the rest overlap in these three layouts.
                event.noteOn.channel = pick<int16> (in, {0, 15, 16, -1, std::numeric_limits<int16>::max(), std::numeric_limits<int16>::min()});
                event.noteOn.pitch = pick<int16> (in, {60, 61, 62, 63, 64, 65, 66, 67, 0, 127, 128, -1, std::numeric_limits<int16>::max()});
                event.noteOn.tuning = anyFloat (in);
                event.noteOn.velocity = anyFloat (in);
                event.noteOn.length = anyInt32 (in);
                event.noteOn.noteId = anyInt32 (in);
                break;
            }

            case Vst::Event::kDataEvent:
            {
                // The bytes are kept in eventData so the event's pointer refers to storage owned
                // by the block for as long as data is in use.
                auto& bytes = eventData.emplace_back (in.ConsumeBytes<uint8> (in.ConsumeIntegralInRange<size_t> (0, 600)));
                event.data.type = pick<uint32> (in, {Vst::DataEvent::kMidiSysEx, 1u, 0xffffffffu});
                event.data.size = (uint32) bytes.size();
                // A null bytes pointer is only ever paired with size 0.
                event.data.bytes = bytes.empty() && in.ConsumeBool() ? nullptr : bytes.data();
                break;
            }

            case Vst::Event::kNoteExpressionValueEvent:
                event.noteExpressionValue.typeId = in.ConsumeIntegral<uint32>();
                event.noteExpressionValue.noteId = anyInt32 (in);
                event.noteExpressionValue.value = anyDouble (in);
                break;

            case Vst::Event::kNoteExpressionTextEvent:
            case Vst::Event::kChordEvent:
            case Vst::Event::kScaleEvent:
            {
                auto& text = eventTexts.emplace_back (anyText (in));

                if (event.type == Vst::Event::kNoteExpressionTextEvent)
                {
                    event.noteExpressionText.typeId = in.ConsumeIntegral<uint32>();
                    event.noteExpressionText.noteId = anyInt32 (in);
                    event.noteExpressionText.textLen = (uint32) text.size();
                    event.noteExpressionText.text = reinterpret_cast<const Vst::TChar*> (text.c_str());
                }
                else
                {
                    event.chord.root = in.ConsumeIntegral<int16>();
                    event.chord.bassNote = in.ConsumeIntegral<int16>();
                    event.chord.mask = in.ConsumeIntegral<int16>();
                    // Chord and scale lengths are 16-bit, so the length is capped at 0xffff.
                    event.chord.textLen = (uint16) std::min<size_t> (text.size(), 0xffff);
                    event.chord.text = reinterpret_cast<const Vst::TChar*> (text.c_str());
                }

                break;
            }

            default:
                // Besides MIDI CC out, any type not handled above gets these fields, so unknown
                // types carry arbitrary payload bytes.
                event.midiCCOut.controlNumber = in.ConsumeIntegral<uint8>();
                event.midiCCOut.channel = in.ConsumeIntegral<int8>();
                event.midiCCOut.value = in.ConsumeIntegral<int8>();
                event.midiCCOut.value2 = in.ConsumeIntegral<int8>();
                break;
        }

        return event;
    }

    // The process data points into every member below, so it may only be passed on while the block
    // lives.
    std::vector<Bus> storage;
    std::vector<Vst::AudioBusBuffers> inputs, outputs;
    ParameterChangeList changes, outputChanges;
    EventList events, outputEvents;
    Vst::ProcessContext context{};
    std::vector<std::vector<uint8>> eventData;
    std::vector<std::u16string> eventTexts;
};

// Returns an empty pointer for a null object or any result other than kResultOk; owned adopts the
// reference queryInterface returned instead of adding another.
template<typename Interface>
IPtr<Interface> queryFrom (FUnknown* object)
{
    Interface* result = nullptr;

    if (object == nullptr || object->queryInterface (Interface::iid, reinterpret_cast<void**> (&result)) != kResultOk)
        return {};

    return owned (result);
}

// A String128 the plug-in writes into, with room behind it that it must
// leave alone.
struct GuardedString
{
    // Every unit starts as the marker; the plug-in may change only the first 128, the String128 it
    // is given.
    static constexpr uint16 marker = 0xbeef;

    GuardedString() { units.fill (marker); }

    Vst::TChar* data() { return reinterpret_cast<Vst::TChar*> (units.data()); }

    bool isIntact() const
    {
        // Checks only units 128 to 255: a write of 129 units changes unit 128 and fails the check,
        // while writes inside the first 128 pass.
        return std::all_of (units.begin() + 128, units.end(), [] (auto unit)
                            { return unit == marker; });
    }

    std::array<uint16, 256> units;
};

void callSetup (FuzzedDataProvider& in, PluginInstance& instance)
{
    Vst::ProcessSetup setup{};
    setup.processMode = pick<int32> (in, {Vst::kRealtime, Vst::kPrefetch, Vst::kOffline, -1});
    setup.symbolicSampleSize = pick<int32> (in, {Vst::kSample32, Vst::kSample64, -1});
    setup.maxSamplesPerBlock = pick<int32> (in, {512, 64, 1, 0, -1, 4096, maximumFrames, std::numeric_limits<int32>::max(), std::numeric_limits<int32>::min()});
    setup.sampleRate = anyDouble (in);
    // The setup is passed as drawn, including zero or negative block sizes and NaN or negative
    // sample rates, and may come before or after activation.
    instance.processor->setupProcessing (setup);
}

void callBuses (FuzzedDataProvider& in, PluginInstance& instance)
{
    switch (in.ConsumeIntegralInRange<int> (0, 4))
    {
        case 0:
        {
            std::array<Vst::SpeakerArrangement, maximumBuses> ins{}, outs{};

            for (auto* arrangements : {&ins, &outs})
                for (auto& arrangement : *arrangements)
                    arrangement = pick<Vst::SpeakerArrangement> (in, {Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kMono, Vst::SpeakerArr::kEmpty, Vst::SpeakerArr::k51, 1ull << 63, ~0ull});

            // A count of -1 goes with a null array; counts 0 to maximumBuses fit the arrays,
            // whatever the plug-in actually has.
            const auto numIns = in.ConsumeIntegralInRange<int32> (-1, maximumBuses);
            const auto numOuts = in.ConsumeIntegralInRange<int32> (-1, maximumBuses);
            instance.processor->setBusArrangements (numIns < 0 ? nullptr : ins.data(), numIns, numOuts < 0 ? nullptr : outs.data(), numOuts);
            break;
        }

        case 1:
            // Media types and directions include values outside the named ones, and the bus index
            // is any int32.
            instance.component->activateBus (pick<int32> (in, {Vst::kAudio, Vst::kEvent, 2, -1}), pick<int32> (in, {Vst::kInput, Vst::kOutput, 2, 7, -1}), anyInt32 (in), in.ConsumeBool());
            break;

        case 2:
        {
            Vst::BusInfo info{};
            instance.component->getBusInfo (pick<int32> (in, {Vst::kAudio, Vst::kEvent, 2, -1}), pick<int32> (in, {Vst::kInput, Vst::kOutput, 7}), anyInt32 (in), info);
            instance.component->getBusCount (pick<int32> (in, {Vst::kAudio, Vst::kEvent, 2, -1}), pick<int32> (in, {Vst::kInput, Vst::kOutput, 7}));
            break;
        }

        case 3:
        {
            Vst::SpeakerArrangement arrangement = 0;
            instance.processor->getBusArrangement (pick<int32> (in, {Vst::kInput, Vst::kOutput, 7}), anyInt32 (in), arrangement);
            break;
        }

        default:
            instance.processor->canProcessSampleSize (pick<int32> (in, {Vst::kSample32, Vst::kSample64, -1, 2}));
            instance.processor->getLatencySamples();
            instance.processor->getTailSamples();
            break;
    }
}

void callParameters (FuzzedDataProvider& in, PluginInstance& instance)
{
    auto& controller = *instance.controller;
    // The ID is drawn before the case, so it consumes input even for cases that do not use it.
    const auto id = anyParameter (in, instance);

    switch (in.ConsumeIntegralInRange<int> (0, 6))
    {
        case 0:
        {
            Vst::ParameterInfo info{};
            // Indices sit around the reported parameter count, so the last valid index and the
            // first two past it are tried often.
            controller.getParameterInfo (pick<int32> (in, {0, 1, -1, (int32) instance.parameters.size() - 1, (int32) instance.parameters.size(), (int32) instance.parameters.size() + 1, std::numeric_limits<int32>::max(), std::numeric_limits<int32>::min()}), info);
            break;
        }

        case 1:
        {
            GuardedString text;
            controller.getParamStringByValue (id, anyDouble (in), text.data());
            // A plug-in writing past 128 units changes the markers behind them and fails this
            // check.
            check (text.isIntact(), "getParamStringByValue wrote past a String128");
            break;
        }

        case 2:
        {
            auto text = anyText (in);
            Vst::ParamValue value = 0.0;
            // The text is zero-terminated by the u16string and may contain zeros earlier or be
            // empty.
            controller.getParamValueByString (id, reinterpret_cast<Vst::TChar*> (text.data()), value);
            break;
        }

        case 3:
            controller.setParamNormalized (id, anyDouble (in));
            break;

        case 4:
            controller.getParamNormalized (id);
            controller.normalizedParamToPlain (id, anyDouble (in));
            controller.plainParamToNormalized (id, anyDouble (in));
            break;

        case 5:
            // Only tried when the controller implements IMidiMapping; bus index, channel and
            // controller number can be out of range.
            if (auto mapping = queryFrom<Vst::IMidiMapping> (instance.controller))
            {
                Vst::ParamID mapped = 0;
                mapping->getMidiControllerAssignment (anyInt32 (in), pick<int16> (in, {0, 15, 16, -1, 32767, -32767}), pick<int16> (in, {0, 127, 128, 129, 130, 131, 132, -1, 32767, -32767}), mapped);
            }
            break;

        default:
            // Only tried when the controller implements IEditController2.
            if (auto controller2 = queryFrom<Vst::IEditController2> (instance.controller))
            {
                controller2->setKnobMode (anyInt32 (in));
                controller2->openHelp (in.ConsumeBool());
                controller2->openAboutBox (in.ConsumeBool());
            }
            break;
    }
}

void callUnits (FuzzedDataProvider& in, PluginInstance& instance)
{
    // IUnitInfo is queried from the controller or the component on a coin flip, so either side may
    // be asked even if only one implements it.
    FUnknown* owner = in.ConsumeBool() ? static_cast<FUnknown*> (instance.controller.get()) : static_cast<FUnknown*> (instance.component.get());
    auto units = queryFrom<Vst::IUnitInfo> (owner);

    // Inputs drawing this case for an object without IUnitInfo spend no more input on it.
    if (units == nullptr)
        return;

    switch (in.ConsumeIntegralInRange<int> (0, 4))
    {
        case 0:
        {
            Vst::UnitInfo info{};
            units->getUnitCount();
            units->getUnitInfo (anyInt32 (in), info);
            break;
        }

        case 1:
        {
            Vst::ProgramListInfo info{};
            units->getProgramListCount();
            units->getProgramListInfo (anyInt32 (in), info);
            break;
        }

        case 2:
        {
            GuardedString name;
            // List ID and program index are both any int32.
            units->getProgramName (anyInt32 (in), anyInt32 (in), name.data());
            check (name.isIntact(), "getProgramName wrote past a String128");
            break;
        }

        case 3:
        {
            Vst::UnitID unit = 0;
            units->getSelectedUnit();
            units->selectUnit (anyInt32 (in));
            units->getUnitByBus (pick<int32> (in, {Vst::kAudio, Vst::kEvent, -1}), pick<int32> (in, {Vst::kInput, Vst::kOutput, 7}), anyInt32 (in), anyInt32 (in), unit);
            break;
        }

        default:
        {
            GuardedString attribute;
            units->hasProgramPitchNames (anyInt32 (in), anyInt32 (in));
            // The attribute name is fixed while list ID and program index are arbitrary.
            units->getProgramInfo (anyInt32 (in), anyInt32 (in), "name", attribute.data());
            check (attribute.isIntact(), "getProgramInfo wrote past a String128");
            break;
        }
    }
}

void callMessages (FuzzedDataProvider& in, PluginInstance& instance)
{
    auto* message = new HostMessage();
    const auto ids = {"JuceVST3EditController", "TextMessage", "", "Message"};
    const char* id = *(ids.begin() + in.ConsumeIntegralInRange<size_t> (0, ids.size() - 1));
    // One message in eight has its ID set to null instead of one of the listed IDs.
    message->setMessageID (in.ConsumeIntegralInRange<int> (0, 7) == 0 ? nullptr : id);

    if (in.ConsumeIntegralInRange<int> (0, 7) == 0)
    {
        // One message in eight is sent with its attribute list released and the pointer cleared.
        message->attributes->release();
        message->attributes = nullptr;
    }
    else
    {
        const auto names = {"JuceVST3EditController", "Text", "Message", "Value"};

        // Zero to three attributes are set; names can repeat, so the same name may be set again
        // with another type.
        for (int a = in.ConsumeIntegralInRange<int> (0, 3); a > 0; --a)
        {
            const char* name = *(names.begin() + in.ConsumeIntegralInRange<size_t> (0, names.size() - 1));

            switch (in.ConsumeIntegralInRange<int> (0, 3))
            {
                case 0:
                    message->attributes->setInt (name, pick<int64> (in, {0, 0x10, std::numeric_limits<int64>::min(), -1, 1}));
                    break;
                case 1:
                    message->attributes->setFloat (name, anyDouble (in));
                    break;
                case 2:
                {
                    const auto text = anyText (in);
                    message->attributes->setString (name, reinterpret_cast<const Vst::TChar*> (text.c_str()));
                    break;
                }
                default:
                {
                    // An empty byte vector may give a null data() alongside size 0.
                    const auto bytes = in.ConsumeBytes<char> (in.ConsumeIntegralInRange<size_t> (0, 600));
                    message->attributes->setBinary (name, bytes.data(), (uint32) bytes.size());
                    break;
                }
            }
        }

        message->attributes->leavesLongStringsUnterminated = in.ConsumeBool();
    }

    // The message goes to the component's or the controller's connection point on a coin flip.
    auto& target = in.ConsumeBool() ? instance.componentConnection : instance.controllerConnection;
    target->notify (message);
    message->release();
}

void callConnection (FuzzedDataProvider& in, PluginInstance& instance)
{
    auto& from = in.ConsumeBool() ? instance.componentConnection : instance.controllerConnection;
    // From and to may be the same connection point, so self-connection and disconnecting from
    // itself are tried too.
    auto& to = in.ConsumeBool() ? instance.componentConnection : instance.controllerConnection;
    // One call in eight passes a null peer.
    Vst::IConnectionPoint* other = in.ConsumeIntegralInRange<int> (0, 7) == 0 ? nullptr : to.get();

    if (in.ConsumeBool())
        from->disconnect (other);
    else
        from->connect (other);
}

void callState (FuzzedDataProvider& in, PluginInstance& instance)
{
    // The stream holds up to 2048 arbitrary bytes, so truncated and malformed state both reach the
    // readers.
    auto bytes = in.ConsumeBytes<char> (in.ConsumeIntegralInRange<size_t> (0, 2048));
    MemoryStream stream (bytes.data(), (TSize) bytes.size());

    switch (in.ConsumeIntegralInRange<int> (0, 4))
    {
        case 0:
            // Each reader or writer gets a null stream one call in eight.
            instance.component->setState (in.ConsumeIntegralInRange<int> (0, 7) == 0 ? nullptr : &stream);
            break;
        case 1:
            instance.controller->setComponentState (in.ConsumeIntegralInRange<int> (0, 7) == 0 ? nullptr : &stream);
            break;
        case 2:
            instance.controller->setState (in.ConsumeIntegralInRange<int> (0, 7) == 0 ? nullptr : &stream);
            break;
        case 3:
        {
            // The written state is discarded; only the write itself is exercised.
            MemoryStream saved;
            instance.component->getState (in.ConsumeIntegralInRange<int> (0, 7) == 0 ? nullptr : &saved);
            break;
        }
        default:
        {
            MemoryStream saved;
            instance.controller->getState (in.ConsumeIntegralInRange<int> (0, 7) == 0 ? nullptr : &saved);
            break;
        }
    }
}

void callFactory (FuzzedDataProvider& in)
{
    auto& factory = *module->getFactory();
    // Class indices sit around small class counts and both int32 limits.
    const auto index = pick<int32> (in, {0, 1, 2, -1, 3, std::numeric_limits<int32>::max(), std::numeric_limits<int32>::min()});

    switch (in.ConsumeIntegralInRange<int> (0, 3))
    {
        case 0:
        {
            PClassInfo info{};
            factory.getClassInfo (index, &info);
            break;
        }

        case 1:
            // The newer factory interfaces are only tried when the factory implements them.
            if (auto factory2 = queryFrom<IPluginFactory2> (&factory))
            {
                PClassInfo2 info{};
                factory2->getClassInfo2 (index, &info);
            }
            break;

        case 2:
            if (auto factory3 = queryFrom<IPluginFactory3> (&factory))
            {
                PClassInfoW info{};
                factory3->getClassInfoUnicode (index, &info);
            }
            break;

        default:
        {
            PFactoryInfo info{};
            factory.getFactoryInfo (&info);
            break;
        }
    }
}

void callView (FuzzedDataProvider& in, PluginInstance& instance)
{
    const auto names = {"editor", "", "Editor", "other"};
    const char* name = *(names.begin() + in.ConsumeIntegralInRange<size_t> (0, names.size() - 1));
    // One call in eight passes a null view name; owned adopts the reference createView returns.
    IPtr<IPlugView> view = owned (instance.controller->createView (in.ConsumeIntegralInRange<int> (0, 7) == 0 ? nullptr : name));

    if (view == nullptr)
        return;

    for (int c = in.ConsumeIntegralInRange<int> (0, 6); c > 0; --c)
    {
        // Any rectangle, including ones with right left of left or bottom above top.
        ViewRect rect (anyInt32 (in), anyInt32 (in), anyInt32 (in), anyInt32 (in));

        switch (in.ConsumeIntegralInRange<int> (0, 4))
        {
            case 0:
                view->onSize (&rect);
                break;
            case 1:
                view->checkSizeConstraint (&rect);
                break;
            case 2:
                view->getSize (&rect);
                break;
            case 3:
                if (auto scale = queryFrom<IPlugViewContentScaleSupport> (view))
                    scale->setContentScaleFactor ((float) anyDouble (in));
                break;
            default:
                view->canResize();
                break;
        }
    }
}

void callProcess (FuzzedDataProvider& in, PluginInstance& instance)
{
    HostileBlock block (in, instance);
    // Processing happens whatever came before, such as no setup, inactive or not processing.
    instance.processor->process (block.data);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The module is loaded once per fuzzing process, before any input runs.
    module = new PluginModule (PluginModule::getBuiltBinary());
    check (module->getFactory() != nullptr, "the module does not load", module->getError().toStdString());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    FuzzedDataProvider in (data, size);
    // Each input gets a new instance from the shared factory, so no state carries over between
    // inputs.
    PluginInstance instance (*module->getFactory());
    check (instance.isValid(), "no instance", instance.getError().toStdString());

    // Stops after maximumCalls or when the input is used up, whichever comes first.
    for (int call = 0; call < maximumCalls && in.remaining_bytes() > 0; ++call)
    {
        // Fourteen outcomes, three of them processing, so a block is processed in about three
        // draws out of fourteen.
        switch (in.ConsumeIntegralInRange<int> (0, 13))
        {
            case 0:
                callSetup (in, instance);
                break;
            case 1:
                instance.component->setActive (in.ConsumeBool());
                break;
            case 2:
                instance.processor->setProcessing (in.ConsumeBool());
                break;
            case 3:
            case 4:
            case 5:
                callProcess (in, instance);
                break;
            case 6:
                callBuses (in, instance);
                break;
            case 7:
                callParameters (in, instance);
                break;
            case 8:
                callUnits (in, instance);
                break;
            case 9:
                callMessages (in, instance);
                break;
            case 10:
                callConnection (in, instance);
                break;
            case 11:
                callState (in, instance);
                break;
            case 12:
                callFactory (in);
                break;
            default:
                callView (in, instance);
                break;
        }
    }

    // Run on the same instance after the sequence, so state left behind by any call counts against
    // it.
    const auto health = checkHealth (instance);
    check (health.isEmpty(), "the instance no longer works after the calls", health.toStdString());
    return 0;
}
