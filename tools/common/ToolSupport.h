#pragma once

#include "SelvaneVerbProcessor.h"

namespace selvane::tools
{
/** What the command-line tools share. Each returns an error message for the
    user, or an empty string on success. */

/** Sets a parameter from typed text, read by the parameter's own parser. Text
    without a number is refused: the parser would quietly take the default. */
juce::String applySetting (SelvaneVerbProcessor& processor, const juce::String& id, const juce::String& text);

/** Restores a saved state file. Files in neither state format are refused
    rather than silently ignored as a host would. */
juce::String loadStateFile (SelvaneVerbProcessor& processor, const juce::File& file);

/** Writes through a temporary sibling that replaces the target only when it is
    complete, so a failure never leaves a partial or clobbered file. */
juce::String writeFileAtomically (const juce::File& target, const juce::MemoryBlock& bytes);
} // namespace selvane::tools
