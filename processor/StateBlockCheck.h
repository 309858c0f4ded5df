#pragma once

#include "ParameterIds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// Decides whether a saved state block may be handed to the framework's XML
// reader and parameter state. The reader recurses once per nested element,
// expands entities from a document type declaration, and trusts every count
// and size it reads, so a damaged or hostile block could overflow the stack
// (a Windows host's main thread has 1 MiB), hang the host or fill its memory.
//
// Rather than guess how the reader takes arbitrary bytes, the check accepts
// only a plain kind of XML, which it walks step for step as the reader does,
// and refuses everything else. That kind is: UTF-8 text; before the root
// only white space, comments and processing instructions; tags made of an
// ASCII name and distinct name="value" or name='value' attributes, none
// holding binary data; in values and text, the five named entities and
// numeric references to characters, with no more digits than the reader
// takes. The reader stops after the root element, and so does the check.
// Inside that kind the check nests elements exactly as the reader does, so
// it never under-counts; outside it, it refuses.
//
// The limits apply to what a restore leaves held, the parameter state's own
// additions included (a child per parameter, its value, the editor size), and
// to the most a save of that can write. So a block the plug-in saves is never
// one it refuses, whatever it took in before. Everything the framework writes
// for our state is of the accepted kind.
class StateBlockCheck
{
public:
    // Far above the one root, a dozen parameters and a settings child (about
    // 1 KiB of text) that we write, yet low enough that the reader's
    // recursion, the value tree it leads to and the names it interns stay
    // small and quick.
    static constexpr size_t maximumTextSize = 256 * 1024; // the text read, and the most its save writes
    static constexpr int maximumElements = 512;
    static constexpr int maximumAttributesPerElement = 32;
    static constexpr int maximumNesting = 64;

    // What the reader builds from an accepted block: its elements (text
    // aside) and the depth of their tree, the root alone being 1.
    struct Shape
    {
        int elements = 0;
        int nesting = 0;
    };

    // The shape of the block's root element when the block is the framework's
    // XML state block ("VC2!", length word, text), its text is of the kind
    // described above and what it leaves held is within the limits; nothing
    // otherwise.
    static std::optional<Shape> shapeOf (const void* data, int sizeInBytes) noexcept;

    static bool isSafeToRead (const void* data, int sizeInBytes) noexcept
    {
        return shapeOf (data, sizeInBytes).has_value();
    }

private:
    // Long enough for any parameter ID.
    using IdText = std::array<char, 32>;

    struct Value
    {
        size_t bytes = 0;   // decoded, in UTF-8
        size_t written = 0; // the most the framework writes for the attribute
        IdText text{};      // the decoded start, for comparing with parameter IDs
    };

    enum class Section
    {
        none,
        skipped,
        unterminated
    };

    StateBlockCheck (const unsigned char* text, size_t length) noexcept;

    bool readDocument() noexcept;
    bool readElement (int openElements, bool& isEmptyElement) noexcept;
    bool readStartTag (int level, bool& isEmptyElement) noexcept;
    bool readQuotedValue (const unsigned char* name, size_t nameLength, Value& value) noexcept;
    std::optional<std::uint32_t> readEntity() noexcept;
    bool addParameterChildren() noexcept;
    bool skipSpacesCommentsAndInstructions() noexcept;
    Section skipSection (bool insideRoot) noexcept; // a comment, instruction or CDATA section starting here
    void skipSpaces() noexcept;
    bool skipPast (const char* terminator) noexcept;
    bool startsWith (const char* prefix) const noexcept;
    bool atEnd() const noexcept { return position == end; }

    const unsigned char* position;
    const unsigned char* end;
    Shape shape;
    int heldElements = 0;   // elements, the parameter children to be added included
    size_t writtenSize = 0; // the most a save of what is held writes
    std::array<bool, ParameterIds::all.size()> parameterHasChild{};
};
