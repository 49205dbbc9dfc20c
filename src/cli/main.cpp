// krvtool: KRV Imager's operations from the command line, without a display.
#include <string>
#include <vector>

#include "cli/Tool.h"

int main(int argc, char** argv) { return RunTool(std::vector<std::string>(argv + 1, argv + argc)); }
