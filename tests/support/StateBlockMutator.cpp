#include "StateBlockMutator.h"

#include <array>
#include <cstring>

namespace
{
constexpr char markupCharacters[] = "<>/'\"!?[]-=&;";

// Pieces of markup that the XML reader treats specially somewhere.
constexpr std::array<const char*, 20> markupFragments{
    "<!--", "-->", "<![CDATA[", "]]>", "<?", "?>", "/>", "</a>", "<a>", " x=\"", " x='", "='",
    "&lt;", "&#x3c;", "&#60;", "&e;", "&<a><a>;",
    "<!DOCTYPE a [<!ENTITY e \"<a><a><a>\">]>",
    "<!DOCTYPE a [<!ENTITY e \"&e;\">]>",
    "<PARAM id=\"level\" value=\"0.5\"/>"};

// Openings of deep nesting, including ones whose quotes and brackets could
// make a reader and a check disagree about where a tag ends...
constexpr std::array<const char*, 6> nestingOpeners{"<a>", "<a x='>'>", "<a '>", "<a x>", "<a><!-- </a> -->", "<a/ >"};

// ...and single pieces put in front of it that could hide it from a check.
constexpr std::array<const char*, 8> nestingLeads{"", "<x '>", "<x\"", "<x y>", "<x y=\"z>", "<!-- ", "&", "<?x '?>"};

constexpr char trailerText[] = "JUCEPrivateData";

void writeWord (std::string& block, size_t offset, std::uint64_t value, size_t bytes)
{
    for (size_t i = 0; i < bytes && offset + i < block.size(); ++i)
        block[offset + i] = static_cast<char> ((value >> (8 * i)) & 0xff);
}
} // namespace

StateBlockMutator::StateBlockMutator (std::uint32_t seed)
    : random (seed)
{
}

std::string StateBlockMutator::mutate (const std::string& block)
{
    auto damaged = block;

    for (int count = 1 + upTo (1); --count >= 0;)
        damageOnce (damaged);

    return damaged;
}

size_t StateBlockMutator::anyPosition (const std::string& block)
{
    return static_cast<size_t> (upTo (static_cast<int> (block.size())));
}

// 0 to n, both included.
int StateBlockMutator::upTo (int n)
{
    return std::uniform_int_distribution<int> (0, n) (random);
}

void StateBlockMutator::damageOnce (std::string& block)
{
    switch (upTo (7))
    {
        case 0: // flipped bits
            if (!block.empty())
                block[anyPosition (block) % block.size()] ^= static_cast<char> (1 << upTo (7));
            break;

        case 1: // a stray markup character
            block.insert (anyPosition (block), 1, markupCharacters[upTo (static_cast<int> (std::strlen (markupCharacters)) - 1)]);
            break;

        case 2: // a markup fragment
            block.insert (anyPosition (block), pick (markupFragments));
            break;

        case 3: // nesting: mostly near the depth a reader can take, sometimes far past it
        {
            const auto depth = upTo (1) == 0 ? 40 + upTo (40) : upTo (20000);
            const std::string opener = pick (nestingOpeners);
            std::string nesting = pick (nestingLeads);

            for (int i = 0; i < depth; ++i)
                nesting += opener;

            if (upTo (1) == 0)
                for (int i = 0; i < depth; ++i)
                    nesting += "</a>";

            block.insert (anyPosition (block), nesting);
            break;
        }

        case 4: // cut short
            block.resize (anyPosition (block));
            break;

        case 5: // a slice of the block repeated elsewhere
        {
            const auto from = anyPosition (block);
            const auto length = static_cast<size_t> (upTo (static_cast<int> (block.size() - from)));
            block.insert (anyPosition (block), block.substr (from, length));
            break;
        }

        case 6: // the length word rewritten
        {
            const std::array<std::uint64_t, 5> lengths{0, 1, 0x7fffffff, 0x80000000, static_cast<std::uint64_t> (upTo (2000))};
            writeWord (block, 4, pick (lengths), 4);
            break;
        }

        default: // the size word in front of a trailer, when there is one
        {
            const auto textLength = std::strlen (trailerText);

            if (block.size() >= textLength + 8 && block.compare (block.size() - textLength, textLength, trailerText) == 0)
            {
                const std::array<std::uint64_t, 5> sizes{0, ~std::uint64_t{0}, std::uint64_t{1} << 63, block.size(), static_cast<std::uint64_t> (upTo (100))};
                writeWord (block, block.size() - textLength - 8, pick (sizes), 8);
            }
            break;
        }
    }
}
