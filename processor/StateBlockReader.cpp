#include "StateBlockReader.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint32_t xmlMagic = 0x21324356; // "VC2!"

// What the framework's writer adds around the tree, and the most it turns one
// byte of a value into (a quote becomes &quot;).
constexpr size_t declarationSize = 39; // <?xml version="1.0" encoding="UTF-8"?> and a space
constexpr size_t escapeFactor = 6;

// The values the plug-in writes itself: the editor size as an int, a
// parameter as a float. Neither is ever longer than this.
constexpr size_t longestSizeText = 11;  // "-2147483648"
constexpr size_t longestValueText = 32; // a double with up to 20 decimals or an exponent

constexpr std::string_view editorSizeNames[] = {"editorWidth", "editorHeight"};
constexpr std::string_view parameterChildTag = "PARAM";
constexpr std::string_view idName = "id";
constexpr std::string_view valueName = "value";

// The names a save may add to those of the block it restored.
constexpr std::string_view namesASaveAdds[] = {"editorWidth", "editorHeight", "PARAM", "id", "value"};

// An attribute and an element with children, as the writer lays them out.
size_t writtenAttributeSize (size_t nameLength, size_t valueLength) noexcept
{
    return 1 + nameLength + 2 + valueLength + 1;
}

size_t writtenElementSize (size_t tagLength) noexcept
{
    return 1 + tagLength + 1 + 2 + tagLength + 1;
}

// A parameter's value as the parameter state may write it back, counted the
// same way whether the block held the value or not, so that a save never
// counts for more than the block it came from.
size_t writtenParameterValueSize (size_t valueBytes) noexcept
{
    return writtenAttributeSize (valueName.size(), escapeFactor * std::max (valueBytes, longestValueText));
}

std::uint32_t littleEndianWordAt (const unsigned char* bytes) noexcept
{
    return static_cast<std::uint32_t> (bytes[0]) | (static_cast<std::uint32_t> (bytes[1]) << 8) | (static_cast<std::uint32_t> (bytes[2]) << 16) | (static_cast<std::uint32_t> (bytes[3]) << 24);
}

bool isXmlCharacter (std::uint64_t code) noexcept
{
    return code == 0x9 || code == 0xa || code == 0xd || (code >= 0x20 && code <= 0xd7ff) || (code >= 0xe000 && code <= 0xfffd) || (code >= 0x10000 && code <= 0x10ffff);
}

size_t utf8Length (std::uint32_t code) noexcept
{
    return code < 0x80 ? 1 : (code < 0x800 ? 2 : (code < 0x10000 ? 3 : 4));
}

void appendUtf8 (std::string& text, std::uint32_t code)
{
    const auto length = utf8Length (code);

    if (length == 1)
    {
        text += static_cast<char> (code);
        return;
    }

    text += static_cast<char> ((0xf00u >> length) | (code >> (6 * (length - 1))));

    for (auto shift = 6 * (length - 1); shift > 0;)
    {
        shift -= 6;
        text += static_cast<char> (0x80 | ((code >> shift) & 0x3f));
    }
}

// Valid UTF-8 whose characters are all XML characters. On such text every
// ASCII byte is a character of its own, which lets the reader work on bytes.
bool isXmlText (const unsigned char* text, const unsigned char* end) noexcept
{
    while (text < end)
    {
        const auto lead = *text++;
        std::uint32_t code = lead;
        size_t continuations = 0;

        if (lead >= 0xc2 && lead <= 0xdf)
            continuations = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
            continuations = 2;
        else if (lead >= 0xf0 && lead <= 0xf4)
            continuations = 3;
        else if (lead >= 0x80)
            return false;

        if (static_cast<size_t> (end - text) < continuations)
            return false;

        if (continuations > 0)
        {
            code = lead & (0x3fu >> continuations);

            for (size_t i = 0; i < continuations; ++i)
            {
                const auto next = *text++;

                if ((next & 0xc0) != 0x80)
                    return false;

                code = (code << 6) | (next & 0x3fu);
            }

            if (utf8Length (code) != continuations + 1)
                return false;
        }

        if (!isXmlCharacter (code))
            return false;
    }

    return true;
}

bool isSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDecimalDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isHexDigit (char c) noexcept
{
    return isDecimalDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned digitValue (char c) noexcept
{
    return isDecimalDigit (c) ? static_cast<unsigned> (c - '0') : static_cast<unsigned> ((c | 0x20) - 'a' + 10);
}

bool isNameStart (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isNameCharacter (char c) noexcept
{
    return isNameStart (c) || isDecimalDigit (c) || c == '-' || c == '.';
}
} // namespace

juce::ValueTree StateBlockReader::read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto lengthWord = static_cast<std::int32_t> (littleEndianWordAt (bytes + 4));

    if (littleEndianWordAt (bytes) != xmlMagic || lengthWord <= 0)
        return {};

    // The length word, cut to the bytes present; the text ends at its first
    // zero byte, as the framework reads it.
    const auto length = static_cast<size_t> (std::min (lengthWord, sizeInBytes - 8));

    if (length > maximumTextSize)
        return {};

    const auto* text = bytes + 8;
    const auto* zero = static_cast<const unsigned char*> (std::memchr (text, 0, length));
    const auto* textEnd = zero != nullptr ? zero : text + length;

    if (!isXmlText (text, textEnd))
        return {};

    StateBlockReader reader (reinterpret_cast<const char*> (text), static_cast<size_t> (textEnd - text));

    if (!reader.readDocument())
        return {};

    return reader.buildTree();
}

StateBlockReader::StateBlockReader (const char* text, size_t length)
    : position (text)
    , end (text + length)
    , names (std::begin (namesASaveAdds), std::end (namesASaveAdds))
    , writtenSize (declarationSize)
{
}

// The open elements are kept in a list, where a recursive reader would keep
// them on the stack.
bool StateBlockReader::readDocument()
{
    if (!skipMisc() || !startsWith ("<"))
        return false;

    std::vector<int> open;
    auto isEmptyElement = false;

    if (!readStartTag (-1, 1, isEmptyElement))
        return false;

    if (!isEmptyElement)
        open.push_back (0);

    while (!open.empty())
    {
        if (atEnd())
            return false;

        if (*position == '&')
        {
            if (!readReference (nullptr))
                return false;
        }
        else if (*position != '<')
        {
            ++position;
        }
        else if (startsWith ("</"))
        {
            if (!readEndTag (elements[static_cast<size_t> (open.back())]))
                return false;

            open.pop_back();
        }
        else if (startsWith ("<!--") || startsWith ("<![CDATA["))
        {
            if (!skipSection())
                return false;
        }
        else
        {
            const auto index = static_cast<int> (elements.size());

            if (!readStartTag (open.back(), static_cast<int> (open.size()) + 1, isEmptyElement))
                return false;

            if (!isEmptyElement)
                open.push_back (index);
        }
    }

    // The reader stops at the end of the root element.
    return countParametersWithoutChild();
}

bool StateBlockReader::readStartTag (int parent, int level, bool& isEmptyElement)
{
    if (level > maximumNesting || elements.size() == static_cast<size_t> (maximumElements))
        return false;

    ++position; // '<'

    Element element;
    element.parent = parent;
    element.firstAttribute = attributes.size();

    if (!readName (element.tag) || !countName (element.tag))
        return false;

    for (;;)
    {
        const auto spaced = skipSpaces();

        if (startsWith ("/>") || startsWith (">"))
        {
            isEmptyElement = *position == '/';
            position += isEmptyElement ? 2 : 1;
            break;
        }

        if (!spaced || element.numAttributes == static_cast<size_t> (maximumAttributesPerElement))
            return false;

        Attribute attribute;

        // The framework takes a value under such a name as binary data.
        if (!readName (attribute.name) || attribute.name.substr (0, 7) == "base64:")
            return false;

        // A name given twice is read back from its first attribute but saved
        // from its last, which would change what the state means.
        const auto* first = attributes.data() + element.firstAttribute;

        if (std::any_of (first, first + element.numAttributes, [&attribute] (const Attribute& a)
                         { return a.name == attribute.name; }))
            return false;

        if (!countName (attribute.name))
            return false;

        skipSpaces();

        if (!startsWith ("="))
            return false;

        ++position;
        skipSpaces();

        if (!readValue (attribute.value))
            return false;

        attributes.push_back (std::move (attribute));
        ++element.numAttributes;
    }

    elements.push_back (element);
    return countElement (elements.back());
}

bool StateBlockReader::readEndTag (const Element& element)
{
    position += 2; // "</"

    std::string_view name;

    if (!readName (name) || name != element.tag)
        return false;

    skipSpaces();

    if (!startsWith (">"))
        return false;

    ++position;
    return true;
}

bool StateBlockReader::readValue (std::string& value)
{
    if (atEnd() || (*position != '"' && *position != '\''))
        return false;

    const auto quote = *position++;

    while (!atEnd() && *position != quote)
    {
        if (*position == '<')
            return false;

        if (*position == '&')
        {
            if (!readReference (&value))
                return false;
        }
        else
        {
            value += *position++;
        }
    }

    if (atEnd())
        return false;

    ++position;
    return true;
}

// A named entity or a numeric reference to an XML character, appended to
// `decoded` when there is one.
bool StateBlockReader::readReference (std::string* decoded)
{
    ++position; // '&'

    constexpr std::pair<std::string_view, char> named[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};

    for (const auto& [entity, character] : named)
    {
        if (startsWith (entity))
        {
            position += entity.size();

            if (decoded != nullptr)
                *decoded += character;

            return true;
        }
    }

    if (!startsWith ("#"))
        return false;

    ++position;
    const auto isHex = startsWith ("x");

    if (isHex)
        ++position;

    // Within what the framework's reader takes, and short enough for the
    // code to fit.
    const auto maximumDigits = isHex ? 8 : 12;
    std::uint64_t code = 0;
    int digits = 0;

    while (!atEnd() && (isHex ? isHexDigit (*position) : isDecimalDigit (*position)))
    {
        if (++digits > maximumDigits)
            return false;

        code = code * (isHex ? 16u : 10u) + digitValue (*position++);
    }

    if (digits == 0 || !startsWith (";") || !isXmlCharacter (code))
        return false;

    ++position;

    if (decoded != nullptr)
        appendUtf8 (*decoded, static_cast<std::uint32_t> (code));

    return true;
}

// Counts what a restore of the element leaves held and what a save of that
// writes: the root gets the editor size, and the parameter state binds a
// parameter to a child of the root with the parameter's ID and writes its
// value there. Which of several such children it binds is the framework's
// business, so each of them is counted as bound.
bool StateBlockReader::countElement (const Element& element)
{
    const auto isRoot = element.parent < 0;
    const auto* first = attributes.data() + element.firstAttribute;
    const auto* last = first + element.numAttributes;
    const Attribute* value = nullptr;
    auto isParameterChild = false;

    if (element.parent == 0)
    {
        const auto* id = std::find_if (first, last, [] (const Attribute& a)
                                       { return a.name == idName; });

        for (size_t i = 0; i < ParameterIds::all.size() && id != last; ++i)
        {
            if (id->value == ParameterIds::all[i])
                parameterHasChild[i] = isParameterChild = true;
        }
    }

    writtenSize += writtenElementSize (element.tag.size());
    int held = 0;

    for (const auto* attribute = first; attribute != last; ++attribute)
    {
        const auto isEditorSize = isRoot && std::find (std::begin (editorSizeNames), std::end (editorSizeNames), attribute->name) != std::end (editorSizeNames);

        if (isEditorSize)
            continue;

        if (isParameterChild && attribute->name == valueName)
        {
            value = attribute;
            continue;
        }

        writtenSize += writtenAttributeSize (attribute->name.size(), escapeFactor * attribute->value.size());
        ++held;
    }

    if (isRoot)
    {
        for (const auto name : editorSizeNames)
            writtenSize += writtenAttributeSize (name.size(), longestSizeText);

        held += static_cast<int> (std::size (editorSizeNames));
    }

    if (isParameterChild)
    {
        writtenSize += writtenParameterValueSize (value != nullptr ? value->value.size() : 0);
        ++held;
    }

    return held <= maximumAttributesPerElement && writtenSize <= maximumTextSize;
}

bool StateBlockReader::countName (std::string_view name)
{
    if (std::find (names.begin(), names.end(), name) != names.end())
        return true;

    if (names.size() == static_cast<size_t> (maximumNames))
        return false;

    names.push_back (name);
    return true;
}

// The parameter state gives every parameter without a child of its own a
// new one, with its ID and, once written, its value.
bool StateBlockReader::countParametersWithoutChild()
{
    auto held = elements.size();

    for (size_t i = 0; i < ParameterIds::all.size(); ++i)
    {
        if (parameterHasChild[i])
            continue;

        ++held;
        writtenSize += writtenElementSize (parameterChildTag.size()) + writtenAttributeSize (idName.size(), escapeFactor * std::strlen (ParameterIds::all[i])) + writtenParameterValueSize (0);
    }

    return held <= static_cast<size_t> (maximumElements) && writtenSize <= maximumTextSize;
}

// White space, comments and processing instructions, as before the root.
bool StateBlockReader::skipMisc()
{
    for (;;)
    {
        skipSpaces();

        if (!startsWith ("<!--") && !startsWith ("<?"))
            return true;

        if (!skipSection())
            return false;
    }
}

// A comment, instruction or CDATA section: its end is looked for from
// behind its opening, so "<!-->" does not end the comment it opens.
bool StateBlockReader::skipSection()
{
    constexpr std::pair<std::string_view, std::string_view> sections[] = {{"<!--", "-->"}, {"<?", "?>"}, {"<![CDATA[", "]]>"}};

    for (const auto& [opening, closing] : sections)
    {
        if (startsWith (opening))
        {
            position += opening.size();
            return skipPast (closing);
        }
    }

    return false;
}

bool StateBlockReader::readName (std::string_view& name)
{
    const auto* start = position;

    if (atEnd() || !isNameStart (*position))
        return false;

    while (!atEnd() && isNameCharacter (*position))
        ++position;

    name = {start, static_cast<size_t> (position - start)};
    return true;
}

// True if there was any.
bool StateBlockReader::skipSpaces()
{
    const auto* start = position;

    while (!atEnd() && isSpace (*position))
        ++position;

    return position != start;
}

bool StateBlockReader::skipPast (std::string_view terminator)
{
    const std::string_view rest (position, static_cast<size_t> (end - position));
    const auto found = rest.find (terminator);

    if (found == std::string_view::npos)
        return false;

    position += found + terminator.size();
    return true;
}

bool StateBlockReader::startsWith (std::string_view prefix) const noexcept
{
    return static_cast<size_t> (end - position) >= prefix.size() && std::memcmp (position, prefix.data(), prefix.size()) == 0;
}

// Elements come in document order, each after its parent.
juce::ValueTree StateBlockReader::buildTree() const
{
    std::vector<juce::ValueTree> trees;
    trees.reserve (elements.size());

    for (const auto& element : elements)
    {
        juce::ValueTree tree (juce::Identifier (juce::String (element.tag.data(), element.tag.size())));

        for (size_t i = 0; i < element.numAttributes; ++i)
        {
            const auto& attribute = attributes[element.firstAttribute + i];
            tree.setProperty (juce::Identifier (juce::String (attribute.name.data(), attribute.name.size())),
                              juce::String::fromUTF8 (attribute.value.data(), static_cast<int> (attribute.value.size())),
                              nullptr);
        }

        if (element.parent >= 0)
            trees[static_cast<size_t> (element.parent)].appendChild (tree, nullptr);

        trees.push_back (std::move (tree));
    }

    return trees.front();
}
