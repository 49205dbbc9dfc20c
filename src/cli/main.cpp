// krvtool: KRV Imager's operations from the command line, without a display.
#include "cli/Tool.h"
#include "platform/Process.h"
#include "platform/Signals.h"

int main(int argc, char** argv) {
  files::RemoveTemporariesOnSignals();   // an interrupted save leaves no temporary behind
  process::StartTool();
  return RunTool(process::Arguments(argc, argv));
}
