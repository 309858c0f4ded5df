#include "StateBlockCheck.h"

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

constexpr const char* editorSizeNames[] = {"editorWidth", "editorHeight"};
constexpr const char* parameterChildTag = "PARAM";
constexpr const char* idName = "id";
constexpr const char* valueName = "value";

// A name="value" attribute as the writer lays it out.
size_t writtenAttributeSize (size_t nameLength, size_t valueLength) noexcept
{
    return 1 + nameLength + 2 + valueLength + 1;
}

// An element's tags, as the writer lays them out when it has children.
size_t writtenElementSize (size_t tagLength) noexcept
{
    return 1 + tagLength + 1 + 2 + tagLength + 1;
}

// A parameter's value as the parameter state writes it, counted the way the
// check counts every value, so that a save never counts for more than the
// block it came from.
size_t writtenParameterValueSize() noexcept
{
    return writtenAttributeSize (std::strlen (valueName), escapeFactor * longestValueText);
}

std::uint32_t littleEndianWordAt (const unsigned char* bytes) noexcept
{
    return static_cast<std::uint32_t> (bytes[0]) | (static_cast<std::uint32_t> (bytes[1]) << 8) | (static_cast<std::uint32_t> (bytes[2]) << 16) | (static_cast<std::uint32_t> (bytes[3]) << 24);
}

bool isCharacter (std::uint64_t code) noexcept
{
    return code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
}

size_t utf8Length (std::uint32_t code) noexcept
{
    return code < 0x80 ? 1 : (code < 0x800 ? 2 : (code < 0x10000 ? 3 : 4));
}

// The reader decodes UTF-8 without looking where the text ends, so an
// unfinished sequence would take it past the block. On valid UTF-8 every
// ASCII byte is a character of its own, which lets the check work on bytes.
bool isValidUtf8 (const unsigned char* text, const unsigned char* end) noexcept
{
    while (text < end)
    {
        const auto lead = *text++;

        if (lead < 0x80)
            continue;

        int continuations = 0;

        if (lead >= 0xc2 && lead <= 0xdf)
            continuations = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
            continuations = 2;
        else if (lead >= 0xf0 && lead <= 0xf4)
            continuations = 3;
        else
            return false;

        if (end - text < continuations)
            return false;

        auto code = static_cast<std::uint32_t> (lead) & (0x3fu >> continuations);

        for (int i = 0; i < continuations; ++i)
        {
            const auto next = *text++;

            if ((next & 0xc0) != 0x80)
                return false;

            code = (code << 6) | (next & 0x3fu);
        }

        if (utf8Length (code) != static_cast<size_t> (continuations) + 1 || !isCharacter (code))
            return false;
    }

    return true;
}

// The reader's white space, as far as it agrees in every locale.
bool isSpace (unsigned char c) noexcept
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The ASCII characters the reader takes into element and attribute names.
bool isNameCharacter (unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
}

bool isDecimalDigit (unsigned char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isHexDigit (unsigned char c) noexcept
{
    return isDecimalDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned char lowerCase (unsigned char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char> (c - 'A' + 'a') : c;
}

bool isNamed (const unsigned char* name, size_t length, const char* expected) noexcept
{
    return length == std::strlen (expected) && std::memcmp (name, expected, length) == 0;
}

bool isNamed (const unsigned char* name, size_t length, const std::pair<const unsigned char*, size_t>& other) noexcept
{
    return length == other.second && std::memcmp (name, other.first, length) == 0;
}

bool isEditorSizeName (const unsigned char* name, size_t length) noexcept
{
    for (const auto* sizeName : editorSizeNames)
        if (isNamed (name, length, sizeName))
            return true;

    return false;
}
} // namespace

std::optional<StateBlockCheck::Shape> StateBlockCheck::shapeOf (const void* data, int sizeInBytes) noexcept
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto lengthWord = static_cast<std::int32_t> (littleEndianWordAt (bytes + 4));

    if (littleEndianWordAt (bytes) != xmlMagic || lengthWord <= 0)
        return {};

    // The framework takes the length word, cut to the bytes present...
    const auto length = static_cast<size_t> (lengthWord < sizeInBytes - 8 ? lengthWord : sizeInBytes - 8);

    if (length > maximumTextSize)
        return {};

    // ...and reads the text only up to its first zero byte.
    const auto* text = bytes + 8;
    const auto* zero = static_cast<const unsigned char*> (std::memchr (text, 0, length));
    const auto* textEnd = zero != nullptr ? zero : text + length;

    if (!isValidUtf8 (text, textEnd))
        return {};

    StateBlockCheck check (text, static_cast<size_t> (textEnd - text));

    if (!check.readDocument() || !check.addParameterChildren())
        return {};

    return check.shape;
}

StateBlockCheck::StateBlockCheck (const unsigned char* text, size_t length) noexcept
    : position (text)
    , end (text + length)
    , writtenSize (declarationSize)
{
}

// Walks the text the way the reader does, keeping the nesting in a counter
// where the reader keeps it on the stack.
bool StateBlockCheck::readDocument() noexcept
{
    if (!skipSpacesCommentsAndInstructions() || atEnd() || *position != '<')
        return false;

    bool isEmptyElement = false;

    if (!readElement (0, isEmptyElement))
        return false;

    // The reader does not look past the root element.
    int openElements = isEmptyElement ? 0 : 1;

    while (openElements > 0)
    {
        if (atEnd())
            return false;

        if (*position == '&')
        {
            if (!readEntity().has_value())
                return false;
        }
        else if (*position != '<')
        {
            ++position;
        }
        else if (startsWith ("</"))
        {
            // The reader takes anything up to the next '>' as the closing tag.
            if (!skipPast (">"))
                return false;

            --openElements;
        }
        else if (const auto section = skipSection (true); section != Section::none)
        {
            if (section == Section::unterminated)
                return false;
        }
        else
        {
            if (!readElement (openElements, isEmptyElement))
                return false;

            if (!isEmptyElement)
                ++openElements;
        }
    }

    return true;
}

// A start tag inside `openElements` elements: the reader is that many
// elements deep in its recursion when it reads it.
bool StateBlockCheck::readElement (int openElements, bool& isEmptyElement) noexcept
{
    const auto level = openElements + 1;

    if (level > maximumNesting || ++shape.elements > maximumElements)
        return false;

    if (level > shape.nesting)
        shape.nesting = level;

    ++heldElements;
    return readStartTag (level, isEmptyElement) && heldElements <= maximumElements && writtenSize <= maximumTextSize;
}

bool StateBlockCheck::readStartTag (int level, bool& isEmptyElement) noexcept
{
    ++position; // '<'

    // A name right behind the '<': the reader would also step over white
    // space, comments and instructions there, which nothing needs.
    const auto* tag = position;

    while (!atEnd() && isNameCharacter (*position))
        ++position;

    const auto tagLength = static_cast<size_t> (position - tag);

    if (tagLength == 0)
        return false;

    writtenSize += writtenElementSize (tagLength);

    // The root's editor size and a parameter child's ID and value are
    // counted as the plug-in leaves them, whether the block has them or not.
    std::array<std::pair<const unsigned char*, size_t>, maximumAttributesPerElement> names;
    std::optional<Value> id;
    std::optional<Value> value;
    int attributes = 0;
    int heldAttributes = 0;

    for (;; ++attributes)
    {
        skipSpaces();

        if (atEnd())
            return false;

        if (*position == '>' || startsWith ("/>"))
        {
            isEmptyElement = *position == '/';
            position += isEmptyElement ? 2 : 1;
            break;
        }

        // Anything but name = quoted value: the reader's own ways of going
        // on from there are not worth following.
        const auto* name = position;

        while (!atEnd() && isNameCharacter (*position))
            ++position;

        const auto nameLength = static_cast<size_t> (position - name);

        if (nameLength == 0 || attributes == maximumAttributesPerElement)
            return false;

        // A name given twice is read back from its first attribute but saved
        // from its last, which would change what the state means.
        for (int i = 0; i < attributes; ++i)
            if (isNamed (name, nameLength, names[static_cast<size_t> (i)]))
                return false;

        names[static_cast<size_t> (attributes)] = {name, nameLength};
        skipSpaces();

        if (atEnd() || *position != '=')
            return false;

        ++position;
        skipSpaces();

        Value attribute;

        if (!readQuotedValue (name, nameLength, attribute))
            return false;

        if (level == 1 && isEditorSizeName (name, nameLength))
            continue;

        if (level == 2 && isNamed (name, nameLength, idName))
        {
            id = attribute;
        }
        else if (level == 2 && isNamed (name, nameLength, valueName))
        {
            value = attribute;
        }
        else
        {
            writtenSize += attribute.written;
            ++heldAttributes;
        }
    }

    if (level == 1)
    {
        // A save writes both sizes as ints, in the attributes of those names
        // or in new ones.
        for (const auto* sizeName : editorSizeNames)
            writtenSize += writtenAttributeSize (std::strlen (sizeName), longestSizeText);

        heldAttributes += static_cast<int> (std::size (editorSizeNames));
    }
    else if (level == 2)
    {
        // The parameter state binds each parameter to the first child whose
        // ID is the parameter's and writes the parameter's value there.
        auto bound = false;

        for (size_t i = 0; i < ParameterIds::all.size() && id.has_value() && !bound; ++i)
        {
            if (!parameterHasChild[i] && std::strcmp (id->text.data(), ParameterIds::all[i]) == 0)
                parameterHasChild[i] = bound = true;
        }

        if (bound)
        {
            const auto valueWritten = writtenParameterValueSize();
            writtenSize += id->written + (value.has_value() && value->written > valueWritten ? value->written : valueWritten);
            heldAttributes += 2;
        }
        else
        {
            for (const auto* attribute : {&id, &value})
            {
                if (attribute->has_value())
                {
                    writtenSize += (*attribute)->written;
                    ++heldAttributes;
                }
            }
        }
    }

    return heldAttributes <= maximumAttributesPerElement;
}

// Values are counted as the tree will hold them, decoded, and as the writer
// could write them back, every byte escaped.
bool StateBlockCheck::readQuotedValue (const unsigned char* name, size_t nameLength, Value& value) noexcept
{
    // A name starting so holds binary data, whose size the framework takes
    // from the text unchecked.
    if (nameLength >= 7 && std::memcmp (name, "base64:", 7) == 0)
        return false;

    if (atEnd() || (*position != '"' && *position != '\''))
        return false;

    const auto quote = *position++;

    auto append = [&value] (unsigned char byte)
    {
        if (value.bytes < value.text.size() - 1)
            value.text[value.bytes] = static_cast<char> (byte);

        ++value.bytes;
    };

    while (!atEnd() && *position != quote)
    {
        if (*position != '&')
        {
            append (*position++);
            continue;
        }

        const auto code = readEntity();

        if (!code.has_value())
            return false;

        // The same bytes as the reader's own UTF-8 for the character.
        const auto length = utf8Length (*code);

        if (length == 1)
        {
            append (static_cast<unsigned char> (*code));
        }
        else
        {
            append (static_cast<unsigned char> ((0xf00u >> length) | (*code >> (6 * (length - 1)))));

            for (auto shift = 6 * (length - 1); shift > 0;)
            {
                shift -= 6;
                append (static_cast<unsigned char> (0x80 | ((*code >> shift) & 0x3f)));
            }
        }
    }

    if (atEnd())
        return false;

    ++position;

    // Longer than any parameter ID: keep the text from matching one.
    if (value.bytes >= value.text.size())
        value.text[0] = 0;

    value.written = writtenAttributeSize (nameLength, escapeFactor * value.bytes);
    return true;
}

// Only the entities the reader takes exactly as written, giving the character
// they stand for. Any other '&' makes the reader search ahead for a ';' (past
// quotes and tags), expand names from a document type declaration, or parse
// what it found as elements.
std::optional<std::uint32_t> StateBlockCheck::readEntity() noexcept
{
    ++position; // '&'

    constexpr std::pair<const char*, char> named[] = {{"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}, {"lt;", '<'}, {"gt;", '>'}};

    for (const auto& [entity, character] : named)
    {
        const auto length = std::strlen (entity);

        if (static_cast<size_t> (end - position) < length)
            continue;

        bool matches = true;

        for (size_t i = 0; i < length && matches; ++i)
            matches = lowerCase (position[i]) == static_cast<unsigned char> (entity[i]);

        if (matches)
        {
            position += length;
            return static_cast<std::uint32_t> (character);
        }
    }

    if (atEnd() || *position != '#')
        return {};

    ++position;
    const auto isHex = !atEnd() && (*position == 'x' || *position == 'X');

    if (isHex)
        ++position;

    // The reader stops at 8 hexadecimal or 12 decimal digits and then skips
    // whatever follows. A code that is no character would be held as bytes
    // that are not UTF-8, which the next save would write back.
    const auto maximumDigits = isHex ? 8 : 12;
    int digits = 0;
    std::uint64_t code = 0;

    while (!atEnd() && (isHex ? isHexDigit (*position) : isDecimalDigit (*position)))
    {
        const auto c = lowerCase (*position++);
        code = code * (isHex ? 16u : 10u) + (isDecimalDigit (c) ? c - '0' : c - 'a' + 10u);

        if (++digits > maximumDigits)
            return {};
    }

    if (digits == 0 || !isCharacter (code) || atEnd() || *position != ';')
        return {};

    ++position;
    return static_cast<std::uint32_t> (code);
}

// The parameter state gives every parameter without a child of its own a
// new one, with its ID and, once written, its value.
bool StateBlockCheck::addParameterChildren() noexcept
{
    for (size_t i = 0; i < ParameterIds::all.size(); ++i)
    {
        if (parameterHasChild[i])
            continue;

        ++heldElements;
        writtenSize += writtenElementSize (std::strlen (parameterChildTag)) + writtenAttributeSize (std::strlen (idName), escapeFactor * std::strlen (ParameterIds::all[i])) + writtenParameterValueSize();
    }

    return heldElements <= maximumElements && writtenSize <= maximumTextSize;
}

bool StateBlockCheck::skipSpacesCommentsAndInstructions() noexcept
{
    for (;;)
    {
        skipSpaces();
        const auto section = skipSection (false);

        if (section != Section::skipped)
            return section == Section::none;
    }
}

// The reader looks for a section's end from behind its opening, so "<!-->"
// does not end the comment it opens.
StateBlockCheck::Section StateBlockCheck::skipSection (bool insideRoot) noexcept
{
    struct Kind
    {
        const char* opening;
        const char* closing;
        bool onlyInsideRoot;
    };

    constexpr Kind kinds[] = {{"<!--", "-->", false}, {"<?", "?>", false}, {"<![CDATA[", "]]>", true}};

    for (const auto& kind : kinds)
    {
        if ((kind.onlyInsideRoot && !insideRoot) || !startsWith (kind.opening))
            continue;

        position += std::strlen (kind.opening);
        return skipPast (kind.closing) ? Section::skipped : Section::unterminated;
    }

    return Section::none;
}

void StateBlockCheck::skipSpaces() noexcept
{
    while (!atEnd() && isSpace (*position))
        ++position;
}

bool StateBlockCheck::skipPast (const char* terminator) noexcept
{
    const auto length = std::strlen (terminator);

    for (; static_cast<size_t> (end - position) >= length; ++position)
    {
        if (std::memcmp (position, terminator, length) == 0)
        {
            position += length;
            return true;
        }
    }

    return false;
}

bool StateBlockCheck::startsWith (const char* prefix) const noexcept
{
    const auto length = std::strlen (prefix);
    return static_cast<size_t> (end - position) >= length && std::memcmp (position, prefix, length) == 0;
}
