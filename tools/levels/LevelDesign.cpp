// Reads a level scene's design; see LevelDesign.h.
#include "tools/levels/LevelDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace gf {

namespace {

// Gives the first component of that type, or null when the entity has no component array. The
// pointer leads into the entity's own JSON, so it holds only while that JSON stays alive and
// unchanged.
const nlohmann::json* componentOf(const nlohmann::json& entity, const char* type) {
    if (!entity.contains("components") || !entity["components"].is_array()) {
        return nullptr;
    }
    for (const auto& c : entity["components"]) {
        if (c.value("type", "") == type) {
            return &c;
        }
    }
    return nullptr;
}

// "templates/striker_player.json" -> "Striker".
std::string kindOfTemplate(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // Without an underscore the whole stem stays, extension included: "striker.json" gives
    // "Striker.json".
    const auto underscore = stem.find('_');
    stem = stem.substr(0, underscore);
    if (!stem.empty()) {
        // The cast to unsigned char matters because `toupper` is undefined for negative values,
        // which a plain char may hold.
        stem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(stem[0])));
    }
    return stem;
}

}  // namespace

std::optional<LevelDesign> LevelDesign::load(const std::string& assetsDir, int level,
                                             std::string& error) {
    // A scene whose values have the wrong types (a position that is no list of numbers, say)
    // is refused with the parser's own words, like one that is no JSON at all.
    try {
        return read(assetsDir, level, error);
    } catch (const nlohmann::json::exception& e) {
        error = "scene " + std::to_string(level) + " of " + assetsDir + ": " + e.what();
        return std::nullopt;
    }
}

std::optional<LevelDesign> LevelDesign::read(const std::string& assetsDir, int level,
                                             std::string& error) {
    char file[32];
    // Pads to two digits: level 3 reads 03_level.json, level 12 reads 12_level.json.
    std::snprintf(file, sizeof file, "%02d_level.json", level);
    const auto path = std::filesystem::path(assetsDir) / "scenes" / file;
    std::ifstream in(path);
    if (!in) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    LevelDesign d;
    d.level = level;
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next
    // check turns into an error naming the path.
    d.scene = nlohmann::json::parse(in, nullptr, false);
    if (d.scene.is_discarded() || !d.scene.contains("entities") ||
        !d.scene["entities"].is_array()) {
        error = path.string() + ": not a scene";
        return std::nullopt;
    }
    bool board = false;
    bool manager = false;
    bool ui = false;
    // This first pass gathers the ladder and the tiles; placing the fighters waits for a second
    // pass, since a fighter may come before the board in the scene.
    for (const auto& e : d.scene["entities"]) {
        if (const auto* merge = componentOf(e, "Robot_Merge")) {
            board = true;
            for (const auto& rung : merge->value("dinos", nlohmann::json::array())) {
                d.ladder.push_back(rung.get<std::string>());
                // Pushed together with the ladder entry, so one rung number indexes both lists.
                d.kindNames.push_back(kindOfTemplate(d.ladder.back()));
            }
            for (const auto& t : e.value("children", nlohmann::json::array())) {
                const auto p = t.value("position", nlohmann::json::array({0, 0, 0}));
                // Only x and z are kept, as height plays no part in planning. The position in this
                // list is the tile number that boards and armies use.
                d.tiles.push_back({p[0].get<float>(), p[2].get<float>()});
            }
        }
        if (const auto* bots = componentOf(e, "Robot_BotsManager")) {
            manager = true;
            d.granted = bots->value("addhowmany", 0);
            d.twoStarMargin = bots->value("twoStarMargin", 0.0);
            d.threeStarMargin = bots->value("threeStarMargin", 0.0);
            const std::string grant = bots->value("addthisdino", "");
            for (std::size_t i = 0; i < d.ladder.size(); ++i) {
                // Compares with the rungs read so far; a template that matches none leaves the
                // rung as it was, 0 by default.
                d.grantedRung = d.ladder[i] == grant ? static_cast<int>(i) : d.grantedRung;
            }
        }
        if (const auto* level_ui = componentOf(e, "Robot_UiManager")) {
            ui = true;
            d.price = level_ui->value("Total", 0);
        }
    }
    // The flags tell a missing component from one that is there with its values left at their
    // defaults, such as a price of 0.
    if (!board || !manager || !ui || d.tiles.empty() || d.ladder.empty()) {
        error = path.string() + ": lacks the board, the battle manager or the level UI";
        return std::nullopt;
    }
    // An entity counts as a player fighter when its template is a rung of the ladder; others, such
    // as the enemies, match none and stay off the board.
    for (const auto& e : d.scene["entities"]) {
        const std::string tpl = e.value("template", "");
        for (std::size_t rung = 0; rung < d.ladder.size(); ++rung) {
            if (tpl != d.ladder[rung]) {
                continue;
            }
            const auto p = e.value("position", nlohmann::json::array({0, 0, 0}));
            int nearest = 0;
            float best = 1e9f;
            for (std::size_t t = 0; t < d.tiles.size(); ++t) {
                const float dist =
                    std::hypot(d.tiles[t].x - p[0].get<float>(), d.tiles[t].z - p[2].get<float>());
                // The fighter goes to the nearest tile on the ground plane, so it need not stand
                // exactly on one: with tiles at x 0 and 2 in its row, x 0.9 is 0.9 from the first
                // and 1.1 from the second and takes the first. The strict comparison gives a tie
                // to the earlier tile.
                if (dist < best) {
                    best = dist;
                    nearest = static_cast<int>(t);
                }
            }
            d.board.push_back({static_cast<int>(rung), nearest});
        }
    }
    return d;
}

// Collects the distinct z and x values and names the tile by its place among them. Values are
// compared exactly, so tiles of one row must share the very same z, and tiles of one column the
// same x.
std::string LevelDesign::tileName(int tile) const {
    // Rows run from the enemy's side (the highest z) to the back; columns left to right.
    std::vector<float> rows;
    std::vector<float> columns;
    for (const Tile& t : tiles) {
        if (std::find(rows.begin(), rows.end(), t.z) == rows.end()) {
            rows.push_back(t.z);
        }
        if (std::find(columns.begin(), columns.end(), t.x) == columns.end()) {
            columns.push_back(t.x);
        }
    }
    std::sort(rows.begin(), rows.end(), std::greater<>());
    std::sort(columns.begin(), columns.end());
    // Has to come before the lookups below, which index the tiles; past it both finds succeed,
    // because the tile's own z and x are in the lists.
    if (tile < 0 || tile >= static_cast<int>(tiles.size())) {
        return "off the board";
    }
    const auto row = std::find(rows.begin(), rows.end(), tiles[tile].z) - rows.begin();
    const auto column = std::find(columns.begin(), columns.end(), tiles[tile].x) - columns.begin();
    static const char* kRows[] = {"front", "second", "third", "back"};
    static const char* kColumns[] = {"left", "middle", "right"};
    // Words are used only for four rows and for three columns, each judged alone; otherwise
    // numbers count from 1. With rows at z 3, 2, 1, 0 and columns at x -1, 0, 1, the tile at z 2,
    // x 0 is "second middle"; with a fifth row at z -1 it is "row 2 middle".
    const std::string r = row < 4 && rows.size() == 4 ? (row == 3 ? "back" : kRows[row])
                                                      : "row " + std::to_string(row + 1);
    const std::string c =
        columns.size() == 3 ? kColumns[column] : "column " + std::to_string(column + 1);
    return r + " " + c;
}

}  // namespace gf
