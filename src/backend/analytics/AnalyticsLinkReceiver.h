// The backend client's receiver of the game's analytics records (tracking/BackendAnalyticsLink):
// each record becomes the PliqAnalytics event of the same name.
#pragma once

namespace backend {

// Installs the receiver (true) or takes it away again (false).
void InstallAnalyticsLink(bool install);

}  // namespace backend
