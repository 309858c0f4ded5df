/*
 * Tests the processor's state save and restore through blocks laid out as a four-byte magic word,
 * a little-endian length word, the XML text and one trailing zero byte. The helpers in the first
 * namespace save into a MemoryBlock, feed one back, and pull out the length word, the text and its
 * parsed XML. Fixed tests check the exact block of a fresh instance, a round trip into a second
 * instance, and that a restore leaves the audio path alone. A table of damaged or unusual blocks
 * then runs each restore on a 1 MiB-stack thread: a case with no check must leave the state
 * exactly as saved before, and any other case runs its own check.
 */
#include "ProcessorHarness.h"
#include "ProcessorTestAccess.h"
#include "StateBlocks.h"

#include <HostStackThread.h>
#include <SettingIds.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Each call asks the processor for a new block, so two saves can be compared byte for byte.
juce::MemoryBlock save (TarnwellAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (TarnwellAudioProcessor& processor, const juce::MemoryBlock& block)
{
    // The block's size is narrowed to int because setStateInformation takes an int length.
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

juce::uint32 wordAt (const juce::MemoryBlock& block, size_t offset)
{
    // Reads four bytes from `offset` as a little-endian word; the caller must hold at least offset
    // + 4 bytes, and only offset 4, the length word, is used here.
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + offset);
}

// The XML text of a saved block, as written.
juce::String textOf (const juce::MemoryBlock& block)
{
    // Skips the 8 header bytes and takes exactly the length word's count of bytes, so the trailing
    // zero is left out: a 100-byte block carries 91, giving bytes 8 to 98.
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8,
                                   static_cast<int> (wordAt (block, 4)));
}

std::unique_ptr<juce::XmlElement> savedXml (TarnwellAudioProcessor& processor)
{
    // parseXML gives null on text it cannot read, so a caller that dereferences this relies on the
    // save holding well-formed XML.
    return juce::parseXML (textOf (save (processor)));
}

juce::StringArray attributeNames (const juce::XmlElement& element)
{
    // Names come back in the element's stored order, so comparisons against a StringArray also
    // check that order.
    juce::StringArray names;

    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.add (element.getAttributeName (i));

    return names;
}

juce::StringArray childTags (const juce::XmlElement& element)
{
    // Only direct children are listed, in document order.
    juce::StringArray tags;

    for (auto* child : element.getChildIterator())
        tags.add (child->getTagName());

    return tags;
}
} // namespace

TEST (State, FreshInstanceSavesTheExactBlock)
{
    TarnwellAudioProcessor processor;
    const auto block = save (processor);

    // 8 header bytes plus the trailing zero make 9, so anything larger holds some text.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::string (static_cast<const char*> (block.getData()), 4), "VC2!");
    // The length word counts the text alone: the total minus 8 header bytes minus the zero.
    EXPECT_EQ (wordAt (block, 4), block.getSize() - 9);
    EXPECT_EQ (block[block.getSize() - 1], 0);

    const auto text = textOf (block);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    // Neither CR nor LF appears, so the XML is written on a single line.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "parameters");
    // Exactly these two root attributes, in this order, with width first.
    EXPECT_EQ (attributeNames (*xml), juce::StringArray ({"editorWidth", "editorHeight"}));
    EXPECT_EQ (xml->getStringAttribute ("editorWidth"), "480");
    EXPECT_EQ (xml->getStringAttribute ("editorHeight"), "480");

    // Twelve PARAM elements followed by the settings element.
    ASSERT_EQ (xml->getNumChildElements(), 13);

    // One PARAM per parameter, in the framework's order (it keeps them sorted by ID).
    juce::StringArray ids;

    // Only the first 12 children are expected to be PARAMs; the 13th is checked separately below.
    for (int i = 0; i < 12; ++i)
    {
        const auto* param = xml->getChildElement (i);
        SCOPED_TRACE (i);
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_EQ (attributeNames (*param), juce::StringArray ({"id", "value"}));
        const auto id = param->getStringAttribute ("id");
        // On a fresh instance feedback and level sit at 1.0 and every other parameter at 0.0.
        const auto isAmount = id == ParameterIds::feedback || id == ParameterIds::level;
        EXPECT_EQ (param->getDoubleAttribute ("value"), isAmount ? 1.0 : 0.0);
        ids.add (id);
    }

    // Both lists are sorted the same way, so the comparison checks that each ID appears once,
    // whatever order the framework wrote them in.
    ids.sort (false);
    juce::StringArray expectedIds (ParameterIds::all.data(), static_cast<int> (ParameterIds::all.size()));
    expectedIds.sort (false);
    EXPECT_EQ (ids, expectedIds);

    // The settings element is the last child, and on a fresh instance it is empty.
    const auto* settings = xml->getChildElement (12);
    EXPECT_EQ (settings->getTagName(), SettingIds::settings.toString());
    EXPECT_EQ (settings->getNumAttributes(), 0);
    EXPECT_EQ (settings->getNumChildElements(), 0);

    // Saving writes the size into the copy only, never into the live tree.
    EXPECT_FALSE (processor.getValueTreeState().state.hasProperty ("editorWidth"));
}

TEST (State, RoundTripIntoASecondInstance)
{
    ProcessorHarness source;
    source.set (ParameterIds::record, 1.0f);
    source.set (ParameterIds::feedback, 0.25f);
    source.set (ParameterIds::level, 0.75f);
    source.set (ParameterIds::triggerMode, 1.0f);
    source.set (ParameterIds::mixMode, 2.0f);
    // The editor size is written straight into the processor's atomics, skipping any editor.
    source.processor->editorWidth = 640;
    source.processor->editorHeight = 320;
    const auto block = save (*source.processor);

    ProcessorHarness target;
    restore (*target.processor, block);

    EXPECT_EQ (target.get (ParameterIds::record), 1.0f);
    EXPECT_EQ (target.get (ParameterIds::feedback), 0.25f);
    EXPECT_EQ (target.get (ParameterIds::level), 0.75f);
    EXPECT_EQ (target.get (ParameterIds::triggerMode), 1.0f);
    EXPECT_EQ (target.get (ParameterIds::mixMode), 2.0f);
    EXPECT_EQ (target.processor->editorWidth.load(), 640);
    EXPECT_EQ (target.processor->editorHeight.load(), 320);

    // The restored instance saves the identical block, so a restore neither drops nor adds
    // anything the save writes.
    EXPECT_EQ (save (*target.processor), block);

    // A control restored at 1.0 settles its latch without a press.
    target.run (1, 0.5f, -0.25f);
    // After a single sample, engine 0 has recorded no record edge, yet the latch already reads
    // pressed.
    EXPECT_EQ (ProcessorTestAccess::edge (ProcessorTestAccess::engine (*target.processor, 0), Control::record), 0);
    EXPECT_EQ (ProcessorTestAccess::latch (*target.processor, Control::record), ControlState::pressed);
}

TEST (State, RestoreLeavesLoopsLatchesNotesAndMetersAlone)
{
    // Two instances run the same; one of them has its own state restored
    // into it halfway, which must not change a single output sample.
    ProcessorHarness restored;
    ProcessorHarness untouched;

    // Both harnesses go through the same history: 64 idle samples, record on with note 61 at the
    // start of the next block, 300 more samples, then record off under a different input.
    for (auto* harness : {&restored, &untouched})
    {
        harness->run (64, 0.5f, -0.25f);
        harness->set (ParameterIds::record, 1.0f);
        harness->run (64, 0.5f, -0.25f, midiOf ({{juce::MidiMessage::noteOn (1, 61, 1.0f), 0}}));
        harness->run (300, 0.5f, -0.25f);
        harness->set (ParameterIds::record, 0.0f);
        harness->run (64, 0.375f, -0.125f);
    }

    // The instance is restored from its own save, so any change in output can only come from the
    // restore itself.
    restore (*restored.processor, save (*restored.processor));
    // Checked right after the restore and before any more audio, so a restore that reset or
    // touched the meter would show here.
    EXPECT_EQ (restored.processor->meters[1].level.load(), untouched.processor->meters[1].level.load());

    // Twenty 64-sample blocks are compared sample for sample; ASSERT stops at the first mismatch
    // and reports the block, channel and index.
    for (int block = 0; block < 20; ++block)
    {
        const auto& a = restored.run (64, 0.125f, -0.5f);
        const auto& b = untouched.run (64, 0.125f, -0.5f);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ (a.getSample (channel, i), b.getSample (channel, i)) << block << " " << channel << " " << i;
    }
}

namespace
{
// One row of the damaged-state table; `name` becomes the GoogleTest name and must hold only
// letters and digits.
struct StateCase
{
    const char* name;
    std::string block;
    // Null: the block must be ignored. Otherwise checks the restored instance.
    std::function<void (ProcessorHarness&)> check;
};

// Found by GoogleTest through argument-dependent lookup; it prints the name in place of the block,
// which can run to megabytes.
void PrintTo (const StateCase& stateCase, std::ostream* os)
{
    *os << stateCase.name;
}

// Holds no state of its own; every instance takes its case from stateCases().
class DamagedStateTest : public testing::TestWithParam<StateCase>
{
};

// The XML declaration, put in front of only some cases, so that cases without it also test text
// that starts directly at the root.
const std::string paramsPrefix = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// `depth` elements nested inside a "parameters" root, each opened by `open`.
std::string nested (int depth, const std::string& open, const std::string& close)
{
    // With depth 2, "<a>" and "</a>" this gives "<parameters><a><a></a></a></parameters>".
    std::string text = "<parameters>";

    for (int i = 0; i < depth; ++i)
        text += open;

    for (int i = 0; i < depth; ++i)
        text += close;

    return text + "</parameters>";
}

std::string attributesNamed (int count)
{
    std::string text;

    // Each name is distinct (a0, a1, ...), so the text never repeats an attribute: count 2 gives `
    // a0="1" a1="1"`.
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"1\"";

    return text;
}

std::vector<StateCase> stateCases()
{
    // 10000 levels with no root of their own, spliced into cases whose earlier markup decides
    // whether a reader sees them as nesting.
    const auto deepNesting = repeated ("<a>", 10000) + repeated ("</a>", 10000);
    const auto manyAttributes = attributesNamed (100000);
    // A complete, well-formed state, so that the header-damage cases built from it fail on their
    // header alone.
    const std::string valid = paramsPrefix + R"(<parameters editorWidth="700" editorHeight="710"><PARAM id="level" value="0.5"/></parameters>)";

    return {
        {"empty", {}, nullptr},
        {"eightBytes", std::string ("VC2!\x01\0\0\0", 8), nullptr},
        {"wrongMagic", blockOf (valid, 0x21334356), nullptr},
        {"zeroLength", blockOf (valid, stateMagic, 0u), nullptr},
        {"lengthWithTopBitSet", blockOf (valid, stateMagic, 0x80000000u | static_cast<juce::uint32> (valid.size())), nullptr},
        {"lengthBeyondTheData", blockOf (valid).substr (0, 8 + 90), nullptr},
        {"notXml", blockOf ("this is not XML at all"), nullptr},
        {"unclosedRoot", blockOf (R"(<parameters editorWidth="700"><PARAM id="level" value="0.5"/>)"), nullptr},
        {"invalidUtf8", blockOf ("<parameters editorWidth=\"7\xff\xfe\"><\xc0\xaf/></parameters>"), nullptr},
        {"onlySpaces", blockOf ("    "), nullptr},

        // Nested deeply enough to overflow the stack of a recursive XML reader.
        {"nestedTooDeeply", blockOf (nested (200000, "<a>", "</a>")), nullptr},
        {"nestedTooDeeplyBehindQuotedTagEnds", blockOf (nested (200000, R"(<a b="/>" c='/>'>)", "</a>")), nullptr},
        {"nestedTooDeeplyBehindCommentedClosingTags", blockOf (nested (200000, "<a><!-- > </a> -->", "</a>")), nullptr},
        {"nestedWithinReason", blockOf (nested (60, R"(<a b="/>">)", "</a>")), [] (ProcessorHarness& h)
         {
             const auto xml = savedXml (*h.processor);
             int depth = 0;

             // Walks the chain of "a" elements from the root, one level per step, until none is
             // left.
             for (auto* element = xml->getChildByName ("a"); element != nullptr; element = element->getChildByName ("a"))
                 ++depth;

             // All 60 levels survive, so a "/>" inside a quoted value did not end any tag.
             EXPECT_EQ (depth, 60);
         }},

        // Shapes on which the reader and a reading by the rules of XML part
        // ways about where a tag ends, each hiding nesting deep enough to
        // overflow a host's stack.
        {"quoteWhereAnAttributeShouldStart", blockOf ("<parameters><x '>" + deepNesting + "</parameters>"), nullptr},
        {"quoteRightAfterTheTagName", blockOf ("<parameters><x\"" + deepNesting + "\"</parameters>"), nullptr},
        {"attributeWithoutValue", blockOf ("<parameters><x y>" + deepNesting + "</parameters>"), nullptr},
        {"attributeWithUnquotedValue", blockOf ("<parameters><x y=z>" + deepNesting + "</parameters>"), nullptr},
        {"unterminatedValue", blockOf ("<parameters><x y=\"abc>" + deepNesting + "</parameters>"), nullptr},
        {"oddQuotesInTheDeclaration", blockOf ("<?xml version='1.0\" ?><parameters><x '>" + deepNesting + "</parameters>"), nullptr},
        {"unknownEntityHoldingTags", blockOf ("<parameters>&" + repeated ("<a>", 10000) + ";</parameters>"), nullptr},
        {"documentTypeWithANestingEntity", blockOf ("<!DOCTYPE parameters [<!ENTITY e \"" + repeated ("<a>", 10000) + "\">]><parameters>&e;</parameters>"), nullptr},
        {"documentTypeWithARecursiveEntity", blockOf (R"(<!DOCTYPE parameters [<!ENTITY e "&e;x">]><parameters>&e;</parameters>)"), nullptr},
        {"documentTypeWithDoublingEntities", blockOf (R"(<!DOCTYPE parameters [<!ENTITY a "&b;&b;"><!ENTITY b "&c;&c;"><!ENTITY c "xxxxxxxx">]><parameters editorWidth="&a;"/>)"), nullptr},

        // Too large to take in a fraction of a second.
        {"tooManyAttributes", blockOf ("<parameters" + manyAttributes + "/>"), nullptr},
        {"tooManyElements", blockOf ("<parameters>" + repeated ("<a/>", 100000) + "</parameters>"), nullptr},
        {"textTooLong", blockOf ("<parameters editorWidth=\"700\" note=\"" + std::string (1 << 20, 'x') + "\"/>"), nullptr},

        // Markup the reader takes in stride, within a state it restores.
        {"valuesHoldingMarkupQuotesAndEntities", blockOf (paramsPrefix + R"(<parameters editorWidth="700" note="a > b /> 'c' &lt;d&gt; &#233; &quot;e&quot;"><PARAM id="level" value='0.5'/><PARAM id="feedback" value="0.25"/></parameters>)"), [] (ProcessorHarness& h)
         {
             EXPECT_EQ (h.get (ParameterIds::level), 0.5f);
             EXPECT_EQ (h.get (ParameterIds::feedback), 0.25f);
             EXPECT_EQ (h.processor->editorWidth.load(), 700);
             // The note attribute is unknown to the processor, yet it is kept and saved back with
             // each entity turned into the character it names.
             EXPECT_EQ (savedXml (*h.processor)->getStringAttribute ("note"), juce::String (juce::CharPointer_UTF8 ("a > b /> 'c' <d> \xc3\xa9 \"e\"")));
         }},
        {"commentsAndCdataHidingTags", blockOf (R"(<parameters><!-- <a><a> --><![CDATA[<b><b>]]><PARAM id="level" value="0.5"/></parameters>)"), [] (ProcessorHarness& h)
         {
             // The comment and the CDATA content add no elements, so the PARAM after them is still
             // read.
             EXPECT_EQ (h.get (ParameterIds::level), 0.5f);
             // The block holds no width, so the 500 set before the restore stays.
             EXPECT_EQ (h.processor->editorWidth.load(), 500);
         }},
        {"twoChildrenWithOneId", blockOf (R"(<parameters><PARAM id="feedback" value="0.25"/><PARAM id="feedback" value="0.75"/></parameters>)"), [] (ProcessorHarness& h)
         {
             // The parameter state binds the last; its save restores the same.
             EXPECT_EQ (h.get (ParameterIds::feedback), 0.75f);
             // A separate fresh instance reads h's save, which shows that the saved block carries
             // the later value.
             ProcessorHarness reader;
             restore (*reader.processor, save (*h.processor));
             EXPECT_EQ (reader.get (ParameterIds::feedback), 0.75f);
         }},

        {"valueThatIsNotANumber", blockOf (R"(<parameters><PARAM id="level" value="nan"/></parameters>)"), [] (ProcessorHarness& h)
         {
             // Held as it came, written back as it came, and played as 0.
             EXPECT_TRUE (std::isnan (h.get (ParameterIds::level)));
             // The text "nan" is written back exactly as it was read.
             EXPECT_EQ (savedXml (*h.processor)->getChildByAttribute ("id", ParameterIds::level)->getStringAttribute ("value"), "nan");
             const auto& output = h.run (16, 0.5f, -0.25f);
             // After 16 samples, sample 15 on each channel equals that channel's input exactly.
             EXPECT_EQ (output.getSample (0, 15), 0.5f);
             EXPECT_EQ (output.getSample (1, 15), -0.25f);
         }},

        // An instruction inside the root followed by anything but a tag: the
        // framework's own reader never returns from it.
        {"instructionInsideTheRoot", blockOf ("<p><?a?>b</p>"), nullptr},
        {"instructionAfterCommentsInsideTheRoot", blockOf (R"(<parameters> <!-- a --> <?b?> <?c?>text<PARAM id="level" value="0.5"/></parameters>)"), nullptr},
        // An ID the framework's reader would cut short at the zero, and the
        // reader here would not.
        {"idWithAZeroReference", blockOf (R"(<parameters><PARAM id="feed&#0;back" value="0.5"/></parameters>)"), nullptr},

        {"inflatedLengthOfACompleteText", blockOf (valid, stateMagic, 100000u), [] (ProcessorHarness& h)
         {
             // The length is cut to the bytes present, which here still hold the whole text.
             EXPECT_EQ (h.get (ParameterIds::level), 0.5f);
             // 700 comes from the complete text inside the block, not from the value set before
             // the restore.
             EXPECT_EQ (h.processor->editorWidth.load(), 700);
         }},
        {"foreignRootName", blockOf (R"(<state editorWidth="640"><PARAM id="level" value="0.5"/></state>)"), [] (ProcessorHarness& h)
         {
             EXPECT_EQ (h.get (ParameterIds::level), 0.5f);
             EXPECT_EQ (h.get (ParameterIds::feedback), 1.0f); // missing PARAMs go back to their defaults
             EXPECT_EQ (h.processor->editorWidth.load(), 640);
             // The block gives no height, so the 600 set before the restore remains.
             EXPECT_EQ (h.processor->editorHeight.load(), 600);
             const auto xml = savedXml (*h.processor);
             // The save keeps the foreign root tag rather than renaming it to "parameters".
             EXPECT_EQ (xml->getTagName(), "state");
             // The width is replaced and the height added, giving width first and then height.
             EXPECT_EQ (attributeNames (*xml), juce::StringArray ({"editorWidth", "editorHeight"}));
             EXPECT_EQ (xml->getStringAttribute ("editorHeight"), "600");
         }},
        {"noSizeAttributesAndNoSettings", blockOf (R"(<parameters><PARAM id="feedback" value="0.75"/></parameters>)"), [] (ProcessorHarness& h)
         {
             EXPECT_EQ (h.get (ParameterIds::feedback), 0.75f);
             // With no size attributes in the block, both sizes keep their values from before the
             // restore.
             EXPECT_EQ (h.processor->editorWidth.load(), 500);
             EXPECT_EQ (h.processor->editorHeight.load(), 600);
             const auto xml = savedXml (*h.processor);
             // No settings child is added on save when the restored tree has none, so the 12
             // children are the PARAM elements alone.
             EXPECT_EQ (xml->getChildByName (SettingIds::settings.toString()), nullptr);
             EXPECT_EQ (xml->getNumChildElements(), 12);
         }},
        {"heightOnly", blockOf (R"(<parameters editorHeight="333"/>)"), [] (ProcessorHarness& h)
         {
             // Only the attribute present is applied; the width keeps its 500.
             EXPECT_EQ (h.processor->editorWidth.load(), 500);
             EXPECT_EQ (h.processor->editorHeight.load(), 333);
         }},
        {"sizesThatAreNotNumbers", blockOf (R"(<parameters editorWidth="abc" editorHeight="12px"/>)"), [] (ProcessorHarness& h)
         {
             // Each size is read by its leading digits: "abc" has none and gives 0, while "12px"
             // gives 12.
             EXPECT_EQ (h.processor->editorWidth.load(), 0);
             EXPECT_EQ (h.processor->editorHeight.load(), 12);
         }},
        {"sizesOfZeroAndBelow", blockOf (R"(<parameters editorWidth="-5" editorHeight="0"/>)"), [] (ProcessorHarness& h)
         {
             // The sizes are stored as read, with no lower bound applied.
             EXPECT_EQ (h.processor->editorWidth.load(), -5);
             EXPECT_EQ (h.processor->editorHeight.load(), 0);
         }},
        {"extraAttributesAndChildrenSurvive", blockOf (R"(<parameters custom="x" editorHeight="400"><extra a="1"><inner/></extra><PARAM id="level" value="0.25"/><settings recordMidiNote="72"/></parameters>)"), [] (ProcessorHarness& h)
         {
             EXPECT_EQ (h.get (ParameterIds::level), 0.25f);
             const auto xml = savedXml (*h.processor);
             // The unknown attribute and the height keep their places, and the missing width is
             // appended at the end.
             EXPECT_EQ (attributeNames (*xml), juce::StringArray ({"custom", "editorHeight", "editorWidth"}));
             EXPECT_EQ (xml->getStringAttribute ("custom"), "x");
             EXPECT_EQ (xml->getStringAttribute ("editorHeight"), "400");
             EXPECT_EQ (xml->getStringAttribute ("editorWidth"), "500");
             const auto tags = childTags (*xml);
             // The foreign child and the settings element keep their positions from the block.
             EXPECT_EQ (tags[0], "extra");
             EXPECT_EQ (tags[2], "settings");
             EXPECT_NE (xml->getChildByName ("extra")->getChildByName ("inner"), nullptr);
             // The settings element from the block is saved back with its note value unchanged.
             EXPECT_EQ (xml->getChildByName ("settings")->getIntAttribute (SettingIds::recordMidiNote.toString()), 72);
         }},
    };
}
} // namespace

TEST_P (DamagedStateTest, EndsAsDescribedWithoutACrash)
{
    const auto& stateCase = GetParam();

    // A known baseline that differs from a fresh instance, so a restore that resets anything shows
    // up in the checks below.
    ProcessorHarness harness;
    harness.set (ParameterIds::feedback, 0.3f);
    harness.processor->editorWidth = 500;
    harness.processor->editorHeight = 600;
    const auto before = save (*harness.processor);

    // On a stack no larger than a Windows host's main thread has.
    ASSERT_TRUE (runOnHostSizedStack ([&]
                                      { restore (*harness.processor, juce::MemoryBlock (stateCase.block.data(), stateCase.block.size())); }));

    // With no check given, the block must leave everything as it was: a byte-identical save and
    // the same feedback and editor size.
    if (stateCase.check == nullptr)
    {
        EXPECT_EQ (save (*harness.processor), before);
        EXPECT_EQ (harness.get (ParameterIds::feedback), 0.3f);
        EXPECT_EQ (harness.processor->editorWidth.load(), 500);
        EXPECT_EQ (harness.processor->editorHeight.load(), 600);
    }
    else
    {
        // Any case that has a check runs it instead of the unchanged-state test.
        stateCase.check (harness);
    }

    // The instance keeps working either way.
    harness.run (64, 0.5f, -0.25f);
}

// The cases are built once, when the suite is registered, and each test is named after its case.
INSTANTIATE_TEST_SUITE_P (State,
                          DamagedStateTest,
                          testing::ValuesIn (stateCases()),
                          [] (const testing::TestParamInfo<StateCase>& caseInfo)
                          { return std::string (caseInfo.param.name); });

TEST (State, NoteSettingsInAStateDoNotMoveTheTriggerNotes)
{
    ProcessorHarness harness;
    // The block names record and reset notes in its settings but carries no PARAMs.
    const auto block = blockOf (R"(<parameters><settings recordMidiNote="72" resetMidiNote="20"/></parameters>)");
    restore (*harness.processor, juce::MemoryBlock (block.data(), block.size()));
    harness.run (1, 0.5f, -0.25f);

    // Engine 0 is taken once by reference and read again after each run.
    const auto& engine = ProcessorTestAccess::engine (*harness.processor, 0);
    harness.run (1, 0.5f, -0.25f, midiOf ({{juce::MidiMessage::noteOn (1, 72, 1.0f), 0}}));
    // Note 72, the record note the block named, produces no record edge.
    EXPECT_EQ (ProcessorTestAccess::edge (engine, Control::record), 0);
    harness.run (1, 0.5f, -0.25f, midiOf ({{juce::MidiMessage::noteOn (1, 60, 1.0f), 0}}));
    // Note 60 produces a single edge, so the restore left the record trigger note at 60.
    EXPECT_EQ (ProcessorTestAccess::edge (engine, Control::record), 1);
}
