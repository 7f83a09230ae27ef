// UI image: fill amount and the filled part of its rectangle.
#include "host/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace gf {

void Image::declare(TypeDecl<Image>& d) {
    d.field("color", &Image::color);
    d.template property<float>(
        "fillAmount", [](const Image& i) { return i.fillAmount(); },
        [](Image& i, float v) { i.setFillAmount(v); });
    d.field("fillMethod", &Image::fillMethod);
    d.field("fillOrigin", &Image::fillOrigin);
    d.field("fillRange", &Image::fillRange);
}

void Image::setFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

float Image::shareOf(float amount) const {
    // A range that is not a positive number draws the fill amount as it is.
    const float share = fillRange > 0.0f && std::isfinite(fillRange) ? amount / fillRange : amount;
    return std::isnan(share) ? 0.0f : std::clamp(share, 0.0f, 1.0f);
}

Rect Image::filledRect(Rect full) const {
    Rect r = full;
    const float share = drawnShare();
    if (fillMethod == FillMethod::Horizontal) {
        r.width = full.width * share;
        if (fillOrigin == 1) {
            r.x = full.x + full.width - r.width;
        }
    } else {
        r.height = full.height * share;
        if (fillOrigin != 1) {
            r.y = full.y + full.height - r.height;  // from the bottom (screen y grows down)
        }
    }
    return r;
}

void FieldCodec<FillMethod>::read(const nlohmann::json& j, FillMethod& v, LoadContext& ctx) {
    int n = 0;
    FieldCodec<int>::read(j, n, ctx);
    if (n < 0 || n > 1) {
        ctx.fail(kind(), j);
    }
    v = static_cast<FillMethod>(n);
}

}  // namespace gf
