#pragma once

#include <string>

#include "common/Singleton.h"
#include "engine/core/Event.h"

namespace Korvex {

// The game's own analytics initialiser: on its first frame it asks the platform whether the
// service can run and, when it can, marks itself ready, turns collection on, asks for the
// installation id and raises OnFirebaseInitialized (the game's remote parameters fetch then).
class FirebaseController : public Velloran::Singleton<FirebaseController> {
public:
    static inline bool IsFirebaseReadied = false;
    static engine::Event<>& OnFirebaseInitialized();
    static void ResetShared();

    // The installation id, once the client has given it.
    std::string InstallationId;

protected:
    void Start() override;
};

}  // namespace Korvex
