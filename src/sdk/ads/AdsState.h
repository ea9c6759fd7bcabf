#pragma once

// Where one ad format of a network wrapper stands; the names show in the automation's reply.
enum class AdsState {
    NotStart = 0,
    Requesting = 1,
    Failed = 2,
    Loaded = 3,
    Showing = 4,
    Closed = 5,
    Hidden = 6
};

const char* ToString(AdsState state);
