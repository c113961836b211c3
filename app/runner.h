// The run loop: builds the device, the world and the game's rooms from the command
// line, then runs frames at a fixed 60 per second (as fast as possible headless),
// feeding real and scripted input, drawing, and dumping the world when asked.
#pragma once

#include "app/cli.h"

// Runs the game; returns the process exit code.
int runGame(const CommandLine& options);
