#pragma once

namespace tallio::host {

// Assembles the program, runs its window until it is closed, and returns the exit code.
int run();

}  // namespace tallio::host
