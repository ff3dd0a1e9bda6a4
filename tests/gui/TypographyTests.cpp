/*
 * Tests how fonts are built from the embedded Inter faces, how long the face set returned by
 * getFaces lives and how threads share it, the fallback when font data cannot be parsed, and the
 * line-height and text-width rules. getFaces hands out a shared_ptr to one Faces object while any
 * holder keeps it; after the last holder drops it, the next call builds a new set. font picks
 * typefaces[weight] from that set, so FaceWeight values double as array indices.
 */
#include "GuiTestSupport.h"
#include "gui/Typography.h"

#include "SelvaneData.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace selvane::gui
{
TEST (Typography, FontsUseTheEmbeddedInterFaceOfTheirWeight)
{
    struct Case
    {
        FaceWeight weight;
        float height;
        const char* style;
    };

    const Case cases[] = {
        {FaceWeight::light, 30.0f, "Light"},
        {FaceWeight::regular, 9.5f, "Regular"},
        {FaceWeight::semiBold, 11.0f, "SemiBold"},
        {FaceWeight::bold, 10.5f, "Bold"},
    };

    // Holding the set across the loop keeps it alive, so the pointer comparison below is made
    // against one set throughout.
    const auto faces = getFaces();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        const auto f = font (c.weight, c.height);
        const auto typeface = f.getTypefacePtr();

        ASSERT_NE (typeface, nullptr);
        // The weight cast to size_t is the index into typefaces.
        EXPECT_EQ (typeface.get(), faces->typefaces[static_cast<std::size_t> (c.weight)].get());
        EXPECT_EQ (typeface->getName(), juce::String ("Inter"));
        // Spaces are removed first, so a style reported as "Semi Bold" still matches "SemiBold".
        EXPECT_EQ (typeface->getStyle().removeCharacters (" "), juce::String (c.style));
        EXPECT_FLOAT_EQ (f.getHeight(), c.height);
        EXPECT_FLOAT_EQ (f.getExtraKerningFactor(), 0.0f);
        EXPECT_FLOAT_EQ (f.getHorizontalScale(), 1.0f);
    }
}

TEST (Typography, FacesAreSharedWhileHeldAndReleasedWithTheLastHolder)
{
    // A weak_ptr watches the set without keeping it alive.
    std::weak_ptr<Faces> watch;

    {
        const auto first = getFaces();
        const auto second = getFaces();
        EXPECT_EQ (first, second);
        watch = first;

        {
            const auto third = getFaces();
            EXPECT_EQ (third, first);
        }

        EXPECT_FALSE (watch.expired());
    }

    // With every holder gone the set must be freed, so getFaces may keep only a weak reference of
    // its own.
    EXPECT_TRUE (watch.expired());

    // A later call builds a working set again.
    const auto rebuilt = getFaces();
    ASSERT_NE (rebuilt, nullptr);
    EXPECT_NE (rebuilt->typefaces[static_cast<std::size_t> (FaceWeight::bold)], nullptr);
}

TEST (Typography, CallersOnSeveralThreadsShareOneSet)
{
    // Each thread writes only its own element, and all threads are joined before any element is
    // read.
    std::vector<std::shared_ptr<Faces>> results (4);
    std::vector<std::thread> threads;

    for (auto& result : results)
        threads.emplace_back ([&result] { result = getFaces(); });

    for (auto& thread : threads)
        thread.join();

    for (const auto& result : results)
    {
        ASSERT_NE (result, nullptr);
        // Every thread must receive the same set, so concurrent first calls must not each build
        // their own.
        EXPECT_EQ (result, results.front());
    }
}

TEST (Typography, UnusableFontDataFallsBackToTheDefaultSansSerif)
{
    // Plain text, a null pointer of length zero and a four-byte buffer holding only a format tag
    // must each give nullptr.
    const char garbage[] = "this is not an OpenType file, only some bytes of text";
    EXPECT_EQ (createTypeface (garbage, sizeof (garbage)), nullptr);
    EXPECT_EQ (createTypeface (nullptr, 0), nullptr);
    EXPECT_EQ (createTypeface ("OTTO", 4), nullptr);

    int size = 0;
    // getNamedResource reports the resource's byte count through size.
    const auto* bold = SelvaneData::getNamedResource ("InterBold_otf", size);
    ASSERT_NE (bold, nullptr);
    const auto real = createTypeface (bold, static_cast<std::size_t> (size));
    ASSERT_NE (real, nullptr);
    EXPECT_EQ (real->getStyle().removeCharacters (" "), juce::String ("Bold"));

    // A null typeface must still yield a usable font at the requested height.
    const auto fallback = fontFrom (nullptr, FaceWeight::bold, 16.0f);
    EXPECT_FLOAT_EQ (fallback.getHeight(), 16.0f);
    EXPECT_NE (fallback.getTypefacePtr(), nullptr);
    EXPECT_GT (textWidth (fallback, "DECAY"), 10.0f);

    // The fallback still puts ink on the screen.
    juce::Image image (juce::Image::ARGB, 80, 24, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::white);
        g.setFont (fallback);
        g.drawText ("DECAY", image.getBounds(), juce::Justification::centred, false);
    }

    // White text on black: more than 20 pixels brighter than 0.5 shows that glyphs were drawn.
    int lit = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            lit += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

    EXPECT_GT (lit, 20);
}

TEST (Typography, MeasuringRules)
{
    // Each expected height is size * 1.2109375, which is exact in binary, so an exact float
    // compare holds; for example 30 * 1.2109375 = 36.328125.
    const std::pair<float, float> lines[] = {
        {30.0f, 36.328125f}, {11.0f, 13.3203125f}, {10.5f, 12.71484375f}, {9.5f, 11.50390625f}};

    for (const auto& [size, expected] : lines)
        EXPECT_EQ (lineHeight (size), expected) << size;

    const auto f = font (FaceWeight::regular, 11.0f);
    const auto word = textWidth (f, "THEME");
    EXPECT_GT (word, 20.0f);
    // Two trailing spaces must add more than two pixels of width.
    EXPECT_GT (textWidth (f, "THEME  "), word + 2.0f); // trailing whitespace counts
    // Doubling the height must roughly double the width, within half a pixel.
    EXPECT_NEAR (textWidth (font (FaceWeight::regular, 22.0f), "THEME"), 2.0f * word, 0.5f);
}
} // namespace selvane::gui
