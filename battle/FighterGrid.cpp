// Nearest-opponent grid: cells of kCell units on x and z, searched ring by ring.
#include "battle/FighterGrid.h"

#include <algorithm>
#include <cmath>

namespace gf {

namespace {

constexpr float kCell = 4.0f;
// Keeps cell indices within about 250000 either side of zero, so the cast to 32 bits is defined
// and ring arithmetic has room.
constexpr float kMaxCoordinate = 1.0e6f;  // beyond this a fighter is checked at every search

std::int64_t cellKey(std::int32_t ix, std::int32_t iz) {
    // ix fills the upper half and iz the lower. The unsigned cast stops a negative iz from
    // spreading its sign bits over ix: cell (0, -1) gives 0x00000000FFFFFFFF.
    return (static_cast<std::int64_t>(ix) << 32) ^ static_cast<std::uint32_t>(iz);
}

bool cellOf(Vec3 p, std::int32_t& ix, std::int32_t& iz) {
    if (!(std::abs(p.x) < kMaxCoordinate) || !(std::abs(p.z) < kMaxCoordinate)) {
        return false;  // also NaN
    }
    // floor, not truncation: x = -0.5 belongs to cell -1, whereas a bare cast would merge both
    // sides of zero into a cell of double width.
    ix = static_cast<std::int32_t>(std::floor(p.x / kCell));
    iz = static_cast<std::int32_t>(std::floor(p.z / kCell));
    return true;
}

}  // namespace

// The journal is registered with the host and must be taken off before it goes, so an attached
// host has to outlive the grid.
FighterGrid::~FighterGrid() {
    if (host_ != nullptr) {
        host_->removeChangeReader(journal_);
    }
}

void FighterGrid::attach(Host& host) {
    if (host_ == &host) {
        return;
    }
    if (host_ != nullptr) {
        host_->removeChangeReader(journal_);
    }
    host_ = &host;
    journal_ = Host::ChangeReader{};
    host.addChangeReader(journal_);
    // Handles and cells from the former host mean nothing in the new one; this forces a rebuild at
    // the next search.
    built_ = false;
}

Entity* FighterGrid::nearest(Host& host, const std::vector<Ref<Entity>>& roster, Vec3 from,
                             float reach, std::uint64_t rosterChanges) {
    attach(host);
    follow(roster, rosterChanges);
    // The search starts at distance `reach` with no entity, so a fighter is found only when
    // strictly nearer than that; otherwise the result is null.
    Best best{nullptr, reach, 0};
    for (std::uint32_t id : loose_) {
        consider(id, from, best);
    }
    std::int32_t cx = 0;
    std::int32_t cz = 0;
    if (cells_.empty()) {
        return best.entity;
    }
    if (!cellOf(from, cx, cz)) {
        // A seeker out of range: every placed entry, as the plain scan would.
        for (const auto& [key, ids] : cells_) {
            for (std::uint32_t id : ids) {
                consider(id, from, best);
            }
        }
        return best.entity;
    }
    auto visit = [&](std::int32_t ix, std::int32_t iz) {
        // find, not the index operator: looking into empty cells must not create them.
        auto it = cells_.find(cellKey(ix, iz));
        if (it != cells_.end()) {
            for (std::uint32_t id : it->second) {
                consider(id, from, best);
            }
        }
    };
    // Rings until nothing outside can be as near as the best (with room for rounding), or the
    // rings have passed the reach.
    const float ox = from.x - static_cast<float>(cx) * kCell;
    // The seeker's offset inside its own cell, from 0 to 4 units: a z of 9.5 lies in cell 2 with
    // an offset of 1.5.
    const float oz = from.z - static_cast<float>(cz) * kCell;
    // A reach of 10 gives ceil(2.5) + 1 = 4 rings; three already cover 12 units each way, the
    // fourth is spare.
    const std::int32_t maxRing = static_cast<std::int32_t>(std::ceil(reach / kCell)) + 1;
    for (std::int32_t r = 0; r <= maxRing; ++r) {
        if (r == 0) {
            visit(cx, cz);
        } else {
            for (std::int32_t ix = cx - r; ix <= cx + r; ++ix) {
                visit(ix, cz - r);
                visit(ix, cz + r);
            }
            // The side columns leave out the corners, which the rows above have visited. Ring 1 is
            // thus 3 + 3 + 1 + 1 = 8 cells, each seen once.
            for (std::int32_t iz = cz - r + 1; iz <= cz + r - 1; ++iz) {
                visit(cx - r, iz);
                visit(cx + r, iz);
            }
        }
        const float rf = static_cast<float>(r);
        // Distance from the seeker to the nearest edge of the searched square. With ox 1.5, oz 2
        // and r = 1 the edges are 5.5, 6.5, 6 and 6 away, so unseen placed fighters are at least
        // 5.5 away; height can only add to that.
        float outside = std::min(
            {ox + rf * kCell, (rf + 1.0f) * kCell - ox, oz + rf * kCell, (rf + 1.0f) * kCell - oz});
        // best.distance begins as the reach, so this also stops a search that has found nobody. An
        // equal distance goes on, since a tie may still be won by rank.
        if ((outside - 1e-3f) * (1.0f - 1e-5f) > best.distance) {
            break;
        }
    }
    return best.entity;
}

void FighterGrid::consider(std::uint32_t id, Vec3 from, Best& best) {
    const Entry& e = entries_[id];
    Entity* candidate = objectCast<Entity>(host_->objects().get(e.handle));
    if (candidate == nullptr) {
        return;
    }
    // Measured from the live position in three dimensions; the cell only selects candidates.
    float d = glm::distance(from, candidate->position());
    // Equal distances go to the lower rank, the earlier roster entry, so the order in which cells
    // are visited does not affect the result. The null test keeps a fighter exactly at `reach`
    // out.
    if (d < best.distance || (d == best.distance && best.entity != nullptr && e.rank < best.rank)) {
        best = Best{candidate, d, e.rank};
    }
}

// Brings the grid in line with the roster and with the fighters' moves since the last search.
void FighterGrid::follow(const std::vector<Ref<Entity>>& roster, std::uint64_t rosterChanges) {
    std::vector<Handle> moved = host_->readChanges(journal_);
    const std::uint64_t frame = host_->clock().frameCount();
    // The roster comparison is skipped only if the caller's change count, the frame and the size
    // all match the last search; kNoCount switches this shortcut off.
    const bool unchanged = built_ && !journal_.missed && rosterChanges != kNoCount &&
                           rosterChanges == comparedCount_ && frame == comparedFrame_ &&
                           roster.size() == copy_.size();
    comparedCount_ = rosterChanges;
    comparedFrame_ = frame;
    if (!built_ || journal_.missed) {
        // Missed moves do not matter after a rebuild, which places fighters by their current
        // positions.
        journal_.missed = false;
        rebuild(roster);
        return;
    }
    // The roster is settled before the moves are applied, so a fighter just removed no longer has
    // a slot and its move is ignored.
    if (!unchanged && !followRoster(roster)) {
        return;  // built again: every fighter placed where it is now
    }
    for (Handle h : moved) {
        if (h.index < bySlot_.size() && bySlot_[h.index] != kNone) {
            std::uint32_t id = bySlot_[h.index];
            // The index alone does not identify a fighter; the whole handle must match.
            if (entries_[id].handle == h) {
                unplace(id);
                place(id);
            }
        }
    }
}

// The roster against the grid's copy: removals and appends in place (true), anything else builds
// the grid again (false).
bool FighterGrid::followRoster(const std::vector<Ref<Entity>>& roster) {
    // Finds the common prefix first. With a copy of A B C D and a roster of A C D, `same` is 1,
    // the rest matches one place earlier, and only B is removed.
    const std::size_t had = copy_.size();
    const std::size_t now = roster.size();
    std::size_t same = 0;
    while (same < had && same < now && roster[same].handle() == copy_[same]) {
        ++same;
    }
    if (same == had && now >= had) {
        for (std::size_t i = had; i < now; ++i) {
            add(roster[i]);
        }
    } else if (now + 1 == had) {
        // One entry taken out at `same`: the rest must follow unchanged, one place earlier.
        bool shifted = true;
        for (std::size_t i = same; i < now && shifted; ++i) {
            shifted = roster[i].handle() == copy_[i + 1];
        }
        if (!shifted) {
            rebuild(roster);
            return false;
        }
        // Must precede the erasures, which shift the id out of ids_[same]. The two lists stay
        // parallel; ranks keep their order, gaps included.
        remove(ids_[same]);
        copy_.erase(copy_.begin() + static_cast<std::ptrdiff_t>(same));
        ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(same));
    } else if (same != had || now != had) {
        rebuild(roster);
        return false;
    }
    return true;
}

void FighterGrid::rebuild(const std::vector<Ref<Entity>>& roster) {
    copy_.clear();
    ids_.clear();
    entries_.clear();
    free_.clear();
    loose_.clear();
    cells_.clear();
    // Refilled, not cleared: the table keeps its size, and old ids must not survive into the new
    // numbering.
    std::fill(bySlot_.begin(), bySlot_.end(), kNone);
    nextRank_ = 0;
    for (const Ref<Entity>& r : roster) {
        add(r);
    }
    built_ = true;
}

void FighterGrid::add(const Ref<Entity>& ref) {
    std::uint32_t id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    // Taken only after emplace_back, which may move the entries; a recycled id still holds its
    // former data and is reset next.
    Entry& e = entries_[id];
    e = Entry{};
    e.handle = ref.handle();
    e.rank = nextRank_++;
    e.used = true;
    copy_.push_back(e.handle);
    ids_.push_back(id);
    if (e.handle.index >= bySlot_.size()) {
        bySlot_.resize(e.handle.index + 1, kNone);
    }
    std::uint32_t& slot = bySlot_[e.handle.index];
    if (slot != kNone && entries_[slot].used && entries_[slot].handle == e.handle) {
        // The same fighter twice: the second entry is checked at every search.
        e.loose = true;
        e.inCell = static_cast<std::uint32_t>(loose_.size());
        loose_.push_back(id);
        return;
    }
    slot = id;
    place(id);
}

void FighterGrid::remove(std::uint32_t id) {
    // Comes first, because it needs the entry's record of where it is listed.
    unplace(id);
    Entry& e = entries_[id];
    // The second entry of a fighter listed twice does not own the slot, so removing it must leave
    // the first one's mapping alone.
    if (e.handle.index < bySlot_.size() && bySlot_[e.handle.index] == id) {
        bySlot_[e.handle.index] = kNone;
    }
    e.used = false;
    free_.push_back(id);
}

void FighterGrid::place(std::uint32_t id) {
    Entry& e = entries_[id];
    // An entry goes to the loose list if its entity is gone, has a parent, is out of the grid's
    // range or does not own its slot. The null test has to stay first, as the others read the
    // entity.
    Entity* entity = objectCast<Entity>(host_->objects().get(e.handle));
    std::int32_t ix = 0;
    std::int32_t iz = 0;
    // A destroyed fighter waits in the loose list until the roster lets it go.
    e.loose = entity == nullptr || entity->parent() != nullptr ||
              !cellOf(entity->position(), ix, iz) || bySlot_[e.handle.index] != id;
    if (e.loose) {
        e.inCell = static_cast<std::uint32_t>(loose_.size());
        loose_.push_back(id);
        return;
    }
    e.cell = cellKey(ix, iz);
    std::vector<std::uint32_t>& cell = cells_[e.cell];
    // Remembers the position in the list, so that unplace needs no search.
    e.inCell = static_cast<std::uint32_t>(cell.size());
    cell.push_back(id);
}

void FighterGrid::unplace(std::uint32_t id) {
    Entry& e = entries_[id];
    std::vector<std::uint32_t>* list = &loose_;
    auto it = cells_.end();
    if (!e.loose) {
        it = cells_.find(e.cell);
        list = &it->second;
    }
    // Removal moves the last id into the gap: taking 5 out of 5 8 9 leaves 9 8, and the entry of 9
    // now records position 0. List order is lost, which is harmless because ties go by rank.
    std::uint32_t last = list->back();
    (*list)[e.inCell] = last;
    entries_[last].inCell = e.inCell;
    list->pop_back();
    if (it != cells_.end() && list->empty()) {
        // Dropping empty cells keeps the map to occupied ones, so an empty map tells nearest that
        // no fighter is placed.
        cells_.erase(it);
    }
}

}  // namespace gf
