/*
 * Counts every expectation, prints each failure to standard output, and prints notes indented to
 * mark them as non-results.
 */
#include "CheckLog.h"

#include <iostream>

namespace selvane::host
{
bool CheckLog::expect (bool ok, const juce::String& what)
{
    ++checks;

    if (!ok)
    {
        ++failures;
        std::cout << "FAIL: " << what << std::endl;
    }

    return ok;
}

void CheckLog::note (const juce::String& what) { std::cout << "  " << what << std::endl; }
} // namespace selvane::host
