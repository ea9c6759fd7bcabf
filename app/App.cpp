#include "app/App.h"

namespace Velloran {

int RunApp(int, char**) { return 0; }

}  // namespace Velloran
