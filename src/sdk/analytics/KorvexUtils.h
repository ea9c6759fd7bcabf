#pragma once

// Small platform helpers of the SDK.
class KorvexUtils {
public:
    // Opens this app's store page (the address in the SDK settings). False when there is none or
    // the platform could not open it; the log says why.
    static bool OpenStore();
    // Saturday or Sunday of the local date (the game's date source).
    static bool IsWeekend();
};
