// Text label fields as scene files give them.
#include "host/ui/Text.h"

namespace gf {

// Maps a label's fields to their scene names, passing the string through its accessors because
// text_ is private.
void Text::declare(TypeDecl<Text>& d) {
    d.template property<std::string>(
        "text", [](const Text& t) { return t.text(); },
        [](Text& t, std::string v) { t.setText(std::move(v)); });
    d.field("fontSize", &Text::fontSize);
    d.field("color", &Text::color);
    d.field("alignment", &Text::alignment);
}

// Reads a plain int first, so the range test comes before the cast to the enum.
void FieldCodec<TextAlignment>::read(const nlohmann::json& j, TextAlignment& v, LoadContext& ctx) {
    int n = 0;
    FieldCodec<int>::read(j, n, ctx);
    if (n < 0 || n > 2) {
        ctx.fail(kind(), j);
    }
    v = static_cast<TextAlignment>(n);
}

}  // namespace gf
