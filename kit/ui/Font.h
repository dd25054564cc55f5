#pragma once

#include <string>
#include <string_view>

namespace kit {

// A font at a size in points. The system font and the named fonts the pages ask for
// ("Helvetica-Bold", "HelveticaNeue-UltraLight", "Arial") are matched by fontconfig to an
// installed family; Chinese text falls back to the CJK family, so every text renders.
class Font {
public:
    enum class Weight { UltraLight, Light, Regular, Medium, Bold };

    Font() = default;
    static Font system(double size);
    static Font boldSystem(double size);
    // "Family-Style" names: the family is matched through fontconfig, the style sets weight and
    // slant. An unknown family still gives a usable font (fontconfig's nearest match).
    static Font named(std::string_view name, double size);

    // The name as asked for ("System" for the system font).
    const std::string& name() const { return m_name; }
    // The installed family that draws it.
    const std::string& family() const { return m_family; }
    // The families to draw with, in order, comma-separated: this font's family, then the
    // family that has the characters it lacks (Chinese).
    std::string familyList() const;
    double size() const { return m_size; }
    Weight weight() const { return m_weight; }
    bool isItalic() const { return m_italic; }
    Font withSize(double size) const;

    // Height of one line of text in points.
    double lineHeight() const;

    friend bool operator==(const Font&, const Font&) = default;

private:
    std::string m_name { "System" };
    std::string m_family;
    double m_size { 17 };
    Weight m_weight { Weight::Regular };
    bool m_italic { false };
};

} // namespace kit
