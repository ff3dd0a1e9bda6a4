#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <memory>

namespace selvane::gui
{
/** Index of a face within Faces. */
enum class FaceWeight : int
{
    light = 0,
    regular = 1,
    semiBold = 2,
    bold = 3
};

/** The four embedded Inter faces, indexed by FaceWeight. Only ever owned
    through std::shared_ptr; an entry is null when its face could not be made
    from the embedded data. */
struct Faces final
{
    std::array<juce::Typeface::Ptr, 4> typefaces{};
};

/** The process-wide face set: built on first use, shared by every holder and
    released with the last one. Any thread. */
std::shared_ptr<Faces> getFaces();

/** Every font the interface draws or measures text in. */
juce::Font font (FaceWeight weight, float height);

/** The height of the box layout gives one line of text of height s. */
constexpr float lineHeight (float s) noexcept { return s * 1.2109375f; }

/** Width of the text on one line in the font, trailing whitespace included. */
float textWidth (const juce::Font& font, const juce::String& text);

/** Whether the font has its own glyph for the character, rather than the
    empty-box glyph a face shows for characters it lacks. */
bool hasGlyph (const juce::Font& font, juce::juce_wchar character);

/** A typeface from font-file bytes, or null when the bytes hold no usable face. */
juce::Typeface::Ptr createTypeface (const void* data, std::size_t size);

/** The font of the typeface at the height; without a typeface, the framework's
    default sans-serif in the same weight, so text is never lost. */
juce::Font fontFrom (const juce::Typeface::Ptr& typeface, FaceWeight weight, float height);
} // namespace selvane::gui
