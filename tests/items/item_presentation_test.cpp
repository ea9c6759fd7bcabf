/*
 * Checks that a key, hammer or clock from the item manager sits properly on its cat. Each kind is
 * tried with two cat capacities and both facings, twelve cases in all, and world positions are
 * compared with the cat's root.
 */
#include <cmath>

#include "engine/render/Renderer.h"
#include "items/KeyItemClock.h"
#include "items/KeyItemHammer.h"
#include "items/KeyItemKey.h"
#include "tests/items/ItemFixture.h"

namespace Velloran::testing {
namespace {

// Every key kind hangs on its carrier: anchored at the cat's root and drawn over the cat's body
// (about 1.2 units wide and 1.4 tall), whichever way the cat faces and whatever its size.
TEST_F(ItemTest, KeysHangOnTheirCarrierWhicheverWayItFaces) {
    const ItemType kinds[] = {ItemType::Key, ItemType::Hammer, ItemType::Clock};
    for (ItemType kind : kinds) {
        for (int capacity : {4, 6}) {
            for (bool facingLeft : {true, false}) {
                // The cat stands away from the origin, so an item left at (0, 0) fails the anchor
                // check.
                Cat* cat = MakeCat(0, {2, 1, 0}, capacity);
                cat->ChangeFaceDirection(facingLeft);
                BaseItem* key = ItemMgr::Instance()->Get(static_cast<int>(kind));
                ASSERT_NE(key, nullptr);
                key->AddToParent(&cat->transform(), 0.22f);
                std::string what = std::string(ToString(kind)) + " on a cat of capacity " +
                                   std::to_string(capacity) + (facingLeft ? " facing left" : " facing right");
                engine::Vec3 root = cat->transform().Position();
                engine::Vec3 anchor = key->transform().Position();
                EXPECT_NEAR(anchor.x, root.x, 1e-4f) << what;
                EXPECT_NEAR(anchor.y, root.y, 1e-4f) << what;
                auto* picture = key->gameObject().GetComponentInChildren<engine::Renderer>();
                ASSERT_NE(picture, nullptr) << what;
                engine::Vec3 at = picture->transform().Position();
                // The anchor must match the root exactly, but the picture may sit up to 0.5 to
                // either side and from 0 to 1.2 above it.
                EXPECT_LE(std::fabs(at.x - root.x), 0.5f) << what;
                EXPECT_GE(at.y - root.y, 0.0f) << what;
                EXPECT_LE(at.y - root.y, 1.2f) << what;
                // The key is a child of the cat, so it is hidden before the cat is destroyed.
                key->Hide();
                engine::GameObject::Destroy(&cat->gameObject());
            }
        }
    }
}

}  // namespace
}  // namespace Velloran::testing
