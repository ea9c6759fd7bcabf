#pragma once

// The SDK keeps process-wide state (the kernel's tables, fetch status, readiness flags, the
// remote-values client). World::Reset, which tests run between cases, puts all of it back to a
// fresh process; this hooks that up, once, from whichever part of the SDK is used first.
void InstallSdkReset();
