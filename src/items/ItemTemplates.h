#pragma once

namespace Velloran {

// Registers the item templates ("Item.Bomb" ... "Item.Clock", by ItemType name, and
// "TxtBombIndicator").
void RegisterItemTemplates();

// The game scene's item objects: the item manager with one pool per kind, the clear-items
// effect and the countdown numbers' canvas. Registers the templates first.
void BuildItemObjects();

// Template name of an item kind ("Item.Cage"), empty for a type outside the table.
const char* ItemTemplateName(int type);

}  // namespace Velloran
