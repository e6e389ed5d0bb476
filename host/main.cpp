/*
 * Passes the command line without the program name to host::runHost and returns its result as the
 * exit status.
 */
#include "host/HostMain.h"

int main(int argc, char** argv) { return host::runHost(std::vector<std::string>(argv + 1, argv + argc)); }
