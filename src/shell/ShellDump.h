// The "shell" dump section: the screen stage, the scene loader and the level's end state.
#pragma once

void RegisterShellDumpSection();
