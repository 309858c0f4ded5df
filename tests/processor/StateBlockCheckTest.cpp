/*
 * Runs StateBlockCheck over a table of framed state blocks and holds it to the framework's own
 * reader. Each case pairs a block made by blockOf with the Shape the check should report, or with
 * nothing when the block must be refused. The one parameterised test asks shapeOf and isSafeToRead
 * for the same verdict. For each block taken, it then reads the block with getXmlFromBinary and
 * counts the built tree with the local shapeOf, so the counts of elements and levels the check
 * reports must match the tree the reader really builds. The table runs from ordinary blocks,
 * through each limit and one past it, to malformed text and broken framing.
 */
#include "StateBlocks.h"

#include <StateBlockCheck.h>
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
using Shape = StateBlockCheck::Shape;

// What the framework's reader builds from a block: its elements, text aside,
// and the depth of their tree.
Shape shapeOf (const juce::XmlElement& element, int level = 1)
{
    // Each call counts its own element at its own depth, and the root starts at level 1: a lone
    // root gives {1, 1}, and "<p><q/></p>" gives {2, 2}.
    Shape shape{1, level};

    for (auto* child : element.getChildIterator())
    {
        // The framework's tree holds text as text elements; the check counts only tags, so these
        // are passed over to keep both counts on the same rule.
        if (child->isTextElement())
            continue;

        // A child sits one level deeper; elements add up over the subtree, while nesting keeps
        // only the deepest branch.
        const auto childShape = shapeOf (*child, level + 1);
        shape.elements += childShape.elements;
        shape.nesting = std::max (shape.nesting, childShape.nesting);
    }

    return shape;
}

// One row of the table: the name shown by gtest, the whole framed block passed as it is, and the
// expected shape.
struct CheckCase
{
    const char* name;
    std::string block;
    std::optional<Shape> expected; // nothing: refused
};

// gtest calls this to describe a parameter, so a failure prints the case name instead of the
// block's bytes.
void PrintTo (const CheckCase& checkCase, std::ostream* os)
{
    *os << checkCase.name;
}

// Empty fixture: each instance only reads its CheckCase through GetParam.
class StateBlockCheckTest : public testing::TestWithParam<CheckCase>
{
};

// An XML declaration, put before the root in the rows that model a full saved document.
const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// The inner elements for a tree `depth` levels deep once wrapped in a root: nestedTo (3) gives
// "<a><a></a></a>", and inside "<p>" that makes three levels.
std::string nestedTo (int depth)
{
    return repeated ("<a>", depth - 1) + repeated ("</a>", depth - 1);
}

// `count` distinct attributes, each with its index as value: attributes (2) gives ` a0="0"
// a1="1"`.
std::string attributes (int count)
{
    std::string text;

    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";

    return text;
}

// A document of exactly `size` bytes, most of them in a comment before the root.
std::string textOfSize (size_t size)
{
    const std::string start = "<!--";
    const std::string finish = "--><p/>";
    // `size` must be at least 11, the length of the two ends; textOfSize (20) is "<!--", nine x,
    // then "--><p/>". The limit counts these bytes even though the comment never becomes an
    // element.
    return start + std::string (size - start.size() - finish.size(), 'x') + finish;
}

std::vector<CheckCase> checkCases()
{
    // Taken from the check itself, so the limit rows move with its constants.
    constexpr auto nestingLimit = StateBlockCheck::maximumNesting;
    constexpr auto elementLimit = StateBlockCheck::maximumElements;
    constexpr auto attributeLimit = StateBlockCheck::maximumAttributesPerElement;
    constexpr auto textLimit = StateBlockCheck::maximumTextSize;

    std::string everyParameter;

    // One PARAM child for each id in ParameterIds::all, so a block holding them leaves the plug-in
    // no parameter child to add.
    for (const auto* id : ParameterIds::all)
        everyParameter += "<PARAM id=\"" + std::string (id) + "\" value=\"0.0\"/>";

    // Element arithmetic: "<p>" with elementLimit - 13 children is elementLimit - 12 elements, and
    // the twelve parameter children the plug-in adds bring it to elementLimit; one more child
    // gives elementLimit + 1. Root attributes follow the same count, with the two editor size
    // attributes in place of the twelve children.
    return {
        // What the framework writes, and what a later version reasonably could.
        {"declarationAndEmptyRoot", blockOf (declaration + R"(<p a="1" b='2'/>)"), Shape{1, 1}},
        {"valuesHoldingMarkupAndQuotes", blockOf (R"(<p v="a > b /> c 'q' &lt;&gt;&amp;&quot;&apos;" w='say "hi" />'/>)"), Shape{1, 1}},
        {"namedEntitiesInAnyCase", blockOf (R"(<p v="&AMP;&Lt;&gT;&Quot;"/>)"), Shape{1, 1}},
        {"numericReferences", blockOf (R"(<p v="&#65;&#x41;&#X4a;&#0;&#1114111;&#x10FFFF;&#000000000065;"/>)"), Shape{1, 1}},
        {"spacesAroundEqualsAndNoneBetweenAttributes", blockOf ("<p a = \"1\"b\t=\n'2' />"), Shape{1, 1}},
        {"commentsAndInstructionsBeforeTheRoot", blockOf (" <!-- <a><a> --> <?pi <a> ?>\n<?xml version='1.0\"?><p/>"), Shape{1, 1}},
        {"textCdataCommentsAndInstructionsInside", blockOf (R"(<p>text &amp; more<![CDATA[<a><b>]]><!-- <c> --><?pi <d>?><q/></p>)"), Shape{2, 2}},
        {"commentThatLooksClosedAtOnce", blockOf ("<p><!--> <a> --><q/></p>"), Shape{2, 2}},
        {"closingTagTakesAnythingUpToItsFirstBracket", blockOf (R"(<p><q></q x='>'></p>)"), Shape{2, 2}},
        {"closingTagNameIsNotCompared", blockOf ("<p><q></x></y>"), Shape{2, 2}},
        {"whateverFollowsTheRootIsNotRead", blockOf ("<p/><<<a '\" &bad; <!DOCTYPE"), Shape{1, 1}},
        {"zeroByteEndsTheText", blockOf (std::string ("<p/>\0<a '", 9)), Shape{1, 1}},
        {"twelveParametersAndSettings", blockOf (declaration + "<parameters editorWidth=\"480\" editorHeight=\"480\">" + everyParameter + "<settings/></parameters>"), Shape{14, 2}},

        // The limits, and one past each. The plug-in adds a child for each of
        // its twelve parameters that has none, and the editor size to the root.
        {"nestedToTheLimit", blockOf ("<p>" + nestedTo (nestingLimit) + "</p>"), Shape{nestingLimit, nestingLimit}},
        {"nestedPastTheLimit", blockOf ("<p>" + nestedTo (nestingLimit + 1) + "</p>"), {}},
        {"emptyElementPastTheNestingLimit", blockOf ("<p>" + repeated ("<a>", nestingLimit - 1) + "<b/>" + repeated ("</a>", nestingLimit - 1) + "</p>"), {}},
        {"elementsToTheLimit", blockOf ("<p>" + repeated ("<a/>", elementLimit - 13) + "</p>"), Shape{elementLimit - 12, 2}},
        {"elementsPastTheLimit", blockOf ("<p>" + repeated ("<a/>", elementLimit - 12) + "</p>"), {}},
        {"elementsToTheLimitWithEveryParameter", blockOf ("<p>" + repeated ("<a/>", elementLimit - 13) + everyParameter + "</p>"), Shape{elementLimit, 2}},
        {"attributesToTheLimit", blockOf ("<p><a" + attributes (attributeLimit) + "/></p>"), Shape{2, 2}},
        {"attributesPastTheLimit", blockOf ("<p><a" + attributes (attributeLimit + 1) + "/></p>"), {}},
        {"rootAttributesToTheLimit", blockOf ("<p" + attributes (attributeLimit - 2) + "/>"), Shape{1, 1}},
        {"rootAttributesPastTheLimit", blockOf ("<p" + attributes (attributeLimit - 1) + "/>"), {}},
        {"rootAttributesToTheLimitWithTheEditorSize", blockOf ("<p" + attributes (attributeLimit - 2) + R"( editorWidth="1" editorHeight="2"/>)"), Shape{1, 1}},
        {"textToTheLimit", blockOf (textOfSize (textLimit)), Shape{1, 1}},
        {"textPastTheLimit", blockOf (textOfSize (textLimit + 1)), {}},
        {"lengthWordPastTheLimit", blockOf ("<p/>", stateMagic, textLimit + 1), Shape{1, 1}},
        {"lengthWordAndBytesPastTheLimit", blockOf ("<p/>" + std::string (textLimit, ' '), stateMagic, textLimit + 5), {}},
        {"valueTooLongToSaveWithinTheLimit", blockOf ("<p v=\"" + std::string (textLimit / 6, 'x') + "\"/>"), {}},
        {"attributeNamedTwice", blockOf (R"(<p a="1" b="2" a="3"/>)"), {}},
        {"parameterChildWithTwoIds", blockOf (R"(<p><PARAM id="mixMode" value="2" id="overdub"/></p>)"), {}},
        {"binaryValue", blockOf (R"(<p base64:x="-1.AAAA"/>)"), {}},

        // Where the reader and a reading by the rules of XML part ways.
        {"quoteRightAfterTheTagName", blockOf ("<p\"><a><a></a></a></p>"), {}},
        {"quoteWhereAnAttributeShouldStart", blockOf ("<p><x '><a><a></a></a></x></p>"), {}},
        {"attributeWithoutValue", blockOf ("<p x><a></a></p>"), {}},
        {"attributeWithUnquotedValue", blockOf ("<p x=1><a></a></p>"), {}},
        {"unterminatedValue", blockOf ("<p x=\"abc><a></a></p>"), {}},
        {"spaceBeforeTheTagName", blockOf ("< p/>"), {}},
        {"slashNotClosingTheTag", blockOf ("<p / >"), {}},
        {"commentInsideATag", blockOf ("<p <!-- x --> a=\"1\"/>"), {}},
        {"localeWhiteSpaceInsideATag", blockOf ("<p\x1c"
                                                "a=\"1\"/>"),
         {}},
        {"nameBeyondAscii", blockOf ("<p\xc3\xa9/>"), {}},
        {"documentTypeWithEntities", blockOf (R"(<!DOCTYPE p [<!ENTITY e "<a><a>">]><p>&e;</p>)"), {}},
        {"recursiveEntity", blockOf (R"(<!DOCTYPE p [<!ENTITY e "&e;">]><p>&e;</p>)"), {}},
        {"unknownEntity", blockOf ("<p>&e;</p>"), {}},
        {"unknownEntityHoldingTags", blockOf ("<p>&<a><a><a>;</p>"), {}},
        {"unknownEntityInAValueReachingPastItsQuote", blockOf (R"(<p a="&x" b="<a>;"/>)"), {}},
        {"ampersandAlone", blockOf ("<p>a & b</p>"), {}},
        {"emptyReference", blockOf ("<p>&#;&#x;</p>"), {}},
        {"referenceWithTooManyDigits", blockOf ("<p>&#0000000000065;</p>"), {}},
        {"referenceWithTooManyHexDigits", blockOf ("<p>&#x000000041;</p>"), {}},
        {"referenceToNoCharacter", blockOf ("<p>&#x110000;</p>"), {}},
        {"referenceToASurrogate", blockOf ("<p>&#xD800;</p>"), {}},
        {"referenceWithoutSemicolon", blockOf ("<p>&#65</p>"), {}},
        {"markupDeclarationInside", blockOf ("<p><!x></p>"), {}},
        {"cdataBeforeTheRoot", blockOf ("<![CDATA[x]]><p/>"), {}},

        // Unfinished or missing things.
        {"noRoot", blockOf ("just text"), {}},
        {"onlySpaces", blockOf ("   "), {}},
        {"rootNotClosed", blockOf ("<p><q/>"), {}},
        {"closingTagWithoutBracket", blockOf ("<p></p"), {}},
        {"unterminatedComment", blockOf ("<p><!-- </p>"), {}},
        {"unterminatedCdata", blockOf ("<p><![CDATA[ </p>"), {}},
        {"unterminatedInstruction", blockOf ("<p><? </p>"), {}},
        {"unterminatedDeclaration", blockOf ("<?xml <p/>"), {}},
        {"zeroByteInsideTheRoot", blockOf (std::string ("<p>\0</p>", 8)), {}},

        // Text that is not UTF-8.
        {"loneContinuationByte", blockOf ("<p v=\"\x80\"/>"), {}},
        {"sequenceCutByTheEnd", blockOf ("<p/>\xe2\x82", stateMagic).substr (0, 8 + 6), {}},
        {"overlongEncoding", blockOf ("<p v=\"\xc0\xaf\"/>"), {}},
        {"encodedSurrogate", blockOf ("<p v=\"\xed\xa0\x80\"/>"), {}},
        {"pastTheLastCharacter", blockOf ("<p v=\"\xf4\x90\x80\x80\"/>"), {}},
        {"fourByteCharacter", blockOf ("<p v=\"\xf0\x9f\x8e\xb9 \xc3\xa9\"/>"), Shape{1, 1}},

        // The framing.
        {"eightBytes", std::string ("VC2!\x01\0\0\0", 8), {}},
        {"wrongMagic", blockOf ("<p/>", 0x21334356), {}},
        {"zeroLength", blockOf ("<p/>", stateMagic, 0u), {}},
        {"negativeLength", blockOf ("<p/>", stateMagic, 0xfffffffcu), {}},
    };
}
} // namespace

TEST_P (StateBlockCheckTest, AcceptsExactlyWhatTheReaderReadsSafely)
{
    const auto& checkCase = GetParam();
    // Both calls take the size as int.
    const auto size = static_cast<int> (checkCase.block.size());
    const auto shape = StateBlockCheck::shapeOf (checkCase.block.data(), size);

    // ASSERT ends the test on a wrong verdict, so `expected` is only dereferenced below when both
    // sides hold a shape.
    ASSERT_EQ (shape.has_value(), checkCase.expected.has_value());
    // isSafeToRead must give the same verdict as shapeOf for every row.
    EXPECT_EQ (StateBlockCheck::isSafeToRead (checkCase.block.data(), size), shape.has_value());

    if (!shape.has_value())
        return;

    EXPECT_EQ (shape->elements, checkCase.expected->elements);
    EXPECT_EQ (shape->nesting, checkCase.expected->nesting);

    // The reader builds just what the check counted.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (checkCase.block.data(), size);
    // A block the check takes must give a tree; null here means the check took a block the reader
    // rejects.
    ASSERT_NE (xml, nullptr);
    // The local shapeOf counts by the same rule as the table's shapes, so equal numbers mean the
    // check counted what was built.
    const auto built = shapeOf (*xml);
    EXPECT_EQ (built.elements, shape->elements);
    EXPECT_EQ (built.nesting, shape->nesting);
}

// The generator turns each case's name into the test name, so the names must stay unique and made
// only of letters, digits or underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P (StateBlockCheck,
                          StateBlockCheckTest,
                          testing::ValuesIn (checkCases()),
                          [] (const testing::TestParamInfo<CheckCase>& caseInfo)
                          { return std::string (caseInfo.param.name); });
