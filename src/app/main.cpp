/*
 * Passes the process arguments to the application and returns its result as the exit code.
 */
#include "app/App.h"

int main(int argc, char** argv) {
    return hexstack::app::Main(argc, argv);
}
