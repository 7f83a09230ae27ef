// The arguments of an ad SDK failure (failed to load, failed to show or present): a code and a
// message, and the text form the game's failure messages print.
#pragma once

#include <string>

namespace gf {

struct AdError {
    int code = 0;
    std::string message;

    std::string toString() const { return "code " + std::to_string(code) + ": " + message; }
};

}  // namespace gf
