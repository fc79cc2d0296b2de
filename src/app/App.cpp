#include "app/App.h"

#include <cstdio>

namespace hexstack::app {

int Main(int, char**) {
    std::fprintf(stderr, "hexstack: nothing to run yet\n");
    return 2;
}

}  // namespace hexstack::app
