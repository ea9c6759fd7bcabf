#pragma once

#include <vector>

namespace Velloran {

struct BranchDetail {
    int Index = -1;
    int itemType = -1;
};

struct CatDetail {
    int type = -1;
    int itemType = -1;  // ItemType of the key item or bomb it carried, -1 for none
};

// One recorded move: the moved cats outer first.
struct CacheMove {
    BranchDetail branchFrom;
    BranchDetail branchTo;
    std::vector<CatDetail> cats;
    int catMoveCount = 0;
};

}  // namespace Velloran
