// The program: the command line, one widget at a time, then the widget. On Windows a GUI
// program (no console), with the same command line as on Linux.
#include "app/app.h"
#include "app/command_line.h"
#include "shell/front/single_instance.h"

int main(int argc, char** argv) {
  if (auto code = dw::HandleCommandLine(argc, argv)) return *code;
  // A second start brings the running one to the front.
  dw::shell::SingleInstance instance;
  if (instance.outcome() == dw::shell::SingleInstance::Outcome::AlreadyRunning) return 0;
  return dw::ProgramEntry();
}
