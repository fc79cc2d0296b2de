// The "story" section of the script dump, the story's record of the decoration item reports made in
// this run (what the tracking receivers will get), and the developer script command
// "story CHAPTER before|after" that sets the story to a chapter's start or end for pictures.
#pragma once

void RegisterStoryDumpSection();
