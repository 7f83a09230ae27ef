// Where a test finds the checkout, its folder's fixtures, the game's executable and the file-fault
// shim. CMake writes them into one small source per test executable (tests/CMakeLists.txt), so no
// other file of the tests holds a path of this clone: the same test sources compile the same in
// every clone and the compiler cache serves them all. The executables still run by hand.
#pragma once

#include <string>

namespace gf::test {

const std::string& sourceDir();
const std::string& fixturesDir();
const std::string& gameBinary();
const std::string& ioFaultsLibrary();

}  // namespace gf::test
