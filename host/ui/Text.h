// Text: a UI text label drawn in its rectangle.
#pragma once

#include <string>

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"

namespace gf {

// Holds a label's string and style, plus the codec for its alignment. The enum's numbers are what
// scene files store, so renumbering them changes what existing files mean.
enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class Text : public Component {
  public:
    static void declare(TypeDecl<Text>& d);

    const std::string& text() const { return text_; }
    // Takes the string by value and moves it in, so a temporary is not copied.
    void setText(std::string text) { text_ = std::move(text); }

    int fontSize = 24;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    TextAlignment alignment = TextAlignment::Left;

  private:
    std::string text_;
};

template <>
struct FieldCodec<TextAlignment> {
    static const char* kind() { return "alignment 0 (left), 1 (centre) or 2 (right)"; }
    static void read(const nlohmann::json& j, TextAlignment& v, LoadContext& ctx);
    static nlohmann::json write(TextAlignment v) { return static_cast<int>(v); }
};

}  // namespace gf
