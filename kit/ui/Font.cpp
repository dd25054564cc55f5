/*
 * Builds fonts whose family is resolved by fontconfig and cached per family and language hint.
 * System fonts use sans-serif with a Chinese hint. Named fonts split "Family-Style" at the first
 * dash, space out the family's words, and read weight and slant from keywords in the style.
 * familyList puts the hinted sans-serif family after the font's own, and lineHeight measures a
 * laid-out space.
 */
#include "kit/ui/Font.h"

#include "kit/base/NeverDestroyed.h"
#include "kit/ui/TextLayout.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <map>
#include <mutex>
#include <optional>

namespace kit {

namespace {

// Asks fontconfig for the installed family that stands in for `family` (its aliases and
// nearest match), with `language` as a hint. Empty when fontconfig has nothing at all.
std::string matchFamily(const std::string& family, const char* language)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (language)
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
    // Configuration substitution and default values fill in aliases and missing properties before
    // matching, as FcFontMatch expects.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string matched;
    FcChar8* value = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
        matched = reinterpret_cast<const char*>(value);
    // Both patterns are released on every path; the family string is copied out first because
    // value points into match.
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return matched;
}

// Fonts are laid out on any thread, also while the process ends.
struct ResolvedFamilies {
    std::mutex mutex;
    std::map<std::string, std::string> byName;
};

const std::string& resolvedFamily(const std::string& family, const char* language = nullptr)
{
    static NeverDestroyed<ResolvedFamilies> resolved;
    std::lock_guard lock(resolved->mutex);
    // The newline keeps family and language apart in the key; a null language and an empty one
    // share an entry.
    auto key = family + '\n' + (language ? language : "");
    auto& cache = resolved->byName;
    auto it = cache.find(key);
    if (it == cache.end()) {
        auto matched = matchFamily(family, language);
        // With no match the asked-for family itself is cached, so the lookup runs once per key
        // either way. Returned references stay valid because map nodes do not move and this file
        // never removes entries.
        it = cache.emplace(key, matched.empty() ? family : matched).first;
    }
    return it->second;
}

// "HelveticaNeue" -> "Helvetica Neue": the names run words together.
std::string spacedFamily(std::string_view family)
{
    std::string spaced;
    for (size_t i = 0; i < family.size(); ++i) {
        unsigned char c = family[i];
        // A space goes only where a lowercase letter meets an uppercase one, so "ABC" stays whole.
        if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(family[i - 1])))
            spaced += ' ';
        spaced += static_cast<char>(c);
    }
    return spaced;
}

struct Style {
    Font::Weight weight { Font::Weight::Regular };
    bool italic { false };
};

Style parseStyle(std::string_view style)
{
    Style parsed;
    auto has = [&](std::string_view word) { return style.find(word) != std::string_view::npos; };
    // UltraLight is tested before Light because it contains Light; "BoldOblique", for example,
    // gives Bold and italic.
    if (has("UltraLight") || has("Thin"))
        parsed.weight = Font::Weight::UltraLight;
    else if (has("Light"))
        parsed.weight = Font::Weight::Light;
    else if (has("Medium"))
        parsed.weight = Font::Weight::Medium;
    else if (has("Bold") || has("Heavy") || has("Black"))
        parsed.weight = Font::Weight::Bold;
    parsed.italic = has("Italic") || has("Oblique");
    return parsed;
}

} // namespace

Font Font::system(double size)
{
    Font font;
    font.m_family = resolvedFamily("sans-serif", "zh-cn");
    font.m_size = size;
    return font;
}

Font Font::boldSystem(double size)
{
    Font font = system(size);
    font.m_name = "System-Bold";
    font.m_weight = Weight::Bold;
    return font;
}

Font Font::named(std::string_view name, double size)
{
    auto dash = name.find('-');
    auto family = spacedFamily(name.substr(0, dash));
    // A name starting with a dash has no family and becomes the system font at that size, named
    // "System".
    if (family.empty())
        return system(size);
    Style style = dash == std::string_view::npos ? Style {} : parseStyle(name.substr(dash + 1));
    Font font;
    font.m_name = std::string(name);
    font.m_family = resolvedFamily(family);
    font.m_size = size;
    font.m_weight = style.weight;
    font.m_italic = style.italic;
    return font;
}

std::string Font::familyList() const
{
    return m_family + ',' + resolvedFamily("sans-serif", "zh-cn");
}

Font Font::withSize(double size) const
{
    Font font = *this;
    font.m_size = size;
    return font;
}

double Font::lineHeight() const
{
    return TextLayout(" ", *this).size().height;
}

} // namespace kit
