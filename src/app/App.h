// The command line: picks the platform and runs the loop, or runs one of the tools.
#pragma once

namespace hexstack::app {

int Main(int argc, char** argv);

}  // namespace hexstack::app
