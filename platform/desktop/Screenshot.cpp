// GL rows start at the bottom; PNG rows at the top.
#include "platform/desktop/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gf {

RgbaImage Screenshot::capture(int width, int height) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    std::size_t row = static_cast<std::size_t>(width) * 4;
    image.pixels.resize(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    for (int y = 0; y < height / 2; ++y) {
        auto top =
            image.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y));
        auto bottom = image.pixels.begin() +
                      static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y));
        std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(row), bottom);
    }
    // The window is opaque whatever the blending left in alpha.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 255;
    }
    return image;
}

bool Screenshot::writePng(const std::string& path, const RgbaImage& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "empty image";
        return false;
    }
    errno = 0;
    int ok = stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                            image.width * 4);
    if (ok == 0) {
        error = errno != 0 ? std::strerror(errno) : "could not write the file";
        return false;
    }
    return true;
}

}  // namespace gf
