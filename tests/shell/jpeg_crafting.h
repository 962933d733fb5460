#pragma once
// Hostile JPEGs made from a sound one by rewriting its markers.
#include <cstddef>
#include <vector>

// Where marker 0xFF code first starts.
size_t markerAt(const std::vector<unsigned char>& jpeg, unsigned char code);

// The same picture with a frame header that claims width x height.
std::vector<unsigned char> withDeclaredSize(std::vector<unsigned char> jpeg, int width, int height);

// The same picture with its scan repeated until there are `scans` of them.
std::vector<unsigned char> withScans(const std::vector<unsigned char>& jpeg, int scans);
