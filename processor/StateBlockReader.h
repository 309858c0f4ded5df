#pragma once

#include "ParameterIds.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads a saved state block (the framework's layout: "VC2!", a length word,
// XML text, a zero byte) into the value tree it holds, or refuses it whole.
//
// The host's bytes never reach the framework's XML reader: that reader
// recurses once per nested element, expands entities from a document type,
// takes some damaged text in ways plain XML never would, and on some of it
// never returns. This reader walks the text once, without recursion, and
// takes only plain, well-formed XML:
// - UTF-8 text of XML characters (no control characters but tab, line feed
//   and carriage return);
// - before the root element, only white space, comments and processing
//   instructions (the XML declaration among them); nothing after the root
//   element is read;
// - names of ASCII letters, digits and "_:.-", not starting with a digit,
//   '-' or '.';
// - distinct name="value" or name='value' attributes, separated by white
//   space, none named "base64:..." (the framework would take its text as
//   binary data);
// - inside elements, text, comments and CDATA sections, which the tree has
//   no place for and drops, but no processing instructions (the framework
//   writes none there, and its own reader never returns from some); closing
//   tags that name the element they close;
// - in values and text, the five named entities and numeric references to
//   XML characters, of at most 12 decimal or 8 hexadecimal digits.
//
// The limits bound what a restore leaves held (the parameter state adds a
// child for each parameter without one, a value to each child it binds, and
// a save adds the editor size to the root) and the most that a save of it
// can write. So a block the plug-in saves is never one it refuses, whatever
// it took in before.
class StateBlockReader
{
public:
    // Far above the plug-in's own state (one root, a dozen parameters and a
    // settings child: about 1 KiB of text and 7 names), yet low enough that
    // the tree, the framework's recursion over it and the names it keeps for
    // the whole process stay small and quick.
    static constexpr size_t maximumTextSize = 256 * 1024; // the text read, and the most its save writes
    static constexpr int maximumElements = 512;
    static constexpr int maximumAttributesPerElement = 32;
    static constexpr int maximumNesting = 64; // the root alone is 1
    static constexpr int maximumNames = 64;   // distinct tag and attribute names

    // The tree the block holds; an invalid tree if the block is refused.
    static juce::ValueTree read (const void* data, int sizeInBytes);

private:
    struct Attribute
    {
        std::string_view name;
        std::string value; // decoded, in UTF-8
    };

    struct Element
    {
        std::string_view tag;
        int parent = -1; // index into elements, -1 for the root
        size_t firstAttribute = 0;
        size_t numAttributes = 0;
    };

    StateBlockReader (const char* text, size_t length);

    bool readDocument();
    bool readStartTag (int parent, int level, bool& isEmptyElement);
    bool readEndTag (const Element& element);
    bool readValue (std::string& value);
    bool readReference (std::string* decoded);
    bool countElement (const Element& element);
    bool countName (std::string_view name);
    bool countParametersWithoutChild();
    bool skipMisc();
    bool skipSection();
    bool readName (std::string_view& name);
    bool skipSpaces();
    bool skipPast (std::string_view terminator);
    bool startsWith (std::string_view prefix) const noexcept;
    bool atEnd() const noexcept { return position == end; }
    juce::ValueTree buildTree() const;

    const char* position;
    const char* end;
    std::vector<Element> elements;
    std::vector<Attribute> attributes;
    std::vector<std::string_view> names;
    size_t writtenSize = 0; // the most a save of what a restore leaves held writes
    std::array<bool, ParameterIds::all.size()> parameterHasChild{};
};
