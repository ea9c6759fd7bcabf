#pragma once

// The typed analytics pipeline's state. For now only whether it may send typed events: set by the
// first successful remote fetch.
class KorvexAnalyticTracker {
public:
    static inline bool FirebaseReady = false;
};
