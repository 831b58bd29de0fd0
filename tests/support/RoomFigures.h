// The 90-ball rooms' figures: the chance of each outcome a card is dealt, the return to player and its spread
// computed from a room's table, and the same figures as assets/Config/README.md documents them.
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/UKConfig.h"

namespace Zembrin::Testing {

struct RoomFigures {
    double winChance = 0;
    double returnToPlayer = 0;
    double spread = 0;
};

// A House card whose 15 numbers all lie among the first 30 of the 60 called balls completes by ball 30 and is
// paid as the Jackpot: C(30, 15) / C(60, 15).
inline double HouseBecomesJackpot() {
    double chance = 1.0;
    for (int i = 0; i < 15; ++i) {
        chance *= (30.0 - i) / (60.0 - i);
    }
    return chance;
}

// The chance that a dealt card ends the round with no line, Line 1, Line 2, House, Jackpot.
inline std::vector<double> DealtOutcomeChances(const SceneConfig& room) {
    const std::vector<double> line(room.line.begin(), room.line.end());
    const double upgrade = HouseBecomesJackpot();
    return {1.0 - line[0], line[0] - line[1], line[1] - line[2], (line[2] - line[3]) * (1.0 - upgrade),
            line[3] + (line[2] - line[3]) * upgrade};
}

inline RoomFigures FiguresOf(const SceneConfig& room) {
    const std::vector<double> chance = DealtOutcomeChances(room);
    RoomFigures figures;
    figures.winChance = room.line[0];
    double square = 0;
    for (size_t i = 0; i < SceneConfig::OUTCOME_COUNT; ++i) {
        figures.returnToPlayer += chance[i + 1] * room.bonus[i];
        square += chance[i + 1] * room.bonus[i] * room.bonus[i];
    }
    figures.spread = std::sqrt(square - figures.returnToPlayer * figures.returnToPlayer);
    return figures;
}

inline std::vector<std::string> TableCells(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream stream(row);
    std::string cell;
    while (std::getline(stream, cell, '|')) {
        const size_t first = cell.find_first_not_of(' ');
        const size_t last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

// The README's room figures, by room number, read by the table's column titles.
inline std::map<int, RoomFigures> DocumentedRoomFigures(const std::filesystem::path& readmeFile) {
    std::ifstream file(readmeFile, std::ios::binary);
    std::stringstream readme;
    readme << file.rdbuf();
    std::string row;
    std::map<std::string, size_t> column;
    std::map<int, RoomFigures> figures;
    while (std::getline(readme, row)) {
        if (row.rfind('|', 0) != 0) {
            if (!column.empty() && !figures.empty()) {
                break;
            }
            continue;
        }
        const std::vector<std::string> cells = TableCells(row);
        if (column.empty()) {
            for (size_t i = 0; i < cells.size(); ++i) {
                column[cells[i]] = i;
            }
            if (!column.contains("Return to player")) {
                column.clear();
            }
            continue;
        }
        if (cells.size() <= column["Spread"] ||
            cells[column["Room"]].find_first_not_of("0123456789") != std::string::npos ||
            cells[column["Room"]].empty()) {
            continue; // the rule under the titles
        }
        RoomFigures room;
        room.winChance = std::stod(cells[column["Chance of a win"]]) / 100.0;
        room.returnToPlayer = std::stod(cells[column["Return to player"]]);
        room.spread = std::stod(cells[column["Spread"]]);
        figures[std::stoi(cells[column["Room"]])] = room;
    }
    return figures;
}

} // namespace Zembrin::Testing
