#pragma once

#include <string>

// The folder that holds the running executable, taken from the kernel rather
// than from argv[0], which may be relative, a link or a bare name on PATH.
// Empty when the kernel cannot tell.
std::string ExecutableDir();
