#pragma once

namespace Velloran {

// Parses the command line, picks a backend and runs the app loop. Returns the process exit code.
int RunApp(int argc, char** argv);

}  // namespace Velloran
