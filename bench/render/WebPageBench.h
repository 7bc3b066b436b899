#pragma once

// Scrolling a long web page against a short one; prints its figures.
void runWebPageBench();
