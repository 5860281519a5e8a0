#pragma once

#include <string>

// The folder that holds the user's own Lodestar files: "Lodestar" in the home
// folder named by HOME (tests point HOME at a temporary folder), or in the
// account's home when HOME is unset.
std::string UserDataDir();
