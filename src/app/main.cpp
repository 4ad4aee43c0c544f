/*
 * Parses the command line, then runs the game or returns the parser's exit code.
 */
#include "app/App.h"
#include "app/Options.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  auto options = outpost::ParseOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  return outpost::RunGame(*options);
}
