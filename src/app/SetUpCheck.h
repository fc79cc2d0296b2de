// The folders a run needs, checked before anything starts. A bad one ends the run with one line
// on standard error and exit code 2 before a file is written: playing on fallback values and then
// saving over the player's data would be worse than not starting.
#pragma once

#include <ostream>
#include <string>

#include "app/Options.h"

namespace hexstack::app {

// The content folder must be a readable folder that holds something. False with a one-line
// reason that names the folder.
bool CheckContentFolder(const std::string& dir, std::string* error);

// The data folder must be a folder we can write in; a missing one is created when `create`, else
// only something that is not a folder is refused.
bool CheckDataFolder(const std::string& dir, bool create, std::string* error);

enum class DataFolderUse { kNone, kRead, kWrite };
// The folders `options` name (or the defaults): the content folder when `content`, the data folder
// as `data` says. Prints "hexstack: <reason>" to `err` and returns false on the first bad one.
bool CheckFolders(const Options& options, bool content, DataFolderUse data, std::ostream& err);

}  // namespace hexstack::app
