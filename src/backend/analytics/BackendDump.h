// The "backend" section of the state dump (headless `dump`/`expect`): login state (never the
// token), the user, the server clock's offset, the analytics queues in memory and on disk, the
// uploads in flight, the last error of each endpoint and the active base URLs.
#pragma once

namespace backend {

// Registers the section; calling it again replaces it. The client does it when it is created.
void RegisterBackendDumpSection();

}  // namespace backend
