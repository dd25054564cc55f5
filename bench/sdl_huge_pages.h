#pragma once

// Has SDL allocate its big blocks (framebuffers, texture pixels) in mappings of their own that the
// kernel may back with huge pages. Before any other SDL call; false if SDL refused.
bool useHugePagesForSdl();
