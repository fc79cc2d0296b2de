// The "story" section of the script dump, and the story's record of the decoration item reports
// made in this run (what the tracking receivers will get).
#pragma once

void RegisterStoryDumpSection();
