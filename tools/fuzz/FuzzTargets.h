// What each fuzz target does with one input. libFuzzer calls these through fuzz_main.cpp (the
// fuzz preset); tests/fuzz replays the seeds and every saved find through them in the normal
// suite. Each returns normally or aborts with a message when an invariant of the code fails.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gf::fuzz {

// The input as a scene file and as an entity template of a scratch assets folder (beside the
// game's own templates): loaded, a few frames run, the state dumped.
void sceneAndTemplate(const std::uint8_t* data, std::size_t size);
// The input as a preference file: loaded, saved, loaded again, with the same values.
void preferenceFile(const std::uint8_t* data, std::size_t size);
// The input as a script for the first level, on the script driver as a headless run has it
// (the window's own commands need a window and are unknown here), with frames off (frames and
// seconds check their fields and run nothing) so that an input stays quick; the level is loaded
// once and built afresh after an input that may have changed it.
void scriptLines(const std::uint8_t* data, std::size_t size);

// Aborts with `what` on standard error unless `holds`: the fuzzer keeps the input as a find.
void require(bool holds, const char* what);

}  // namespace gf::fuzz
