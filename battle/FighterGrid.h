// FighterGrid: the nearest-opponent search over one roster at battle sizes. It gives exactly
// what a scan of the roster in order gives (the nearest fighter strictly closer than the reach,
// a tie to the earlier entry, a destroyed one never), but looks only at the cells of a uniform
// grid on the ground plane around the seeker, nearest rings first.
//
// The grid follows the roster and the fighters without being told: a search compares the
// roster with its copy (an entry taken out or entries added at the end are applied in place,
// anything else builds the grid again) and reads the host's change journal for fighters that
// moved. The roster's owner may pass a count of its changes: a search in the same frame as the
// last comparison, with the same count and size, skips the comparison (so the count must move
// with every change made during a frame; changes between frames are found by the comparison).
// Entries it cannot place (a fighter under a parent, a position out of range, the same fighter
// twice) are checked at every search.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/core/Ref.h"
#include "host/core/Types.h"

namespace gf {

class FighterGrid {
  public:
    FighterGrid() = default;
    ~FighterGrid();
    FighterGrid(const FighterGrid&) = delete;
    FighterGrid& operator=(const FighterGrid&) = delete;

    static constexpr std::uint64_t kNoCount = ~std::uint64_t{0};  // compare at every search
    Entity* nearest(Host& host, const std::vector<Ref<Entity>>& roster, Vec3 from, float reach,
                    std::uint64_t rosterChanges = kNoCount);

  private:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    struct Entry {
        Handle handle;
        std::uint64_t rank = 0;  // roster order: kept by removals and appends
        std::int64_t cell = 0;
        std::uint32_t inCell = 0;  // place in its cell's list, or in the loose list
        bool loose = false;
        bool used = false;
    };
    struct Best {
        Entity* entity = nullptr;
        float distance = 0.0f;
        std::uint64_t rank = 0;
    };

    void attach(Host& host);
    void follow(const std::vector<Ref<Entity>>& roster, std::uint64_t rosterChanges);
    bool followRoster(const std::vector<Ref<Entity>>& roster);
    void rebuild(const std::vector<Ref<Entity>>& roster);
    void add(const Ref<Entity>& ref);
    void remove(std::uint32_t id);
    void place(std::uint32_t id);
    void unplace(std::uint32_t id);
    void consider(std::uint32_t id, Vec3 from, Best& best);

    Host* host_ = nullptr;
    Host::ChangeReader journal_;
    std::vector<Handle> copy_;           // the roster as the grid last saw it
    std::vector<std::uint32_t> ids_;     // entry of each copy_ position
    std::vector<Entry> entries_;         // by entry id
    std::vector<std::uint32_t> free_;    // entry ids to reuse
    std::vector<std::uint32_t> bySlot_;  // object-table slot -> entry id
    std::vector<std::uint32_t> loose_;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> cells_;
    std::uint64_t nextRank_ = 0;
    std::uint64_t comparedCount_ = kNoCount;  // the owner's count at the last comparison
    std::uint64_t comparedFrame_ = 0;         // and the frame it was made in
    bool built_ = false;
};

}  // namespace gf
