// The program on Windows: a GUI program (no console); the command line as on Linux.
#include "app/app.h"
#include "app/command_line.h"
#include "shell/win32/single_instance.h"

int main(int argc, char** argv) {
  if (auto code = dw::HandleCommandLine(argc, argv)) return *code;
  // One widget per session: a second start brings the running one to the front.
  dw::win32::SingleInstance instance;
  if (instance.outcome() == dw::win32::SingleInstance::Outcome::AlreadyRunning) return 0;
  return dw::ProgramEntry();
}
