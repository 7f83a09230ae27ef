// The desktop script's parser on arbitrary text: it accepts or refuses with a message naming the
// line, and never throws.
#include <sstream>
#include <string>

#include "platform/desktop/DesktopScript.h"
#include "tools/fuzz/FuzzTargets.h"

namespace gf::fuzz {

void desktopScript(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    DesktopScript script;
    std::string error;
    bool parsed = script.parse(in, "fuzz.jsonl", error);
    require(parsed || !error.empty(), "a refused desktop script says why");
}

}  // namespace gf::fuzz
