// Reading a preference file that may be damaged: every entry that can be read is kept. Entries
// that are not 32-bit integers are named and dropped; a syntax error (a trailing comma, a cut-off
// tail) ends the reading there and keeps the entries before it; a number out of the double range,
// NaN or Infinity is a bad entry and the reading goes on after it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace gf {

class SalvagedPrefs {
  public:
    static SalvagedPrefs read(const std::string& text);

    std::string fatal;                 // why the text is no preference file at all (not an object)
    std::string syntaxError;           // where and why the reading stopped early, or empty
    std::vector<std::string> dropped;  // "KEY" (why), for each entry that is not kept
    std::map<std::string, int> values;
};

}  // namespace gf
