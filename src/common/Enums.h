#pragma once

#include <optional>
#include <string_view>

namespace Velloran {

// Cat colour; -1 marks an empty slot or an empty branch.
enum class CatType : int { None = -1, Cat1 = 0, Cat2, Cat3, Cat4, Cat5, Cat6, Cat7, Cat8, Cat9 };
inline constexpr int CAT_TYPE_COUNT = 9;

enum class ItemType : int { Bomb = 0, Cage = 1, Prison = 2, Ice = 3, Sleep = 4, Key = 5, Hammer = 6, Clock = 7 };
inline constexpr int ITEM_TYPE_COUNT = 8;

// Obstacle mode of a level; None (-1) for none.
enum class GameMode : int { None = -1, Boom = 0, Cage = 1, Prison = 2, Ice = 3, Clock = 4 };
inline constexpr int GAME_MODE_COUNT = 5;

enum class CageType : int { Silver = 0, Golden = 1 };
enum class SkinType : int { Cat = 0, Branch = 1, Theme = 2 };

// Tutorial step of levels 1 and 2.
enum class GameState : int { NONE = 0, TUT1_1 = 1, TUT1_2 = 2, TUT2_1 = 3, TUT2_2 = 4 };

// Named draw layers, back to front.
enum class SortingLayer : int { Default = 0, Game = 1, Foreground = 2, UI = 3, Tutorial = 4, Popup = 5, Overlay = 6 };

// Analytics name of a mode: remove_boom, remove_cage, remove_prison, remove_ice, wake_up.
std::string_view GameModeLog(GameMode mode);

std::string_view ToString(CatType v);
std::string_view ToString(ItemType v);
std::string_view ToString(GameMode v);
std::string_view ToString(CageType v);
std::string_view ToString(SkinType v);
std::string_view ToString(GameState v);
std::string_view ToString(SortingLayer v);
std::optional<SortingLayer> SortingLayerFromName(std::string_view name);

// Take the object off the board and back to its pool.
class IHideable {
public:
    virtual ~IHideable() = default;
    virtual void Hide() = 0;
};

// Moves the object's renderer to the Tutorial layer while a tutorial overlay shows, and back.
class ITutorialElement {
public:
    virtual ~ITutorialElement() = default;
    virtual void OnTutorialStart() = 0;
    virtual void OnTurorialEnd() = 0;
};

}  // namespace Velloran
