#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Velloran {

class Branch;
class Cat;

// Turns branch taps into moves: remembers the selected branch, trims a legal move to what fits,
// animates the jumps and announces each stage of a move.
class GameController : public engine::Component {
public:
    // Vertical easing of a jump to a higher / lower branch (t in [0,1] -> progress).
    std::function<float(float)> jumpUpCurve;
    std::function<float(float)> jumpDownCurve;

    static inline engine::Event<> OnValidMove;
    static inline engine::Event<> OnMoveMade;
    static inline engine::Event<const std::vector<Cat*>&, Branch*, Branch*> OnCatsMoved;
    static inline engine::Event<Branch*> OnBranchPreCompleted;
    static inline engine::Event<Branch*> OnBranchCompleted;
    static inline engine::Event<Branch*> OnBranchWaitForComplete;
    static inline engine::Event<> OnCatsFinishMoved;

    GameController();

    void HandleClickedBranch(Branch* branch);
    void SelectBranch(Branch* branch);
    void DeselectCats(const std::vector<Cat*>& cats);
    void DeselectCatsIfBranchValid();
    // Moves the `num` outer cats of startBranch onto targetBranch; checks nothing.
    void MoveCats(int num, Branch* startBranch, Branch* targetBranch);

    Branch* SelectedBranch() const { return _selectedBranch; }

protected:
    void Start() override;

private:
    Branch* _selectedBranch = nullptr;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace Velloran
