#include "ComponentStateCaller.h"
#include "HostedPlugin.h"

#include <StateBlockMutator.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

// The VST3 wrapper keeps a trailer behind the plug-in's own state block: a
// zero word, a ValueTree record holding the bypass flag, the record's size as
// a 64-bit word and the text "JUCEPrivateData". Hosts hand back whatever
// bytes they stored, so these tests give the built module's component crafted
// trailers and check what it restores and that it survives them, then
// damaged copies of whole saved states.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

constexpr const char* trailerText = "JUCEPrivateData";
constexpr size_t trailerTextSize = 15;
constexpr size_t wordSize = 8;

// The largest record the wrapper reads; it writes about 30 bytes.
constexpr size_t recordBound = 1024;

// var's stream markers.
constexpr int markerTrue = 2;
constexpr int markerString = 5;
constexpr int markerArray = 7;
constexpr int markerBinary = 8;

constexpr int nestingDepth = 10000;

juce::MemoryBlock operator+ (juce::MemoryBlock a, const juce::MemoryBlock& b)
{
    a.append (b.getData(), b.getSize());
    return a;
}

juce::MemoryBlock textBytes (const char* text)
{
    return {text, std::strlen (text)};
}

juce::MemoryBlock word (juce::uint64 value)
{
    juce::MemoryOutputStream out;
    out.writeInt64 ((juce::int64) value);
    return out.getMemoryBlock();
}

// The trailer the wrapper writes, with any record and size word.
juce::MemoryBlock trailer (const juce::MemoryBlock& record, juce::uint64 sizeWord)
{
    return word (0) + record + word (sizeWord) + textBytes (trailerText);
}

juce::MemoryBlock trailer (const juce::MemoryBlock& record)
{
    return trailer (record, record.getSize());
}

// The record exactly as the wrapper writes it.
juce::MemoryBlock realRecord (bool bypass)
{
    juce::ValueTree tree (trailerText);
    tree.setProperty ("Bypass", bypass, nullptr);
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

// Writes a record field by field, in the layout of ValueTree::writeToStream,
// so that malformed ones can be written too: the type and property count,
// then whatever `body` writes (the properties and the child count).
juce::MemoryBlock record (int propertyCount, const std::function<void (juce::MemoryOutputStream&)>& body)
{
    juce::MemoryOutputStream out;
    out.writeString (trailerText);
    out.writeCompressedInt (propertyCount);
    body (out);
    return out.getMemoryBlock();
}

// A record whose one property is Bypass, with the value `writeValue` writes
// and no children.
juce::MemoryBlock bypassRecord (const std::function<void (juce::MemoryOutputStream&)>& writeValue)
{
    return record (1, [&] (juce::MemoryOutputStream& out)
                   {
                       out.writeString ("Bypass");
                       writeValue (out);
                       out.writeCompressedInt (0); });
}

juce::MemoryBlock bypassRecord (const juce::var& value)
{
    return bypassRecord ([&] (juce::MemoryOutputStream& out)
                         { value.writeToStream (out); });
}

int compressedSize (int value)
{
    juce::MemoryOutputStream out;
    out.writeCompressedInt (value);
    return (int) out.getDataSize();
}

// Bypass=true and a string property that pads the record to `size` bytes.
juce::MemoryBlock paddedRecord (size_t size)
{
    for (int padding = 0; padding < (int) size; ++padding)
    {
        juce::ValueTree tree (trailerText);
        tree.setProperty ("Bypass", true, nullptr);
        tree.setProperty ("Padding", juce::String::repeatedString ("x", padding), nullptr);
        juce::MemoryOutputStream out;
        tree.writeToStream (out);

        if (out.getDataSize() == size)
            return out.getMemoryBlock();
    }

    return {};
}

// Bypass=true in a tree with a chain of `depth` nested children.
juce::MemoryBlock nestedChildren (int depth)
{
    return record (1, [depth] (juce::MemoryOutputStream& out)
                   {
                       out.writeString ("Bypass");
                       juce::var (true).writeToStream (out);
                       out.writeCompressedInt (1);

                       for (int level = 1; level <= depth; ++level)
                       {
                           out.writeString ("child");
                           out.writeCompressedInt (0);
                           out.writeCompressedInt (level < depth ? 1 : 0);
                       } });
}

// Bypass as `depth` arrays nested in one another around a true, each with
// its exact size, as var::writeToStream would write them.
juce::MemoryBlock nestedArrays (int depth)
{
    // Each array holds its marker, its element count (1) and its element.
    std::vector<int> sizes ((size_t) depth);
    int element = compressedSize (1) + 1;

    for (auto level = (size_t) depth; level-- > 0;)
    {
        sizes[level] = 1 + compressedSize (1) + element;
        element = compressedSize (sizes[level]) + sizes[level];
    }

    return bypassRecord ([&] (juce::MemoryOutputStream& out)
                         {
                             for (auto size : sizes)
                             {
                                 out.writeCompressedInt (size);
                                 out.writeByte (markerArray);
                                 out.writeCompressedInt (1);
                             }

                             juce::var (true).writeToStream (out); });
}

juce::MemoryBlock withoutLast (const juce::MemoryBlock& block, size_t count)
{
    return {block.getData(), block.getSize() - count};
}

// The plug-in's own block at the front of a component state, as XML.
std::unique_ptr<juce::XmlElement> processorStateOf (const juce::MemoryBlock& componentState)
{
    return juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize());
}

// The bypass flag in the record of a state the component saved itself.
std::optional<bool> bypassIn (const juce::MemoryBlock& componentState)
{
    const auto size = componentState.getSize();
    const auto* bytes = static_cast<const char*> (componentState.getData());

    if (size < trailerTextSize + 2 * wordSize || std::memcmp (bytes + size - trailerTextSize, trailerText, trailerTextSize) != 0)
        return std::nullopt;

    const auto sizeWordStart = size - trailerTextSize - wordSize;
    const auto recordSize = (size_t) juce::ByteOrder::littleEndianInt64 (bytes + sizeWordStart);

    if (recordSize > sizeWordStart - wordSize)
        return std::nullopt;

    const auto tree = juce::ValueTree::readFromData (bytes + sizeWordStart - recordSize, recordSize);

    if (!tree.hasProperty ("Bypass"))
        return std::nullopt;

    return static_cast<bool> (tree.getProperty ("Bypass"));
}

// Whether two of the plug-in's saves hold the same tree: the same elements
// and attributes in the same order, all with the same text but the values
// of parameter children. The parameter state writes a parameter's value
// back only when the value changes, so an instance that restored "0.50"
// may save "0.50" or "0.5", and a choice's "0.4" may stay or become "0.0".
bool sameTreeButValues (const juce::XmlElement& a, const juce::XmlElement& b)
{
    if (a.getTagName() != b.getTagName() || a.getNumAttributes() != b.getNumAttributes() || a.getNumChildElements() != b.getNumChildElements())
        return false;

    for (int i = 0; i < a.getNumAttributes(); ++i)
    {
        const auto name = a.getAttributeName (i);

        if (name != b.getAttributeName (i) || (name != "value" && a.getAttributeValue (i) != b.getAttributeValue (i)))
            return false;
    }

    for (int i = 0; i < a.getNumChildElements(); ++i)
        if (!sameTreeButValues (*a.getChildElement (i), *b.getChildElement (i)))
            return false;

    return true;
}

juce::AudioBuffer<float> makeNoise()
{
    juce::AudioBuffer<float> noise (2, blockSize);
    juce::Random random (19);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (channel, i, (random.nextFloat() - 0.5f) * (channel == 0 ? 1.0f : -0.5f));

    return noise;
}

bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return false;

    return true;
}

// A loaded instance, prepared, with its bypass set through the host.
std::unique_ptr<juce::AudioPluginInstance> loadWithBypass (bool bypassed)
{
    juce::String error;
    auto instance = HostedPlugin::load (sampleRate, blockSize, error);

    if (instance == nullptr)
    {
        ADD_FAILURE() << error;
        return nullptr;
    }

    instance->prepareToPlay (sampleRate, blockSize);
    auto* bypass = instance->getBypassParameter();

    if (bypass == nullptr)
    {
        ADD_FAILURE() << "no bypass parameter";
        return nullptr;
    }

    // The host hands the change over with the next block.
    bypass->setValue (bypassed ? 1.0f : 0.0f);
    juce::AudioBuffer<float> audio (2, blockSize);
    audio.clear();
    juce::MidiBuffer midi;
    instance->processBlock (audio, midi);
    return instance;
}

// A state the plug-in saved, with Feedback at 0.25, Mix Mode at Insert and
// a 600-pixel wide window: its XML and its block as the plug-in writes it.
struct ProcessorState
{
    std::unique_ptr<juce::XmlElement> xml;
    juce::MemoryBlock block;
};

ProcessorState makeProcessorState()
{
    juce::String error;
    auto instance = HostedPlugin::load (sampleRate, blockSize, error);

    if (instance == nullptr)
    {
        ADD_FAILURE() << error;
        return {};
    }

    auto* feedback = HostedPlugin::findParameter (*instance, "Feedback");
    auto* mixMode = HostedPlugin::findParameter (*instance, "Mix Mode");

    if (feedback == nullptr || mixMode == nullptr)
    {
        ADD_FAILURE() << "no Feedback or Mix Mode parameter";
        return {};
    }

    feedback->setValue (0.25f);
    mixMode->setValue (0.5f);

    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);
    ProcessorState state;
    state.xml = HostedPlugin::processorStateIn (hostState);

    if (state.xml == nullptr)
    {
        ADD_FAILURE() << "no plug-in state in the host's";
        return {};
    }

    state.xml->setAttribute ("editorWidth", 600);
    juce::AudioProcessor::copyXmlToBinary (*state.xml, state.block);
    return state;
}

enum class Bypass
{
    unchanged,
    on,
    off
};

struct TrailerCase
{
    const char* name;
    // The whole block handed to setState, given the plug-in's own block.
    std::function<juce::MemoryBlock (const juce::MemoryBlock& front)> block;
    Bypass bypass;
    // Whether the plug-in's own block is restored; if not, its state stays.
    bool frontRestored;
};

void PrintTo (const TrailerCase& c, std::ostream* os)
{
    *os << c.name;
}

const TrailerCase trailerCases[] = {
    // What the wrapper itself writes.
    {"realRecordBypassOn", [] (auto& f)
     { return f + trailer (realRecord (true)); },
     Bypass::on, true},
    {"realRecordBypassOff", [] (auto& f)
     { return f + trailer (realRecord (false)); },
     Bypass::off, true},

    // Size words that do not fit: the record is ignored and the plug-in's
    // block, which knows its own length, still restores.
    {"sizeWordLargerThanTheBlock", [] (auto& f)
     { return f + trailer (realRecord (true), juce::uint64 (1) << 30); },
     Bypass::unchanged, true},
    {"sizeWordOneMoreThanFits", [] (auto& f)
     { return f + trailer (realRecord (true), f.getSize() + realRecord (true).getSize() + 1); },
     Bypass::unchanged, true},
    {"sizeWord2To63", [] (auto& f)
     { return f + trailer (realRecord (true), juce::uint64 (1) << 63); },
     Bypass::unchanged, true},
    {"sizeWord2To64Minus1", [] (auto& f)
     { return f + trailer (realRecord (true), ~juce::uint64 (0)); },
     Bypass::unchanged, true},
    // Fits exactly: the "record" then starts with the plug-in's block, which
    // is no record, and nothing is left in front for the plug-in.
    {"sizeWordThatJustFits", [] (auto& f)
     { return f + trailer (realRecord (true), f.getSize() + realRecord (true).getSize()); },
     Bypass::unchanged, false},
    {"sizeWordZero", [] (auto& f)
     { return f + trailer ({}); },
     Bypass::unchanged, true},

    // The text without a trailer in front of it: the last 8 bytes of the
    // plug-in's block are taken for the size word and do not fit. The
    // plug-in gets its block without them, cut inside its closing tag, and
    // ignores it.
    {"textRightBehindThePluginsBlock", [] (auto& f)
     { return f + textBytes (trailerText); },
     Bypass::unchanged, false},
    // Too short to hold a size word: all of it goes to the plug-in.
    {"textAlone", [] (auto&)
     { return textBytes (trailerText); },
     Bypass::unchanged, false},
    {"textWithSevenBytesBeforeIt", [] (auto&)
     { return textBytes ("1234567") + textBytes (trailerText); },
     Bypass::unchanged, false},
    // Invalid UTF-8 lead bytes where the text would end.
    {"utf8LeadBytesAtTheEnd", [] (auto& f)
     { return f + withoutLast (trailer (realRecord (true)), 3) + textBytes ("\xf4\xf0\xff"); },
     Bypass::unchanged, true},

    // Records cut short.
    {"recordCutInsideAName", [] (auto& f)
     { return f + trailer (withoutLast (realRecord (true), 7)); },
     Bypass::unchanged, true},
    {"recordWithoutItsChildCount", [] (auto& f)
     { return f + trailer (withoutLast (realRecord (true), 1)); },
     Bypass::unchanged, true},

    // Nesting that JUCE's recursive readers would follow.
    {"tenThousandNestedChildTrees", [] (auto& f)
     { return f + trailer (nestedChildren (nestingDepth)); },
     Bypass::unchanged, true},
    {"oneChildTree", [] (auto& f)
     { return f + trailer (nestedChildren (1)); },
     Bypass::unchanged, true},
    {"tenThousandNestedArraysAsBypass", [] (auto& f)
     { return f + trailer (nestedArrays (nestingDepth)); },
     Bypass::unchanged, true},
    {"oneArrayAsBypass", [] (auto& f)
     { return f + trailer (nestedArrays (1)); },
     Bypass::unchanged, true},
    {"binaryDataAsBypass", [] (auto& f)
     { return f + trailer (bypassRecord ([] (juce::MemoryOutputStream& out)
                                         {
                                             out.writeCompressedInt (2);
                                             out.writeByte (markerBinary);
                                             out.writeByte (1); })); },
     Bypass::unchanged, true},

    // Counts JUCE's readers would trust.
    {"propertyCount0x7fffffff", [] (auto& f)
     { return f + trailer (record (0x7fffffff, [] (auto&) {})); },
     Bypass::unchanged, true},
    {"arrayElementCount0x7fffffff", [] (auto& f)
     { return f + trailer (bypassRecord ([] (juce::MemoryOutputStream& out)
                                         {
                                             out.writeCompressedInt (1 + compressedSize (0x7fffffff));
                                             out.writeByte (markerArray);
                                             out.writeCompressedInt (0x7fffffff); })); },
     Bypass::unchanged, true},
    {"negativePropertyCount", [] (auto& f)
     { return f + trailer (record (-1, [] (juce::MemoryOutputStream& out)
                                   { out.writeCompressedInt (0); })); },
     Bypass::unchanged, true},
    {"negativeValueSize", [] (auto& f)
     { return f + trailer (bypassRecord ([] (juce::MemoryOutputStream& out)
                                         {
                                             out.writeCompressedInt (-1);
                                             out.writeByte (markerTrue); })); },
     Bypass::unchanged, true},
    {"negativeChildCount", [] (auto& f)
     { return f + trailer (record (1, [] (juce::MemoryOutputStream& out)
                                   {
                                       out.writeString ("Bypass");
                                       juce::var (true).writeToStream (out);
                                       out.writeCompressedInt (-1); })); },
     Bypass::unchanged, true},

    // Other malformed records.
    {"valueSizeDisagreesWithItsType", [] (auto& f)
     { return f + trailer (bypassRecord ([] (juce::MemoryOutputStream& out)
                                         {
                                             out.writeCompressedInt (2);
                                             out.writeByte (markerTrue);
                                             out.writeByte (1); })); },
     Bypass::unchanged, true},
    {"emptyPropertyName", [] (auto& f)
     { return f + trailer (record (1, [] (juce::MemoryOutputStream& out)
                                   {
                                       out.writeString ({});
                                       juce::var (true).writeToStream (out);
                                       out.writeCompressedInt (0); })); },
     Bypass::unchanged, true},
    // A string's bytes are decoded up to its zero byte, which must be inside.
    {"stringWithoutItsZeroByte", [] (auto& f)
     { return f + trailer (record (2, [] (juce::MemoryOutputStream& out)
                                   {
                                       out.writeString ("Bypass");
                                       juce::var (true).writeToStream (out);
                                       out.writeString ("Name");
                                       out.writeCompressedInt (3);
                                       out.writeByte (markerString);
                                       out.writeByte ('a');
                                       out.writeByte ((char) 0xf0);
                                       out.writeCompressedInt (0); })); },
     Bypass::unchanged, true},
    {"stringWithItsZeroByte", [] (auto& f)
     { return f + trailer (record (2, [] (juce::MemoryOutputStream& out)
                                   {
                                       out.writeString ("Bypass");
                                       juce::var (true).writeToStream (out);
                                       out.writeString ("Name");
                                       juce::var ("a").writeToStream (out);
                                       out.writeCompressedInt (0); })); },
     Bypass::on, true},
    {"byteAfterTheRecord", [] (auto& f)
     { return f + trailer (realRecord (true) + textBytes ("x")); },
     Bypass::unchanged, true},

    // Single values other than a bool are read as JUCE's var reads them.
    {"intOneAsBypass", [] (auto& f)
     { return f + trailer (bypassRecord (juce::var (1))); },
     Bypass::on, true},
    {"doubleZeroAsBypass", [] (auto& f)
     { return f + trailer (bypassRecord (juce::var (0.0))); },
     Bypass::off, true},

    // The size bound.
    {"recordAtTheBound", [] (auto& f)
     { return f + trailer (paddedRecord (recordBound)); },
     Bypass::on, true},
    {"recordOneByteOverTheBound", [] (auto& f)
     { return f + trailer (paddedRecord (recordBound + 1)); },
     Bypass::unchanged, true},
};

class HostStateTrailer : public ::testing::TestWithParam<TrailerCase>
{
protected:
    static void SetUpTestSuite() { front = makeProcessorState(); }
    static void TearDownTestSuite() { front = {}; }

    static ProcessorState front;
};

ProcessorState HostStateTrailer::front;
} // namespace

TEST_P (HostStateTrailer, RestoresWhatFitsAndSurvivesTheRest)
{
    const auto& c = GetParam();
    ASSERT_NE (front.xml, nullptr);
    const auto block = c.block (front.block);

    // From both bypass states, so that "unchanged" cannot pass by chance.
    for (const bool bypassedBefore : {false, true})
    {
        SCOPED_TRACE (bypassedBefore ? "bypassed before" : "not bypassed before");
        auto instance = loadWithBypass (bypassedBefore);
        ASSERT_NE (instance, nullptr);
        ComponentStateCaller caller (*instance);
        ASSERT_TRUE (caller.isValid());

        const auto before = caller.getState();
        ASSERT_EQ (bypassIn (before), bypassedBefore);
        const auto processorBefore = processorStateOf (before);
        ASSERT_NE (processorBefore, nullptr);

        EXPECT_TRUE (caller.setState (block));

        const auto input = makeNoise();
        auto audio = input;
        ASSERT_TRUE (caller.savesAndProcesses (audio));

        const auto after = caller.getState();
        const auto bypassed = c.bypass == Bypass::unchanged ? bypassedBefore : c.bypass == Bypass::on;
        EXPECT_EQ (bypassIn (after), bypassed);

        const auto processorAfter = processorStateOf (after);
        ASSERT_NE (processorAfter, nullptr);
        const auto& expected = c.frontRestored ? *front.xml : *processorBefore;
        EXPECT_TRUE (processorAfter->isEquivalentTo (&expected, false))
            << processorAfter->toString().toStdString() << "\nexpected\n"
            << expected.toString().toStdString();

        // Bypassed, the input passes; otherwise Insert (restored) silences
        // it with no take recording, and the default Mix passes it dry.
        if (bypassed || !c.frontRestored)
            EXPECT_TRUE (sameAudio (audio, input));
        else
            EXPECT_EQ (audio.getMagnitude (0, blockSize), 0.0f);

        instance->releaseResources();
    }
}

INSTANTIATE_TEST_SUITE_P (
    CraftedTrailers,
    HostStateTrailer,
    ::testing::ValuesIn (trailerCases),
    [] (const auto& testInfo)
    { return std::string (testInfo.param.name); });

TEST (HostStateRoundTrip, SavesWhatItRestoredByteForByte)
{
    for (const bool bypassed : {false, true})
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "not bypassed");
        auto first = loadWithBypass (bypassed);
        ASSERT_NE (first, nullptr);
        auto* feedback = HostedPlugin::findParameter (*first, "Feedback");
        ASSERT_NE (feedback, nullptr);
        feedback->setValue (0.25f);

        // The host hands the change over with the next block.
        juce::AudioBuffer<float> audio (2, blockSize);
        audio.clear();
        juce::MidiBuffer midi;
        first->processBlock (audio, midi);

        ComponentStateCaller firstCaller (*first);
        const auto saved = firstCaller.getState();
        ASSERT_FALSE (saved.isEmpty());

        // The plug-in's block, as long as it says it is (a magic word, the
        // length of its text, the text and a zero byte), then the wrapper's
        // trailer as it has always written it.
        ASSERT_NE (processorStateOf (saved), nullptr);
        const auto processorSize = 9 + (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (saved.getData()) + 4);
        ASSERT_LT (processorSize, saved.getSize());
        const juce::MemoryBlock behind (static_cast<const char*> (saved.getData()) + processorSize, saved.getSize() - processorSize);
        EXPECT_EQ (behind, trailer (realRecord (bypassed)));

        auto second = loadWithBypass (!bypassed);
        ASSERT_NE (second, nullptr);
        ComponentStateCaller secondCaller (*second);
        ASSERT_TRUE (secondCaller.setState (saved));
        EXPECT_EQ (secondCaller.getState(), saved);
    }
}

namespace
{
// Enough damaged states for every kind of damage to meet every seed many
// times, in a few seconds (longer under Wine).
constexpr int fuzzCases = 10000;
constexpr std::uint32_t fuzzSeed = 0x51a7e;

std::string bytesOf (const juce::MemoryBlock& block)
{
    return {static_cast<const char*> (block.getData()), block.getSize()};
}

// The plug-in's own block around XML text, as the framework lays it out.
juce::MemoryBlock processorBlockOf (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace

namespace
{
// Two loaded instances, the second bypassed, and callers for their
// components: states go into the first, what it then saves into the second.
class HostStateFuzz : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = loadWithBypass (false);
        reader = loadWithBypass (true);
        ASSERT_NE (instance, nullptr);
        ASSERT_NE (reader, nullptr);
        caller = std::make_unique<ComponentStateCaller> (*instance);
        readerCaller = std::make_unique<ComponentStateCaller> (*reader);
        ASSERT_TRUE (caller->isValid());
        ASSERT_TRUE (readerCaller->isValid());
    }

    // Hands `state` to the first instance, then checks that it still works
    // and that what it saves restores into the second as it holds it.
    ::testing::AssertionResult survives (const juce::MemoryBlock& state)
    {
        caller->setState (state);

        auto audio = makeNoise();

        if (auto works = caller->savesAndProcesses (audio); !works)
            return works;

        const auto saved = caller->getState();

        if (!readerCaller->setState (saved))
            return ::testing::AssertionFailure() << "another instance refuses the save";

        // The second holds the same tree, bypass and editor size, and what
        // it saves the first takes back and saves unchanged: the values have
        // settled.
        const auto savedAgain = readerCaller->getState();
        const auto xml = processorStateOf (saved);
        const auto xmlAgain = processorStateOf (savedAgain);

        if (bypassIn (savedAgain) != bypassIn (saved) || xml == nullptr || xmlAgain == nullptr || !sameTreeButValues (*xml, *xmlAgain))
            return ::testing::AssertionFailure() << "another instance holds it otherwise:\n"
                                                 << (xml != nullptr ? xml->toString().toStdString() : "no state") << "\n---\n"
                                                 << (xmlAgain != nullptr ? xmlAgain->toString().toStdString() : "no state");

        if (!caller->setState (savedAgain) || caller->getState() != savedAgain)
            return ::testing::AssertionFailure() << "the instance does not take back what another saved";

        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioPluginInstance> reader;
    std::unique_ptr<ComponentStateCaller> caller;
    std::unique_ptr<ComponentStateCaller> readerCaller;
};
} // namespace

// The fuzz corpus and every reproducer found so far, through the module's
// component: each input as a whole state when it is a block, and as the text
// of the plug-in's block in front of the wrapper's own trailer.
TEST_F (HostStateFuzz, CorpusLeavesAWorkingInstance)
{
    const auto inputs = HostedPlugin::fuzzInputs ("state");
    ASSERT_GT (inputs.size(), 100);

    for (const auto& file : inputs)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        juce::MemoryBlock input;
        ASSERT_TRUE (file.loadFileAsData (input));

        if (input.getSize() >= 4 && std::memcmp (input.getData(), "VC2!", 4) == 0)
        {
            ASSERT_TRUE (survives (input));
        }

        ASSERT_TRUE (survives (processorBlockOf (bytesOf (input)) + trailer (realRecord (true))));
    }
}

// Damaged copies of saved states, handed to the module's component on a
// host-sized stack: whatever each holds, the instance keeps working, and what
// it then saves restores into another instance with the same values.
TEST_F (HostStateFuzz, DamagedStatesLeaveAWorkingInstance)
{
    const std::vector<std::string> seeds{
        bytesOf (caller->getState()),
        bytesOf (readerCaller->getState()),
        bytesOf (processorBlockOf (R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                   R"(<parameters editorWidth="600" note="a > b /> 'c' &lt;&amp;&#233;"><!-- a comment -->)"
                                   R"(<PARAM id="level" value='0.5'/><extra><![CDATA[<x>]]><inner a="1"/></extra><settings/></parameters>)") +
                 trailer (realRecord (true))),
    };

    StateBlockMutator mutator (fuzzSeed);

    for (int i = 0; i < fuzzCases; ++i)
    {
        SCOPED_TRACE ("case " + std::to_string (i));
        const auto damaged = mutator.mutate (seeds[(size_t) i % seeds.size()]);
        ASSERT_TRUE (survives ({damaged.data(), damaged.size()}));
    }
}
