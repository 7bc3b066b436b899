#pragma once

// Prints the reading list's frame ratios (500 sentences against 10).
void readingListFrames();
