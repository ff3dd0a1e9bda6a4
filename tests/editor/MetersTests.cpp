#include "EditorHarness.h"
#include "gui/controls/Meters.h"

#include <cmath>
#include <limits>

namespace selvane::test
{
namespace
{
    constexpr int trackBottom = 163; // H - 20; the captions sit below

    /** Height of the bar at column x in pixels, from its coverage over the
        empty track at column emptyX (same shape, no bar). */
    float barHeight (const juce::Image& image, int x, int emptyX)
    {
        float height = 0.0f;
        for (int y = 0; y < trackBottom; ++y)
        {
            const float withBar = image.getPixelAt (x, y).getFloatAlpha();
            const float without = image.getPixelAt (emptyX, y).getFloatAlpha();
            if (without < 1.0f)
                height += (withBar - without) / (1.0f - without);
        }
        return height;
    }

    /** First row the bar covers by more than half. */
    int barTop (const juce::Image& image, int x, int emptyX)
    {
        for (int y = 0; y < trackBottom; ++y)
        {
            const float withBar = image.getPixelAt (x, y).getFloatAlpha();
            const float without = image.getPixelAt (emptyX, y).getFloatAlpha();
            if ((withBar - without) / (1.0f - without) > 0.5f)
                return y;
        }
        return -1;
    }
} // namespace

TEST (Meters, BarHeightFollowsLevelInDecibels)
{
    gui::ThemeSource theme;
    gui::Meters meters (theme);
    meters.setBounds (0, 0, 62, 183); // as laid out in the editor: tracks 153 tall

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float level;
        float expectedBar; // pixels
    };
    const Case cases[] = {
        {1.0f, 153.0f},                                               // 0 dBFS fills the track
        {4.0f, 153.0f},                                               // above full scale: still full
        {0.5f, 153.0f * (20.0f * std::log10 (0.5f) + 60.0f) / 60.0f}, // -6 dB: about 90 %
        {0.001f, 0.0f},                                               // -60 dB: no bar
        {0.0001f, 0.0f},                                              // below the scale
        {0.0f, 0.0f},
        {nan, 0.0f},
    };

    for (const auto& c : cases)
    {
        meters.shownLevels = {c.level, 0.0f, 0.0f, c.level};
        const auto image = render (meters);

        // Input left (x 11..17) and output right (x 45..51) carry the level; the others stay empty.
        for (const int column : {14, 48})
        {
            EXPECT_NEAR (barHeight (image, column, 23), c.expectedBar, 0.75f)
                << "level " << c.level << " column " << column;
            if (c.expectedBar > 0.0f)
            {
                EXPECT_NEAR (barTop (image, column, 23), 163.0f - c.expectedBar, 1.0f) << "level " << c.level;
            }
        }
        // Input right and output left (x 20..26 and 36..42) stay empty tracks.
        EXPECT_NEAR (barHeight (image, 39, 23), 0.0f, 0.01f) << "level " << c.level;
    }
}
} // namespace selvane::test
