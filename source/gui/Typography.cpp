#include "gui/Typography.h"

#include "SelvaneData.h"

#include <cstdint>

namespace selvane::gui
{
namespace
{
    struct EmbeddedFace
    {
        const char* data = nullptr;
        int size = 0;
        const char* style = nullptr;
    };

    // In FaceWeight order.
    const std::array<EmbeddedFace, 4>& embeddedFaces()
    {
        static const std::array<EmbeddedFace, 4> faces{{
            {SelvaneData::InterLight_otf, SelvaneData::InterLight_otfSize, "Light"},
            {SelvaneData::InterRegular_otf, SelvaneData::InterRegular_otfSize, "Regular"},
            {SelvaneData::InterSemiBold_otf, SelvaneData::InterSemiBold_otfSize, "SemiBold"},
            {SelvaneData::InterBold_otf, SelvaneData::InterBold_otfSize, "Bold"},
        }};
        return faces;
    }

    juce::SpinLock facesLock;

    // The framework's Linux font code dereferences a null face when FreeType
    // rejects the bytes, so anything that is plainly not a font file stops here.
    bool looksLikeFontFile (const void* data, std::size_t size) noexcept
    {
        constexpr std::size_t sfntHeaderSize = 12;

        if (data == nullptr || size < sfntHeaderSize)
            return false;

        const auto* bytes = static_cast<const unsigned char*> (data);
        const auto tag = (static_cast<std::uint32_t> (bytes[0]) << 24) | (static_cast<std::uint32_t> (bytes[1]) << 16) |
                         (static_cast<std::uint32_t> (bytes[2]) << 8) | static_cast<std::uint32_t> (bytes[3]);

        return tag == 0x00010000u || tag == 0x4f54544fu /* OTTO */ || tag == 0x74727565u /* true */
               || tag == 0x74746366u /* ttcf */;
    }
} // namespace

juce::Typeface::Ptr createTypeface (const void* data, std::size_t size)
{
    if (!looksLikeFontFile (data, size))
        return nullptr;

    // Some platforms hand back an empty typeface instead of none when the bytes
    // are not a font; such a face has no name and draws nothing.
    auto typeface = juce::Typeface::createSystemTypefaceFor (data, size);
    return typeface != nullptr && typeface->getName().isNotEmpty() ? typeface : nullptr;
}

std::shared_ptr<Faces> getFaces()
{
    static std::weak_ptr<Faces> shared;

    const juce::SpinLock::ScopedLockType lock (facesLock);

    if (auto existing = shared.lock())
        return existing;

    auto faces = std::make_shared<Faces>();
    const auto& embedded = embeddedFaces();

    for (std::size_t i = 0; i < embedded.size(); ++i)
        faces->typefaces[i] = createTypeface (embedded[i].data, static_cast<std::size_t> (embedded[i].size));

    shared = faces;
    return faces;
}

bool hasGlyph (const juce::Font& font, juce::juce_wchar character)
{
    auto typeface = font.getTypefacePtr();

    if (typeface == nullptr)
        return false;

    // U+FFFF is a noncharacter that no font maps, so it shows the face's
    // missing-glyph shape; a character drawn with that same shape is missing too.
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface->getGlyphPositions (juce::String::charToString (character) + juce::String::charToString (0xffff), glyphs,
                                 offsets);

    if (glyphs.size() != 2)
        return false;

    if (glyphs[0] == glyphs[1])
        return false;

    juce::Path shape, missing;
    typeface->getOutlineForGlyph (glyphs[0], shape);
    typeface->getOutlineForGlyph (glyphs[1], missing);
    return shape.getBounds() != missing.getBounds() || shape.isEmpty() != missing.isEmpty();
}

juce::Font fontFrom (const juce::Typeface::Ptr& typeface, FaceWeight weight, float height)
{
    if (typeface != nullptr)
        return juce::Font (typeface).withHeight (height);

    const auto& embedded = embeddedFaces();
    const auto index = juce::jlimit (0, 3, static_cast<int> (weight));
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), embedded[static_cast<std::size_t> (index)].style,
                       height);
}

juce::Font font (FaceWeight weight, float height)
{
    const auto faces = getFaces();
    const auto index = static_cast<std::size_t> (juce::jlimit (0, 3, static_cast<int> (weight)));
    return fontFrom (faces->typefaces[index], weight, height);
}

float textWidth (const juce::Font& font, const juce::String& text) { return font.getStringWidthFloat (text); }
} // namespace selvane::gui
