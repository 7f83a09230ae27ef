// What a lost level teaches: the gap between the armies at the attack ("Enemy 77 : you 52") and
// the one move on that board that would have raised the player's army the most (a merge, the
// granted fighter left unplaced, or a purchase the purse allowed). When no merge or granted
// fighter is left, an army whose strongest fighter stood behind the front row is told to put it
// there: it then meets the enemy first and takes them one at a time, where from behind it meets
// them together after the weaker ones fell (the level search's boards, docs/LEVELS.md).
#pragma once

#include <string>
#include <vector>

namespace gf {

class Robot_BotsManager;
class Robot_Merge;

class LoseTip {
  public:
    // The board as the attack found it. Kinds are merge-ladder indices, -1 for none.
    struct Board {
        std::vector<int> playerKinds;        // one per player fighter
        std::vector<double> kindValues;      // a fresh fighter's value per rung
        std::vector<std::string> kindNames;  // per rung: "Brawler"
        double player = 0;
        double enemy = 0;
        int coins = 0;
        int price = 0;
        int freeTiles = 0;             // 0 when the board is full
        int granted = 0;               // granted fighters not placed
        int grantedKind = -1;          // the kind the add and buy buttons give
        int strongest = -1;            // the strongest player fighter's kind
        bool strongestInFront = true;  // it stood in the board's front row (nearest the enemy)
    };

    // Reads the running level's rosters, board and ladder.
    static Board read(const Robot_BotsManager& bots, const Robot_Merge& board, int coins,
                      int price);
    // "Enemy 77 : you 52", both rounded to whole numbers.
    static std::string gap(double enemy, double player);
    // The move with the largest gain in value; merges win ties, being the game's own move.
    static std::string move(const Board& board);

  private:
    static std::string plural(const std::string& name);
};

}  // namespace gf
