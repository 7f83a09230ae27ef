// Image: a coloured UI rectangle that can be partly filled (a health meter). fillAmount is
// kept within 0..1; the filled part grows from fillOrigin along fillMethod.
#pragma once

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"
#include "host/ui/Rect.h"

namespace gf {

enum class FillMethod { Horizontal = 0, Vertical = 1 };

class Image : public Component {
  public:
    static void declare(TypeDecl<Image>& d);

    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from
    // the top.
    int fillOrigin = 0;
    // The fill amount drawn as the whole rectangle: a meter whose full value is below 1 still
    // reads as full. Only the drawing uses it; fillAmount keeps its own value.
    float fillRange = 1.0f;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);  // clamped to 0..1; NaN reads as 0
    void setColor(Color c) { color = c; }

    // The filled part of `full` (the image's whole rectangle): fillAmount / fillRange of it.
    Rect filledRect(Rect full) const;
    float drawnShare() const { return shareOf(fillAmount_); }  // 0..1 of the rectangle filled
    float shareOf(float amount) const;  // the part of the rectangle that `amount` would fill

  private:
    float fillAmount_ = 1.0f;
};

template <>
struct FieldCodec<FillMethod> {
    static const char* kind() { return "fill method 0 (horizontal) or 1 (vertical)"; }
    static void read(const nlohmann::json& j, FillMethod& v, LoadContext& ctx);
    static nlohmann::json write(FillMethod v) { return static_cast<int>(v); }
};

}  // namespace gf
