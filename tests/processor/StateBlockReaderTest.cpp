/*
 * Tests StateBlockReader::read against a table of framed state blocks, each marked taken or
 * refused. For every block taken, the tree read is compared as XML text with the tree the
 * framework builds from the same block through getXmlFromBinary and ValueTree::fromXml. The reader
 * must therefore keep each element, each attribute with its value, and their order, just as the
 * framework would. This table is stricter than the one for StateBlockCheck: it refuses, among
 * others, named entities in upper case, "&#X", closing tags of another name, raw control
 * characters and instructions inside elements. A last test checks that references decode to the
 * characters they stand for.
 */
#include "StateBlocks.h"

#include <StateBlockReader.h>
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// The test sees only whether the returned tree is valid, so each row states just that.
enum class Result
{
    taken,
    refused
};

// One row: the name shown by gtest, the whole framed block passed as it is, and the verdict.
struct ReadCase
{
    const char* name;
    std::string block;
    Result result;
};

// Prints the case name for gtest instead of the block's bytes.
void PrintTo (const ReadCase& readCase, std::ostream* os)
{
    *os << readCase.name;
}

// Empty fixture: each instance only reads its ReadCase through GetParam.
class StateBlockReaderTest : public testing::TestWithParam<ReadCase>
{
};

// An XML declaration, put before the root in the rows that model a full saved document.
const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// nestedTo (3) gives "<a><a></a></a>", three levels once inside "<p>".
std::string nestedTo (int depth)
{
    return repeated ("<a>", depth - 1) + repeated ("</a>", depth - 1);
}

// `count` distinct attributes named `prefix` plus index, valued by index: attributes (2) gives `
// a0="0" a1="1"`.
std::string attributes (int count, const std::string& prefix = "a")
{
    std::string text;

    for (int i = 0; i < count; ++i)
        text += " " + prefix + std::to_string (i) + "=\"" + std::to_string (i) + "\"";

    return text;
}

// A root "p" with children "e" that bring `count` attribute names between
// them: count + 2 names, and the five a save may add.
std::string withNames (int count)
{
    std::string text = "<p>";

    // withNames (45) makes three "e" children holding 20, 20 and 5 names, n0 to n44; with "p" and
    // "e" that is 47 distinct names before a save adds its five.
    for (int name = 0; name < count;)
    {
        text += "<e";

        // Both counters move together, so the last child takes only the names still owed and none
        // is written twice.
        for (int i = 0; i < 20 && name < count; ++i, ++name)
            text += " n" + std::to_string (name) + "=\"\"";

        text += "/>";
    }

    return text + "</p>";
}

// A document of exactly `size` bytes, most of them in a comment before the root.
std::string textOfSize (size_t size)
{
    const std::string start = "<!--";
    const std::string finish = "--><p/>";
    // `size` must be at least 11, the two ends together; textOfSize (20) is "<!--", nine x, then
    // "--><p/>".
    return start + std::string (size - start.size() - finish.size(), 'x') + finish;
}

std::vector<ReadCase> readCases()
{
    // Taken from the reader itself, so the limit rows move with its constants.
    constexpr auto nestingLimit = StateBlockReader::maximumNesting;
    constexpr auto elementLimit = StateBlockReader::maximumElements;
    constexpr auto attributeLimit = StateBlockReader::maximumAttributesPerElement;
    constexpr auto textLimit = StateBlockReader::maximumTextSize;
    // A limit on distinct attribute and element names over the whole block, apart from the
    // per-element limits.
    constexpr auto nameLimit = StateBlockReader::maximumNames;

    std::string everyParameter;

    // One PARAM child for each id in ParameterIds::all, so a block holding them leaves the plug-in
    // no parameter child to add.
    for (const auto* id : ParameterIds::all)
        everyParameter += "<PARAM id=\"" + std::string (id) + "\" value=\"0.0\"/>";

    // Short aliases keep each row on one line.
    const auto taken = Result::taken;
    const auto refused = Result::refused;

    // namesToTheLimit passes nameLimit - 7 to withNames, which with "p", "e" and the five a save
    // adds makes nameLimit; one more name refuses it. A PARAM child holds its id and
    // attributeLimit - 2 others, one fewer than a plain child may hold, and one more is refused.
    // lengthWordPastTheLimit shows that a length word past the limit alone does not refuse a
    // block.
    return {
        // What the framework writes, and what a later version reasonably could.
        {"declarationAndEmptyRoot", blockOf (declaration + R"(<p a="1" b='2'/>)"), taken},
        {"twelveParametersAndSettings", blockOf (declaration + "<parameters editorWidth=\"480\" editorHeight=\"480\">" + everyParameter + "<settings/></parameters>"), taken},
        {"valuesHoldingMarkupAndQuotes", blockOf (R"(<p v="a > b /> c 'q' &lt;&gt;&amp;&quot;&apos;" w='say "hi" />'/>)"), taken},
        {"numericReferences", blockOf (R"(<p v="&#65;&#x41;&#x4a;&#xe9;&#1114111;&#x10FFFF;&#000000000065;&#9;&#10;&#13;"/>)"), taken},
        {"rawTabsAndLineEndsInAValue", blockOf ("<p v=\"a\tb\r\nc\"/>"), taken},
        {"spacesAroundEqualsAndBeforeTheEnd", blockOf ("<p a = \"1\"\tb\t=\n'2' />"), taken},
        {"commentsAndInstructionsBeforeTheRoot", blockOf (" <!-- <a><a> --> <?pi <a> ?>\n<?xml version='1.0\"?><p/>"), taken},
        {"textCdataAndCommentsInside", blockOf (R"(<p>text &amp; more<![CDATA[<a><b>]]><!-- <c> --> <q/></p>)"), taken},
        {"commentThatLooksClosedAtOnce", blockOf ("<p><!--> <a> --><q/></p>"), taken},
        {"closingTagsWithSpaces", blockOf ("<p><q></q ></p\n>"), taken},
        {"twoChildrenWithOneParameterId", blockOf (R"(<p><PARAM id="feedback" value="0.25"/><PARAM id="feedback" value="0.75"/></p>)"), taken},
        {"whateverFollowsTheRootIsNotRead", blockOf ("<p/><<<a '\" &bad; <!DOCTYPE"), taken},
        {"zeroByteEndsTheText", blockOf (std::string ("<p/>\0<a '", 9)), taken},
        {"fourByteCharacter", blockOf ("<p v=\"\xf0\x9f\x8e\xb9 \xc3\xa9\"/>"), taken},

        // The limits, and one past each. The plug-in adds a child for each of
        // its twelve parameters that has none, and the editor size to the root.
        {"nestedToTheLimit", blockOf ("<p>" + nestedTo (nestingLimit) + "</p>"), taken},
        {"nestedPastTheLimit", blockOf ("<p>" + nestedTo (nestingLimit + 1) + "</p>"), refused},
        {"emptyElementPastTheNestingLimit", blockOf ("<p>" + repeated ("<a>", nestingLimit - 1) + "<b/>" + repeated ("</a>", nestingLimit - 1) + "</p>"), refused},
        {"elementsToTheLimit", blockOf ("<p>" + repeated ("<a/>", elementLimit - 13) + "</p>"), taken},
        {"elementsPastTheLimit", blockOf ("<p>" + repeated ("<a/>", elementLimit - 12) + "</p>"), refused},
        {"elementsToTheLimitWithEveryParameter", blockOf ("<p>" + repeated ("<a/>", elementLimit - 13) + everyParameter + "</p>"), taken},
        {"attributesToTheLimit", blockOf ("<p><a" + attributes (attributeLimit) + "/></p>"), taken},
        {"attributesPastTheLimit", blockOf ("<p><a" + attributes (attributeLimit + 1) + "/></p>"), refused},
        {"rootAttributesToTheLimit", blockOf ("<p" + attributes (attributeLimit - 2) + "/>"), taken},
        {"rootAttributesPastTheLimit", blockOf ("<p" + attributes (attributeLimit - 1) + "/>"), refused},
        {"rootAttributesToTheLimitWithTheEditorSize", blockOf ("<p" + attributes (attributeLimit - 2) + R"( editorWidth="1" editorHeight="2"/>)"), taken},
        {"parameterChildAttributesToTheLimit", blockOf ("<p><PARAM id=\"level\"" + attributes (attributeLimit - 2) + "/></p>"), taken},
        {"parameterChildAttributesPastTheLimit", blockOf ("<p><PARAM id=\"level\"" + attributes (attributeLimit - 1) + "/></p>"), refused},
        {"namesToTheLimit", blockOf (withNames (nameLimit - 7)), taken},
        {"namesPastTheLimit", blockOf (withNames (nameLimit - 6)), refused},
        {"textToTheLimit", blockOf (textOfSize (textLimit)), taken},
        {"textPastTheLimit", blockOf (textOfSize (textLimit + 1)), refused},
        {"lengthWordPastTheLimit", blockOf ("<p/>", stateMagic, textLimit + 1), taken},
        {"lengthWordAndBytesPastTheLimit", blockOf ("<p/>" + std::string (textLimit, ' '), stateMagic, textLimit + 5), refused},
        {"valueTooLongToSaveWithinTheLimit", blockOf ("<p v=\"" + std::string (textLimit / 6, 'x') + "\"/>"), refused},

        // Refused: what the framework treats as something other than text.
        {"attributeNamedTwice", blockOf (R"(<p a="1" b="2" a="3"/>)"), refused},
        {"parameterChildWithTwoIds", blockOf (R"(<p><PARAM id="mixMode" value="2" id="overdub"/></p>)"), refused},
        {"binaryValue", blockOf (R"(<p base64:x="-1.AAAA"/>)"), refused},

        // Refused: not well-formed, or not of the plain kind.
        {"quoteRightAfterTheTagName", blockOf ("<p\"><a><a></a></a></p>"), refused},
        {"quoteWhereAnAttributeShouldStart", blockOf ("<p><x '><a><a></a></a></x></p>"), refused},
        {"attributeWithoutValue", blockOf ("<p x><a></a></p>"), refused},
        {"attributeWithUnquotedValue", blockOf ("<p x=1><a></a></p>"), refused},
        {"noSpaceBetweenAttributes", blockOf (R"(<p a="1"b="2"/>)"), refused},
        {"unterminatedValue", blockOf ("<p x=\"abc><a></a></p>"), refused},
        {"tagOpenerInAValue", blockOf (R"(<p v="a<b"/>)"), refused},
        {"spaceBeforeTheTagName", blockOf ("< p/>"), refused},
        {"slashNotClosingTheTag", blockOf ("<p / >"), refused},
        {"commentInsideATag", blockOf ("<p <!-- x --> a=\"1\"/>"), refused},
        {"nameStartingWithADigit", blockOf ("<1p/>"), refused},
        {"nameBeyondAscii", blockOf ("<p\xc3\xa9/>"), refused},
        {"closingTagOfAnotherName", blockOf ("<p><q></x></p>"), refused},
        {"closingTagWithAnAttribute", blockOf ("<p><q></q x='>'></p>"), refused},
        {"documentTypeWithEntities", blockOf (R"(<!DOCTYPE p [<!ENTITY e "<a><a>">]><p>&e;</p>)"), refused},
        {"recursiveEntity", blockOf (R"(<!DOCTYPE p [<!ENTITY e "&e;">]><p>&e;</p>)"), refused},
        {"unknownEntity", blockOf ("<p>&e;</p>"), refused},
        {"unknownEntityHoldingTags", blockOf ("<p>&<a><a><a>;</p>"), refused},
        {"unknownEntityInAValueReachingPastItsQuote", blockOf (R"(<p a="&x" b="<a>;"/>)"), refused},
        {"namedEntityInUpperCase", blockOf (R"(<p v="&AMP;"/>)"), refused},
        {"ampersandAlone", blockOf ("<p>a & b</p>"), refused},
        {"emptyReference", blockOf ("<p>&#;&#x;</p>"), refused},
        {"referenceWithTooManyDigits", blockOf ("<p>&#0000000000065;</p>"), refused},
        {"referenceWithTooManyHexDigits", blockOf ("<p>&#x000000041;</p>"), refused},
        {"referenceWithUpperCaseX", blockOf ("<p>&#X41;</p>"), refused},
        {"referenceToZero", blockOf (R"(<p><PARAM id="record&#0;x"/></p>)"), refused},
        {"referenceToAControlCharacter", blockOf ("<p v=\"&#1;\"/>"), refused},
        {"referenceToNoCharacter", blockOf ("<p>&#x110000;</p>"), refused},
        {"referenceToASurrogate", blockOf ("<p>&#xD800;</p>"), refused},
        {"referenceToANonCharacter", blockOf ("<p>&#xFFFE;</p>"), refused},
        {"referenceWithoutSemicolon", blockOf ("<p>&#65</p>"), refused},
        {"markupDeclarationInside", blockOf ("<p><!x></p>"), refused},
        // The framework's reader never returns from an instruction inside an
        // element that is followed by anything but a tag.
        {"instructionInside", blockOf ("<p><?a?><q/></p>"), refused},
        {"instructionInsideFollowedByText", blockOf ("<p> <!-- c --> <?a?>b</p>"), refused},
        {"cdataBeforeTheRoot", blockOf ("<![CDATA[x]]><p/>"), refused},
        {"controlCharacterInAValue", blockOf ("<p v=\"\x01\"/>"), refused},
        {"controlCharacterInText", blockOf ("<p>\x1f</p>"), refused},
        {"localeWhiteSpaceInsideATag", blockOf ("<p\x1c"
                                                "a=\"1\"/>"),
         refused},

        // Unfinished or missing things.
        {"noRoot", blockOf ("just text"), refused},
        {"onlySpaces", blockOf ("   "), refused},
        {"rootNotClosed", blockOf ("<p><q/>"), refused},
        {"closingTagWithoutBracket", blockOf ("<p></p"), refused},
        {"unterminatedComment", blockOf ("<p><!-- </p>"), refused},
        {"unterminatedCdata", blockOf ("<p><![CDATA[ </p>"), refused},
        {"unterminatedInstruction", blockOf ("<p><? </p>"), refused},
        {"unterminatedDeclaration", blockOf ("<?xml <p/>"), refused},
        {"zeroByteInsideTheRoot", blockOf (std::string ("<p>\0</p>", 8)), refused},

        // Text that is not UTF-8.
        {"loneContinuationByte", blockOf ("<p v=\"\x80\"/>"), refused},
        {"sequenceCutByTheEnd", blockOf ("<p/>\xe2\x82", stateMagic).substr (0, 8 + 6), refused},
        {"overlongEncoding", blockOf ("<p v=\"\xc0\xaf\"/>"), refused},
        {"encodedSurrogate", blockOf ("<p v=\"\xed\xa0\x80\"/>"), refused},
        {"pastTheLastCharacter", blockOf ("<p v=\"\xf4\x90\x80\x80\"/>"), refused},

        // The framing.
        {"eightBytes", std::string ("VC2!\x01\0\0\0", 8), refused},
        {"wrongMagic", blockOf ("<p/>", 0x21334356), refused},
        {"zeroLength", blockOf ("<p/>", stateMagic, 0u), refused},
        {"negativeLength", blockOf ("<p/>", stateMagic, 0xfffffffcu), refused},
    };
}

} // namespace

TEST_P (StateBlockReaderTest, TakesPlainXmlAsTheFrameworkReadsIt)
{
    const auto& readCase = GetParam();
    // read gets the whole block, framing included, with its size as int.
    const auto tree = StateBlockReader::read (readCase.block.data(), static_cast<int> (readCase.block.size()));

    // ASSERT ends the test on a wrong verdict; a refused block leaves nothing to compare.
    ASSERT_EQ (tree.isValid(), readCase.result == Result::taken);

    if (!tree.isValid())
        return;

    // The tree the framework's own reader builds from the same block,
    // compared as text so that the order of attributes counts too.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (readCase.block.data(), static_cast<int> (readCase.block.size()));
    // Each block the reader takes must also be one the framework reads.
    ASSERT_NE (xml, nullptr);
    // fromXml builds the framework's tree the way a restore would, so both sides are ValueTrees
    // printed by the same toXmlString.
    EXPECT_EQ (tree.toXmlString(), juce::ValueTree::fromXml (*xml).toXmlString());
}

// The generator turns each case's name into the test name, so the names must stay unique and made
// only of letters, digits or underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P (StateBlockReader,
                          StateBlockReaderTest,
                          testing::ValuesIn (readCases()),
                          [] (const testing::TestParamInfo<ReadCase>& caseInfo)
                          { return std::string (caseInfo.param.name); });

// Decoded values reach the tree as the characters they stand for.
TEST (StateBlockReader, DecodesValuesToTheirCharacters)
{
    // Each reference has a different width: &lt; and &apos; are named, &#xe9; takes two UTF-8
    // bytes, &#8364; three written in decimal, &#x1F3B9; four; `w` holds a raw double quote inside
    // single quotes.
    const auto block = blockOf (R"(<p v="&lt;&#xe9;&#8364;&#x1F3B9;&apos;" w='"'/>)");
    const auto tree = StateBlockReader::read (block.data(), static_cast<int> (block.size()));
    ASSERT_TRUE (tree.isValid());
    // The expected text is built from UTF-8 bytes, so the comparison is of decoded characters, not
    // of the escaped form.
    EXPECT_EQ (tree.getProperty ("v").toString(), juce::String (juce::CharPointer_UTF8 ("<\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9'")));
    // A quote of the other kind needs no reference inside a value and reaches the tree unchanged.
    EXPECT_EQ (tree.getProperty ("w").toString(), "\"");
}
