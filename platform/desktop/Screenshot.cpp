// GL rows start at the bottom; PNG rows at the top.
#include "platform/desktop/Screenshot.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>
#include "platform/desktop/GlApi.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gf {

// Moves pictures between the GL frame, memory and PNG files, with tightly packed RGBA rows, top
// row first, as the shared form. Capturing turns the GL rows over and fills alpha; loading asks
// for four channels, so both end in the same layout. Writing drops alpha again. The two file
// functions return false and put the reason in the error text.
RgbaImage Screenshot::capture(int width, int height) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    std::size_t row = static_cast<std::size_t>(width) * 4;
    image.pixels.resize(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // Rows are swapped in pairs from the outside in; with a height of 5, rows 0 and 4 then 1 and 3
    // trade places and row 2 stays.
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
    // The window is opaque: three channels keep the files small.
    std::vector<std::uint8_t> rgb;
    rgb.reserve(image.pixels.size() / 4 * 3);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        rgb.insert(rgb.end(), image.pixels.begin() + static_cast<std::ptrdiff_t>(i),
                   image.pixels.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
    // Cleared first, so that an error left by some earlier call is not reported as this one's.
    errno = 0;
    int ok =
        stbi_write_png(path.c_str(), image.width, image.height, 3, rgb.data(), image.width * 3);
    if (ok == 0) {
        error = errno != 0 ? std::strerror(errno) : "could not write the file";
        return false;
    }
    return true;
}

bool Screenshot::readPng(const std::string& path, RgbaImage& image, std::string& error) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 makes stb deliver RGBA whatever the file holds, which the copy below counts on.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        const char* why = stbi_failure_reason();
        error = why != nullptr ? why : "not an image";
        return false;
    }
    image.width = w;
    image.height = h;
    image.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

RgbaImage Screenshot::scaled(const RgbaImage& image, float factor) {
    RgbaImage out;
    // Adding a half rounds to nearest: 5 pixels at 0.5 give 3. A factor of 0 still gives one
    // pixel.
    out.width = std::max(1, static_cast<int>(static_cast<float>(image.width) * factor + 0.5f));
    out.height = std::max(1, static_cast<int>(static_cast<float>(image.height) * factor + 0.5f));
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) *
                      4);
    // Strides of 0 mean unpadded rows; channel 3 is alpha, which is filtered without the sRGB
    // curve.
    stbir_resize_uint8_srgb(image.pixels.data(), image.width, image.height, 0, out.pixels.data(),
                            out.width, out.height, 0, 4, 3, 0);
    return out;
}

}  // namespace gf
