// Reads the finished frame back from the GL back buffer and writes it as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gf {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, 4 bytes per pixel

    // The pixel at (x, y) as red, green, blue, alpha (0..255); nothing is checked.
    const std::uint8_t* at(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)) *
                                   4;
    }
};

class Screenshot {
  public:
    // Call after everything is drawn and before the buffers are swapped.
    static RgbaImage capture(int width, int height);
    static bool writePng(const std::string& path, const RgbaImage& image, std::string& error);
    static bool readPng(const std::string& path, RgbaImage& image, std::string& error);
    // A smaller (or larger) copy, filtered; at least one pixel each way.
    static RgbaImage scaled(const RgbaImage& image, float factor);
};

}  // namespace gf
