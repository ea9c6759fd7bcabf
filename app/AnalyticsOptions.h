#pragma once

#include <string>

#include "app/Options.h"
#include "sdk/clients/AnalyticsClients.h"

namespace Velloran {

// What the command line says about analytics, as the analytics clients take it: the outbox in the
// data folder, the collector, the dependency answer, the conversion data file (made absolute, so
// nothing later depends on the working folder) and the game's wall clock, which automation moves.
Korvex::Clients::AnalyticsClientOptions AnalyticsClientOptionsFor(const Options& options,
                                                                  const std::string& dataDir);

}  // namespace Velloran
