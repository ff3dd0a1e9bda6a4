#pragma once

#include <juce_core/juce_core.h>

namespace selvane::host
{
/** Collects the outcome of every expectation so one run reports all faults, not just the first. */
class CheckLog final
{
public:
    /** Records a failure when ok is false; returns ok so callers can stop dependent checks. */
    bool expect (bool ok, const juce::String& what);
    /** Prints a measurement or a remark that is not a pass/fail result. */
    void note (const juce::String& what);

    int getFailureCount() const noexcept { return failures; }
    int getCheckCount() const noexcept { return checks; }

private:
    int failures = 0;
    int checks = 0;
};
} // namespace selvane::host
