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
};

class Screenshot {
  public:
    // Call after everything is drawn and before the buffers are swapped.
    static RgbaImage capture(int width, int height);
    static bool writePng(const std::string& path, const RgbaImage& image, std::string& error);
};

}  // namespace gf
