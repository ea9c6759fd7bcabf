#pragma once

// Automation commands of the SDK (docs/automation.md): `app` (pause and focus through the path the
// platform's events take), `remote`, `remote_get`, `kernel` and `analytics`.
void RegisterSdkCommands();
