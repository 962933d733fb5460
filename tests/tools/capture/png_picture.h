#pragma once
#include <string>
#include <vector>

// A PNG file as 8-bit RGB rows, top row first; empty when it cannot be read.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

RgbPicture readPng(const std::string& path);
