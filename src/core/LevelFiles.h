#pragma once

#include <memory>
#include <string>

namespace Velloran {

struct MapData;
struct LevelData;

// The two level lists the board plays from: the files given on the command line (or by tests),
// else the data manager's.
namespace LevelFiles {

// Reads and checks a level file. On failure returns null and sets `error` to one line naming the
// file, the record's level and the fault.
std::shared_ptr<const MapData> Load(const std::string& path, std::string& error);

void Use(std::shared_ptr<const MapData> normal, std::shared_ptr<const MapData> challenge);
void Clear();

// Null when no list is loaded.
const MapData* Normal();
const MapData* Challenge();

int NormalCount();
int ChallengeCount();
// The record for normal level `level` (mapping beyond 1000 included) or null; `recordIndex` gets
// the record's index. A list shorter than the mapping asks for wraps round (and says so).
const LevelData* NormalRecord(int level, int* recordIndex = nullptr);
const LevelData* ChallengeRecord(int challengeLevel, int* recordIndex = nullptr);

}  // namespace LevelFiles
}  // namespace Velloran
