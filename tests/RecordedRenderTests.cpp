// Every recorded case must still render to exactly the bytes recorded from the
// engine as it stood before its processing was reorganised for speed. A
// failure names the first case that differs; `selvane-record-renders ... --wav`
// at both commits gives the two renders to compare sample by sample.

#include "RecordedRenders.h"
#include "TestLines.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <map>
#include <string>

namespace selvane::test
{
namespace
{
    std::map<std::string, std::string> readReference()
    {
        std::map<std::string, std::string> lines;
        juce::StringArray text;
        juce::File (SELVANE_RECORDED_RENDERS).readLines (text);
        for (const auto& line : text)
            if (line.isNotEmpty())
                lines[line.upToFirstOccurrenceOf (" ", false, false).toStdString()] = line.toStdString();
        return lines;
    }

    // With the moving reads in groups of sixteen and of eight, whatever this
    // processor would choose.
    class RecordedRenders : public testing::TestWithParam<size_t>
    {
    };

    TEST_P (RecordedRenders, EveryCaseRendersToTheRecordedBytes)
    {
        const MovingLanes lanes (GetParam());
        const auto reference = readReference();
        ASSERT_EQ (reference.size(), recordedCases().size()) << "reference file: " << SELVANE_RECORDED_RENDERS;

        for (const auto& c : recordedCases())
        {
            const auto found = reference.find (c.name);
            ASSERT_NE (found, reference.end()) << c.name << " is not recorded";
            ASSERT_EQ (referenceLine (c, render (c)), found->second) << "first case that differs: " << c.name;
        }
    }

    INSTANTIATE_TEST_SUITE_P (MovingLanes, RecordedRenders, testing::Values (DelayLine::group, size_t{8}),
                              [] (const testing::TestParamInfo<size_t>& lanes)
                              { return "groupsOf" + std::to_string (lanes.param); });
} // namespace
} // namespace selvane::test
